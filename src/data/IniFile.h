// IniFile: a settings file of [sections] and key=value lines, as the program's
// settings and the project's management information are kept. Text is code
// page 949; sections and keys match without regard to ASCII letter case.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/Status.h"

namespace tavrel::data {

class IniFile {
 public:
  // How keys match: without regard to ASCII letter case (settings), or
  // exactly (keys that are file paths, which Linux tells apart by case).
  enum class KeyMatch { kAnyCase, kExact };

  // Reads `path`; a missing or unreadable file gives an empty one (settings
  // errors are ignored and defaults used).
  static IniFile Load(const std::filesystem::path& path, KeyMatch keys = KeyMatch::kAnyCase);

  std::string Read(std::string_view section, std::string_view key, std::string_view fallback = "") const;
  // A whole number, or `fallback` when the value is missing or not a number.
  int ReadInteger(std::string_view section, std::string_view key, int fallback) const;
  // Any non-zero whole number is true.
  bool ReadBool(std::string_view section, std::string_view key, bool fallback) const;
  bool HasKey(std::string_view section, std::string_view key) const;
  std::vector<std::string> Keys(std::string_view section) const;

  void Write(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, int value);
  // Written as "1" or "0".
  void WriteBool(std::string_view section, std::string_view key, bool value);
  void DeleteKey(std::string_view section, std::string_view key);

  // Writes the file beside `path`, then renames it over the old one.
  Status Save(const std::filesystem::path& path) const;

 private:
  struct Entry {
    std::string key;
    std::string value;
  };
  struct Section {
    std::string name;
    std::vector<Entry> entries;
  };
  const Section* FindSection(std::string_view name) const;
  Section& SectionFor(std::string_view name);
  bool SameKey(std::string_view a, std::string_view b) const;

  std::vector<Section> sections_;
  KeyMatch keys_ = KeyMatch::kAnyCase;
};

}  // namespace tavrel::data
