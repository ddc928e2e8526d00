/*
 * Records and checks who owns a working directory D through the file D.lock beside it.
 * WriteWorkOwner stores the project path on the first line and, when a baseline is wanted,
 * tab-marked "project" and "tables" lines. The "tables" line is TablesState's listing of D's table
 * files by name, size and change time. ReadWorkOwner parses the record back, and HasUnsavedWork
 * compares the stored listing with a fresh one. FindUnsavedWork scans a base directory for such
 * directories of one project whose lock it can take, and the removal functions delete a directory
 * before its lock is released and its file removed.
 */
#include "data/WorkFolders.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

namespace tavrel::data {

namespace fs = std::filesystem;

namespace {

constexpr char kTablesMark[] = "tables";
constexpr char kProjectMark[] = "project";

bool IsTableFile(const fs::path& path) {
  std::string extension = path.extension().string();
  // Any four-character extension beginning .DB in either case counts, such as .DBF, .dbt or .Dbx;
  // ".db" is too short.
  return extension.size() == 4 && (extension[1] == 'D' || extension[1] == 'd') &&
         (extension[2] == 'B' || extension[2] == 'b');
}

// Nanoseconds since 1970 of the file's last change, 0 when unknown.
int64_t ChangeTime(const fs::path& path) {
  struct stat info {};
  // Uses the POSIX st_mtim; a failed stat gives 0 instead of an error.
  if (::stat(path.c_str(), &info) != 0) return 0;
  return static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

// One line of the owner file: a mark, a tab and the value with its line
// breaks kept out (paths and fingerprints hold none that matter here).
std::string Line(const char* mark, std::string value) {
  // Readers split the record on '\n', so a newline inside a value would start a false line.
  std::replace(value.begin(), value.end(), '\n', ' ');
  return std::string(mark) + '\t' + value + '\n';
}

}  // namespace

fs::path OwnerFileOf(const fs::path& directory) {
  fs::path owner = directory;
  owner += ".lock";
  return owner;
}

std::string TablesState(const fs::path& directory) {
  std::vector<std::string> entries;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(directory, error)) {
    if (!entry.is_regular_file(error) || !IsTableFile(entry.path())) continue;
    // Entries look like "EMST10.DBF:4096:123". Any table file added, removed, resized or changed
    // alters the string.
    entries.push_back(entry.path().filename().string() + ':' + std::to_string(entry.file_size(error)) + ':' +
                      std::to_string(ChangeTime(entry.path())));
  }
  // Sorting by name keeps the string independent of the order the directory lists its files in.
  std::sort(entries.begin(), entries.end());
  std::string state;
  // Every entry, the last one too, is followed by a space; an empty or unreadable directory gives
  // empty text.
  for (const std::string& entry : entries) state += entry + ' ';
  return state;
}

Status WriteWorkOwner(const fs::path& directory, const std::string& project_path,
                      const std::string& project_fingerprint, bool with_baseline) {
  // Without a baseline only the path line is written, which ReadWorkOwner turns into an owner with
  // no tables, so HasUnsavedWork reports false.
  std::string text = project_path + '\n';
  if (with_baseline) {
    text += Line(kProjectMark, project_fingerprint);
    text += Line(kTablesMark, TablesState(directory));
  }
  // Written in place: the lock is on this very file, which must stay the
  // same file for as long as it is held.
  fs::path owner = OwnerFileOf(directory);
  std::ofstream out(owner, std::ios::binary | std::ios::trunc);
  out << text;
  out.flush();
  // Checking the stream after the flush catches both a file that could not be opened and a failed
  // write.
  if (!out) return Status::IoError(owner.string() + ": the owner record cannot be written");
  return Status::Ok();
}

std::optional<WorkOwner> ReadWorkOwner(const fs::path& directory) {
  std::ifstream in(OwnerFileOf(directory), std::ios::binary);
  WorkOwner owner;
  // A missing or empty owner file gives no owner.
  if (!in || !std::getline(in, owner.project_path)) return std::nullopt;
  for (std::string line; std::getline(in, line);) {
    size_t tab = line.find('\t');
    // Lines without a tab and unknown marks are ignored; when a mark repeats, its last value is
    // kept.
    if (tab == std::string::npos) continue;
    std::string mark = line.substr(0, tab);
    if (mark == kProjectMark) owner.project_fingerprint = line.substr(tab + 1);
    if (mark == kTablesMark) owner.tables = line.substr(tab + 1);
  }
  return owner;
}

bool HasUnsavedWork(const fs::path& directory) {
  std::optional<WorkOwner> owner = ReadWorkOwner(directory);
  // Needs both an owner record and a baseline; after that, any difference in the listing counts as
  // unsaved work.
  return owner && owner->tables && *owner->tables != TablesState(directory);
}

std::vector<UnsavedWork> FindUnsavedWork(const fs::path& base, const std::string& project_path) {
  std::vector<std::pair<int64_t, UnsavedWork>> found;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(base, error)) {
    if (!entry.is_directory(error)) continue;
    const fs::path& directory = entry.path();
    std::optional<WorkOwner> owner = ReadWorkOwner(directory);
    // The cheap checks come before the lock is tried, and the project path must match exactly as
    // text.
    if (!owner || owner->project_path != project_path || !HasUnsavedWork(directory)) continue;
    // The lock is kept in a shared_ptr so that it stays held inside the returned UnsavedWork for
    // as long as the caller keeps it.
    auto lock = std::make_shared<platform::FileLock>(platform::FileLock::TryTake(OwnerFileOf(directory)));
    if (!lock->taken()) continue;  // its program is still running
    found.push_back({ChangeTime(OwnerFileOf(directory)), {directory, *owner, lock}});
  }
  // Newest first, by the change time of the owner file, which is the last time its record was
  // written.
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<UnsavedWork> work;
  for (auto& [time, item] : found) work.push_back(std::move(item));
  return work;
}

void RemoveWorkDirectory(const fs::path& directory, platform::FileLock& lock) {
  std::error_code error;
  // What stays behind (a file in use elsewhere) is found free and removed by
  // the next program that wants the name.
  fs::remove_all(directory, error);
  // Released only after the removal, so while it runs, another program's FindUnsavedWork finds the
  // lock taken and leaves the directory alone.
  lock.RemoveAndRelease();
}

void ForgetWorkDirectories(ProjectState& project) {
  for (fs::path* directory : {&project.work_dir, &project.temp_dir}) {
    // An empty path means there is nothing to remove, and clearing the path below makes a second
    // call do nothing.
    if (directory->empty()) continue;
    fs::path owner = OwnerFileOf(*directory);
    auto held = std::find_if(project.holds.begin(), project.holds.end(),
                             [&](const auto& lock) { return lock && lock->path() == owner; });
    // With a matching hold, the owner file goes too and the lock leaves `holds`; without one, only
    // the directory is removed and any owner file stays.
    if (held != project.holds.end()) {
      RemoveWorkDirectory(*directory, **held);
      project.holds.erase(held);
    } else {
      std::error_code error;
      fs::remove_all(*directory, error);
    }
    directory->clear();
  }
}

void ReleaseHolds(ProjectState& project) {
  // Null entries are skipped, and the directories themselves are not removed here.
  for (const auto& lock : project.holds) {
    if (lock) lock->RemoveAndRelease();
  }
  project.holds.clear();
}

}  // namespace tavrel::data
