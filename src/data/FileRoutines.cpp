// FileRoutines: std::filesystem underneath; copies never leave a half-written
// target behind.
#include "data/FileRoutines.h"

#include <memory>
#include <system_error>
#include <vector>

#include "data/WorkFolders.h"
#include "xbase/Cp949.h"
#include "xbase/PosixFileSystem.h"

namespace tavrel::data {

namespace fs = std::filesystem;

// Falls back to /tmp when the standard library cannot name a temporary directory, so a caller
// always gets a non-empty path.
fs::path TempPath() {
  std::error_code error;
  fs::path path = fs::temp_directory_path(error);
  return error ? fs::path("/tmp") : path;
}

// The copy lands first in target + ".copying" beside the target, and only a finished copy is
// renamed over `target`, so `target` holds either its old contents or the whole new file.
bool CopyFileOver(const fs::path& source, const fs::path& target) {
  fs::path partial = target;
  partial += ".copying";
  std::error_code error;
  fs::copy_file(source, partial, fs::copy_options::overwrite_existing, error);
  if (!error) fs::rename(partial, target, error);
  if (error) fs::remove(partial, error);
  return !error && fs::exists(target);
}

// "*" matches any part, including an empty extension; any other pattern must equal the name apart
// from ASCII letter case, so "dbf" matches "DBF".
bool MatchesPatternPart(std::string_view name, std::string_view pattern) {
  return pattern == "*" || xbase::EqualsIgnoringAsciiCase(name, pattern);
}

namespace {

// The files of `directory` whose stem and extension match the pattern parts;
// `extension` is written without its dot.
std::vector<fs::path> MatchingFiles(const fs::path& directory, std::string_view name,
                                    std::string_view extension) {
  std::vector<fs::path> files;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(directory, error)) {
    if (!entry.is_regular_file(error)) continue;
    std::string stem = entry.path().stem().string();
    std::string found_extension = entry.path().extension().string();
    // extension() keeps its leading dot, which is dropped so "EMST10.DBF" gives "DBF" to compare
    // with a pattern written without one; a file with no extension compares as "".
    if (!found_extension.empty()) found_extension.erase(0, 1);
    if (MatchesPatternPart(stem, name) && MatchesPatternPart(found_extension, extension)) {
      files.push_back(entry.path());
    }
  }
  return files;
}

}  // namespace

bool CopyFiles(const fs::path& source_dir, std::string_view name, const fs::path& target_dir,
               std::string_view new_name, std::string_view extension, Interaction& interaction) {
  for (const fs::path& source : MatchingFiles(source_dir, name, extension)) {
    // With new_name "B", source "A.DBF" goes to target_dir/B.DBF; with "*" it keeps the name
    // A.DBF.
    fs::path target = new_name == "*" ? target_dir / source.filename()
                                      : target_dir / (std::string(new_name) + source.extension().string());
    // The loop stops at the first failed copy; files copied before it stay in target_dir.
    if (!CopyFileOver(source, target)) {
      interaction.ShowMessage(source.string() + "\r\r" + Cp949Text("파일 복사오류"), "", Icon::kInformation);
      return false;
    }
  }
  return true;
}

void DeleteFiles(const fs::path& directory, std::string_view name, std::string_view extension) {
  for (const fs::path& file : MatchingFiles(directory, name, extension)) {
    std::error_code error;
    // Each removal's error is ignored, so a file that cannot be deleted does not stop the rest.
    fs::remove(file, error);
  }
}

bool IsSafeDirectoryName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    // A separator or NUL would let the name reach outside `base` or cut the path short: "a/b",
    // "..\x" and "" are refused, "P01(1)" passes.
    if (c == '/' || c == '\\' || c == '\0') return false;
  }
  return true;
}

