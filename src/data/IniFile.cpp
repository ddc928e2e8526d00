// IniFile: lines are read leniently (CR LF or LF, blanks around names, lines
// that are neither sections nor keys skipped) and written with CR LF.
#include "data/IniFile.h"

#include <unistd.h>

#include <charconv>
#include <fstream>
#include <iterator>
#include <system_error>

#include "xbase/PosixFileSystem.h"

namespace tavrel::data {

namespace {

// Only the trailing end also drops '\r', so a CR LF line read by getline ends clean; spaces and
// tabs go from both ends.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return text;
}

}  // namespace

IniFile IniFile::Load(const std::filesystem::path& path, KeyMatch keys) {
  IniFile ini;
  ini.keys_ = keys;
  // A stream that failed to open yields no lines, so a missing or unreadable file gives an empty
  // IniFile that still carries the chosen key match.
  std::ifstream in(path, std::ios::binary);
  std::string line;
  Section* current = nullptr;
  while (std::getline(in, line)) {
    std::string_view text = Trim(line);
    if (text.empty() || text.front() == ';') continue;
    if (text.front() == '[' && text.back() == ']') {
      // "[ Main ]" opens section "Main"; a header repeated in any letter case continues the
      // earlier section instead of adding a second one.
      current = &ini.SectionFor(Trim(text.substr(1, text.size() - 2)));
      continue;
    }
    size_t equals = text.find('=');
    // Lines before the first header and lines without '=' are dropped; the split is at the first
    // '=', so "A=B=C" gives key "A" and value "B=C", and duplicate keys are all kept with the
    // first one found.
    if (!current || equals == std::string_view::npos) continue;
    current->entries.push_back({std::string(Trim(text.substr(0, equals))),
                                std::string(Trim(text.substr(equals + 1)))});
  }
  return ini;
}

const IniFile::Section* IniFile::FindSection(std::string_view name) const {
  for (const Section& section : sections_) {
    // Section names always match without regard to ASCII case; KeyMatch governs keys only.
    if (xbase::EqualsIgnoringAsciiCase(section.name, name)) return &section;
  }
  return nullptr;
}

bool IniFile::SameKey(std::string_view a, std::string_view b) const {
  return keys_ == KeyMatch::kExact ? a == b : xbase::EqualsIgnoringAsciiCase(a, b);
}

IniFile::Section& IniFile::SectionFor(std::string_view name) {
  for (Section& section : sections_) {
    if (xbase::EqualsIgnoringAsciiCase(section.name, name)) return section;
  }
  sections_.push_back({std::string(name), {}});
  return sections_.back();
}

std::string IniFile::Read(std::string_view section, std::string_view key, std::string_view fallback) const {
  if (const Section* found = FindSection(section)) {
    for (const Entry& entry : found->entries) {
      if (SameKey(entry.key, key)) return entry.value;
    }
  }
  return std::string(fallback);
}

int IniFile::ReadInteger(std::string_view section, std::string_view key, int fallback) const {
  std::string text = Read(section, key);
  int value = 0;
  // from_chars takes no blanks, no '+' and no fraction, so "12 x", "+5", "1.5", an empty value and
  // one beyond int all give `fallback`.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return fallback;
  return value;
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool fallback) const {
  // The presence check makes a missing key give `fallback`; a present non-number also gives it,
  // through ReadInteger's fallback of 1 or 0, while "2" or "-1" reads as true.
  if (!HasKey(section, key)) return fallback;
  return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

bool IniFile::HasKey(std::string_view section, std::string_view key) const {
  if (const Section* found = FindSection(section)) {
    for (const Entry& entry : found->entries) {
      if (SameKey(entry.key, key)) return true;
    }
  }
  return false;
}

std::vector<std::string> IniFile::Keys(std::string_view section) const {
  std::vector<std::string> keys;
  if (const Section* found = FindSection(section)) {
    for (const Entry& entry : found->entries) keys.push_back(entry.key);
  }
  return keys;
}

void IniFile::Write(std::string_view section, std::string_view key, std::string_view value) {
  Section& target = SectionFor(section);
  for (Entry& entry : target.entries) {
    // An existing key keeps its first spelling and place and only its value changes; a new key is
    // appended to its section, which SectionFor adds at the end when absent.
    if (SameKey(entry.key, key)) {
      entry.value = std::string(value);
      return;
    }
  }
  target.entries.push_back({std::string(key), std::string(value)});
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int value) {
  Write(section, key, std::to_string(value));
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  Write(section, key, value ? "1" : "0");
}

void IniFile::DeleteKey(std::string_view section, std::string_view key) {
  for (Section& target : sections_) {
    if (!xbase::EqualsIgnoringAsciiCase(target.name, section)) continue;
    // Every matching entry goes, duplicates included; an absent section or key changes nothing.
    std::erase_if(target.entries, [&](const Entry& e) { return SameKey(e.key, key); });
  }
}

Status IniFile::Save(const std::filesystem::path& path) const {
  std::string text;
  for (const Section& section : sections_) {
    // Entries are written in the order held, each section followed by a blank line, so a Load then
    // Save keeps order but drops comments and unparsed lines.
    text += "[" + section.name + "]\r\n";
    for (const Entry& entry : section.entries) text += entry.key + "=" + entry.value + "\r\n";
    text += "\r\n";
  }
  // A name of this program's own: two programs may save one settings file
  // at the same moment, and the later rename wins whole.
  std::filesystem::path partial = path;
  partial += ".saving-" + std::to_string(::getpid());
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
    // The flush before the state check makes a write error show here instead of being lost when
    // the stream closes.
    if (!out) return Status::IoError(path.string() + ": cannot write the settings file");
  }
  std::error_code error;
  // rename replaces an existing `path` in one step; on failure the partial file is removed and the
  // old file stays as it was.
  std::filesystem::rename(partial, path, error);
  if (error) {
    std::filesystem::remove(partial, error);
    return Status::IoError(path.string() + ": cannot replace the settings file");
  }
  return Status::Ok();
}

}  // namespace tavrel::data
