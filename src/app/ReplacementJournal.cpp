#include "app/ReplacementJournal.h"

#include <fcntl.h>
#include <unistd.h>

#include <random>
#include <string_view>

namespace tavrel::app {

namespace fs = std::filesystem;

const char kJournalName[] = ".tavrel-journal";

namespace {

constexpr std::string_view kStagedMark = ".tavrel-new-";
constexpr char kPartialJournal[] = ".tavrel-journal.partial";

std::string RandomSuffix() {
  static std::mt19937_64 generator(std::random_device{}() ^ static_cast<uint64_t>(getpid()));
  static const char kDigits[] = "0123456789abcdef";
  uint64_t bits = generator();
  std::string suffix;
  for (int i = 0; i < 10; ++i, bits >>= 4) suffix.push_back(kDigits[bits & 15]);
  return suffix;
}

// Staged files of ours, and of the earlier way of staging (".tavrel-new" at
// the end of the name).
bool IsStagedName(const std::string& name) {
  return name.find(kStagedMark) != std::string::npos ||
         (name.size() > 11 && name.compare(name.size() - 11, 11, ".tavrel-new") == 0);
}

// A journal names files of its own directory only: a name with a separator,
// or "." or "..", is not one it could have written.
bool IsPlainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

// Renames are made durable by syncing the directory; where that is not
// possible the renames still happened, so it only costs durability.
void SyncDirectory(const fs::path& directory) {
  int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::fsync(fd);
  ::close(fd);
}

Status WriteWhole(xbase::FileSystem& fs, const fs::path& path, std::string_view content) {
  auto file = fs.Open(path, xbase::OpenOptions::ForNewFile());
  if (!file.ok()) return file.status();
  TAVREL_RETURN_IF_ERROR((*file)->WriteAt(0, content));
  return (*file)->Sync();
}

Result<std::string> ReadWhole(xbase::FileSystem& fs, const fs::path& path) {
  xbase::OpenOptions read_only;
  read_only.write = false;
  auto file = fs.Open(path, read_only);
  if (!file.ok()) return file.status();
  auto size = (*file)->Size();
  if (!size.ok()) return size.status();
  // A journal names a handful of files; anything larger is not ours.
  if (*size > 64 * 1024) return Status::Corruption(path.string() + ": not a replacement journal");
  std::string content(static_cast<size_t>(*size), '\0');
  auto read = (*file)->ReadAt(0, content.size(), content.data());
  if (!read.ok()) return read.status();
  content.resize(*read);
  return content;
}

std::string JournalText(const std::vector<Replacement>& replacements) {
  std::string text;
  for (const Replacement& r : replacements) {
    text += r.staged.filename().string() + '\t' + r.target.filename().string() + '\n';
  }
  return text + "end\n";
}

// The renames a journal names; Corruption for a journal we did not write.
Result<std::vector<Replacement>> ParseJournal(const fs::path& directory, std::string_view text) {
  std::vector<Replacement> replacements;
  bool ended = false;
  while (!text.empty() && !ended) {
    size_t end = text.find('\n');
    if (end == std::string_view::npos) break;
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    if (line == "end") {
      ended = true;
      break;
    }
    size_t tab = line.find('\t');
    std::string_view staged = line.substr(0, tab == std::string_view::npos ? 0 : tab);
    std::string_view target = tab == std::string_view::npos ? "" : line.substr(tab + 1);
    if (!IsPlainName(staged) || !IsPlainName(target)) break;
    replacements.push_back({directory / std::string(staged), directory / std::string(target)});
  }
  if (!ended || !text.empty()) return Status::Corruption((directory / kJournalName).string() + ": damaged");
  return replacements;
}

Status RenameAll(xbase::FileSystem& fs, const std::vector<Replacement>& replacements) {
  for (const Replacement& r : replacements) {
    // A staged file already gone was renamed by an earlier attempt.
    if (!fs.Exists(r.staged)) continue;
    TAVREL_RETURN_IF_ERROR(fs.Rename(r.staged, r.target));
  }
  return Status::Ok();
}

void RemoveFiles(xbase::FileSystem& fs, const std::vector<Replacement>& replacements) {
  // Cleanup after a failure that is being reported: a staged file that
  // stays is removed by the next FinishReplacements of this directory.
  for (const Replacement& r : replacements) (void)fs.Remove(r.staged);
}

}  // namespace

fs::path StagedNameFor(const fs::path& target) {
  fs::path staged;
  do {
    staged = target;
    staged += std::string(kStagedMark) + RandomSuffix();
  } while (fs::exists(staged));
  return staged;
}

Status WriteStagedCopy(xbase::FileSystem& fs, const fs::path& source, const fs::path& staged) {
  xbase::OpenOptions read_only;
  read_only.write = false;
  auto from = fs.Open(source, read_only);
  if (!from.ok()) return from.status();
  auto to = fs.Open(staged, xbase::OpenOptions::ForNewFile());
  if (!to.ok()) return to.status();
  std::string block(1 << 16, '\0');
  for (uint64_t offset = 0;;) {
    auto read = (*from)->ReadAt(offset, block.size(), block.data());
    if (!read.ok()) return read.status();
    if (*read == 0) break;
    TAVREL_RETURN_IF_ERROR((*to)->WriteAt(offset, std::string_view(block.data(), *read)));
    offset += *read;
  }
  return (*to)->Sync();
}

Status ReplaceFiles(xbase::FileSystem& fs, const fs::path& directory, const std::vector<Replacement>& replacements) {
  fs::path partial = directory / kPartialJournal;
  Status status = WriteWhole(fs, partial, JournalText(replacements));
  // The journal takes effect in one step: until this rename nothing is
  // replaced; after it, every rename will be made.
  if (status.ok()) status = fs.Rename(partial, directory / kJournalName);
  if (!status.ok()) {
    (void)fs.Remove(partial);  // the failure is what gets reported
    RemoveFiles(fs, replacements);
    return status;
  }
  SyncDirectory(directory);
  TAVREL_RETURN_IF_ERROR(RenameAll(fs, replacements));
  SyncDirectory(directory);
  TAVREL_RETURN_IF_ERROR(fs.Remove(directory / kJournalName));
  SyncDirectory(directory);
  return Status::Ok();
}

Status FinishReplacements(xbase::FileSystem& fs, const fs::path& directory) {
  fs::path journal = directory / kJournalName;
  if (fs.Exists(journal)) {
    auto text = ReadWhole(fs, journal);
    if (!text.ok()) return text.status();
    auto replacements = ParseJournal(directory, *text);
    if (!replacements.ok()) return replacements.status();
    TAVREL_RETURN_IF_ERROR(RenameAll(fs, *replacements));
    SyncDirectory(directory);
    TAVREL_RETURN_IF_ERROR(fs.Remove(journal));
  }
  if (fs.Exists(directory / kPartialJournal)) TAVREL_RETURN_IF_ERROR(fs.Remove(directory / kPartialJournal));
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(directory, error)) {
    if (IsStagedName(entry.path().filename().string())) TAVREL_RETURN_IF_ERROR(fs.Remove(entry.path()));
  }
  return Status::Ok();
}

void RemoveStaleStaged(xbase::FileSystem& fs, const fs::path& target) {
  std::string name = target.filename().string();
  // Ours, and the copies earlier saves made as "<name>.saving" (and the
  // archive library's "<name>.saving.XXXXXX" beside it).
  std::string prefixes[] = {name + std::string(kStagedMark), name + ".saving"};
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(target.parent_path(), error)) {
    std::string found = entry.path().filename().string();
    bool stale = false;
    for (const std::string& prefix : prefixes) stale = stale || found.rfind(prefix, 0) == 0;
    // Stale copies only cost space; one that cannot be removed now is tried
    // again at the next save.
    if (stale) (void)fs.Remove(entry.path());
  }
}

}  // namespace tavrel::app