namespace {

enum class Claim { kTaken, kInUse, kFailed };

// Takes directory `path` for the project when no running program uses it
// and it holds no unsaved work; a stale one is emptied first.
Claim ClaimDirectory(const fs::path& path, ProjectState& project, std::error_code& error) {
  // The owner file's lock is tried without waiting; when another program holds it, the directory
  // counts as in use and the caller moves on to the next name.
  auto lock = std::make_shared<platform::FileLock>(platform::FileLock::TryTake(OwnerFileOf(path)));
  if (lock->outcome() == platform::FileLock::Outcome::kHeldElsewhere) return Claim::kInUse;
  if (!lock->taken()) {
    error = std::make_error_code(std::errc::permission_denied);
    return Claim::kFailed;
  }
  // A directory whose lock could be taken belongs to no running program; unless it holds unsaved
  // work, its old contents are removed and it is made afresh.
  if (fs::exists(path, error)) {
    if (HasUnsavedWork(path)) return Claim::kInUse;  // kept for its project to recover
    fs::remove_all(path, error);
  }
  fs::create_directories(path, error);
  if (error) return Claim::kFailed;
  // Written now so that a program that ends before the open finishes leaves
  // a directory found to be its project's, and reclaimable.
  Status owned = WriteWorkOwner(path, project.project_path.string(), "", false);
  if (!owned.ok()) {
    error = std::make_error_code(std::errc::io_error);
    return Claim::kFailed;
  }
  // The lock goes into project.holds only after the directory exists and its owner record is
  // written; no failure path stores it there.
  project.holds.push_back(lock);
  return Claim::kTaken;
}

}  // namespace

Result<fs::path> MakeWorkDirectory(const fs::path& base, std::string_view name, ProjectState& project,
                                   Interaction& interaction) {
  if (!IsSafeDirectoryName(name)) {
    std::string text = Cp949Text("작업 디렉토리 이름으로 쓸 수 없습니다.") + "\r\r( " + std::string(name) + " )";
    interaction.ShowMessage(text, Cp949Text("확인"), Icon::kWarning);
    return Status::InvalidArgument("not a directory name: " + Cp949ToUtf8(name));
  }
  interaction.SetBusy(true);
  // Ten names are tried in turn, for "P01" these are P01, P01(1) … P01(9); a name in use moves on
  // to the next, while a failure ends the search at once.
  for (int n = 0; n < 10; ++n) {
    std::string candidate(name);
    // Appended piece by piece: GCC 12 misreads "(" + std::to_string(n) in
    // an optimised build as an overlapping copy (-Wrestrict).
    if (n > 0) candidate.append("(").append(std::to_string(n)).append(")");
    fs::path path = base / candidate;
    std::error_code error;
    Claim claim = ClaimDirectory(path, project, error);
    if (claim == Claim::kInUse) continue;
    // Busy is cleared on every way out of the loop, before any message is shown.
    interaction.SetBusy(false);
    if (claim == Claim::kFailed) {
      interaction.ShowMessage(path.string() + "\r\r" + Cp949Text("작업 디렉토리를 만들 수 없습니다."),
                              Cp949Text("확인"), Icon::kError);
      return Status::IoError(path.string() + ": " + error.message());
    }
    return path;
  }
  // Reached only when all ten names were in use.
  interaction.SetBusy(false);
  std::string text = (base / std::string(name)).string() + "\r\r" +
                     Cp949Text("같은 이름의 작업 디렉토리가 모두 사용 중입니다.\r다른 작업을 닫은 후 다시 하십시오.");
  interaction.ShowMessage(text, Cp949Text("확인"), Icon::kWarning);
  return Status::Busy((base / std::string(name)).string() + ": all ten work directories are in use");
}

bool OpenTable(xbase::Table& table, const fs::path& path, std::string_view mode, Interaction& interaction) {
  // Any mode other than "T", the empty one included, opens shared.
  xbase::ShareMode share = mode == "T" ? xbase::ShareMode::kExclusive : xbase::ShareMode::kShared;
  Status status = table.Open(path, share);
  if (status.ok()) return true;
  ShowOpenError(path, interaction);
  return false;
}

void ShowOpenError(const fs::path& path, Interaction& interaction) {
  interaction.ShowMessage("File Open Error\r\r( " + path.string() + " )", "", Icon::kConfirmation);
}

}  // namespace tavrel::data
