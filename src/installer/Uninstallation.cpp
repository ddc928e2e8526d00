// Uninstallation: every name from UnInst.dat passes the installer's own
// checks again, and a path is removed only when no folder on the way to it
// is a link; links themselves are removed, never followed.
#include "installer/Uninstallation.h"

#include <algorithm>
#include <system_error>

#include "installer/MemberNames.h"
#include "installer/UninstallList.h"

namespace tavrel::installer {

namespace fs = std::filesystem;

namespace {

// The installer's own folders, tried for removal even when no listed file was in them. Their order
// here does not matter, since RemoveEmptyFolders sorts them.
constexpr const char* kDirectories[] = {"_MASTER/_MST", "_MASTER/_RPTFORM", "_MASTER/_STROOM",
                                        "_MASTER/_TMP", "_MASTER",          "_USER"};

// False for a missing folder, a link to one, or a folder that cannot be listed, since a failed
// iterator equals the end iterator.
bool HasEntries(const fs::path& directory) {
  std::error_code error;
  return fs::is_directory(fs::symlink_status(directory, error)) &&
         fs::directory_iterator(directory, error) != fs::directory_iterator();
}

}  // namespace

void Uninstallation::Remove(const fs::path& path) {
  std::error_code error;
  // Only paths actually removed are recorded. fs::remove fails on a non-empty folder and on a
  // missing path, and both are passed over.
  if (fs::remove(path, error)) removed_.push_back(path);
}

bool Uninstallation::RemoveListed(const fs::path& installation_dir) {
  auto records = ReadUninstallList(installation_dir / kUninstallListFile);
  // An unreadable or malformed list stops the uninstallation before anything is removed.
  if (!records.ok()) {
    interaction_.ShowMessage(
        data::Cp949Text("설치 목록(UnInst.dat)을 읽을 수 없어 제거하지 않습니다.\r\r") +
            records.status().message(),
        "", data::Icon::kError);
    return false;
  }
  for (const UninstallRecord& record : *records) {
    // Skips records written for another directory (compared as exact strings) and the list's own
    // record, which is removed after the loop.
    if (record.directory != installation_dir.string() || record.file == kUninstallListRecordName)
      continue;
    auto member = CheckMemberName(record.file);
    // Records that fail CheckMemberName or name no file are skipped, as are those CheckStaysInside
    // rejects.
    if (!member.ok() || member->file.empty()) continue;
    if (!CheckStaysInside(installation_dir, member->directory, "").ok()) continue;
    fs::path file = installation_dir / member->relative;
    std::error_code error;
    fs::file_status status = fs::symlink_status(file, error);
    // Folders and other file kinds are never removed here; a link is removed as a link.
    if (fs::is_regular_file(status) || fs::is_symlink(status)) Remove(file);
    // Collects each folder between the file and the installation directory: dir/_MASTER/_MST/a
    // gives dir/_MASTER/_MST and dir/_MASTER. has_relative_path stops the walk at the root.
    // Duplicates are harmless, because a second removal simply fails.
    for (fs::path folder = file.parent_path();
         folder != installation_dir && folder.has_relative_path(); folder = folder.parent_path()) {
      folders_.push_back(folder);
    }
  }
  // The list goes after all its records have been processed.
  Remove(installation_dir / kUninstallListFile);
  return true;
}

void Uninstallation::RemoveProjects(const fs::path& installation_dir) {
  fs::path user = installation_dir / "_USER";
  std::error_code error;
  // There is nothing to ask about when _USER is empty, missing or a link.
  if (!HasEntries(user) || fs::is_symlink(fs::symlink_status(user, error))) return;
  data::Answer answer = interaction_.Ask(
      data::Cp949Text("작업 폴더(_USER)에 공사 자료가 남아 있습니다.\r\r") +
          data::Cp949Text(user.string()) + data::Cp949Text("\r\r이 자료도 지우시겠습니까?"),
      data::Cp949Text("제거"), data::Icon::kConfirmation, data::Buttons::kYesNo, data::Answer::kNo);
  if (answer != data::Answer::kYes) return;
  // remove_all removes links as links; what they point at stays.
  for (const auto& entry : fs::directory_iterator(user, error)) {
    if (fs::remove_all(entry.path(), error) > 0) removed_.push_back(entry.path());
  }
}

void Uninstallation::RemoveEmptyFolders(const fs::path& installation_dir) {
  // Only the folders the list's files were in and the installer's own: an
  // empty folder a user made elsewhere in it is theirs.
  std::vector<fs::path> folders = folders_;
  for (const char* sub : kDirectories) folders.push_back(installation_dir / sub);
  std::error_code error;
  // The deepest first, so a parent is empty when its turn comes.
  std::sort(folders.begin(), folders.end(), [](const fs::path& a, const fs::path& b) {
    // Longer path strings go first. A child's path is longer than its parent's, so
    // dir/_MASTER/_MST comes before dir/_MASTER.
    return a.string().size() > b.string().size();
  });
  // Appended after sorting, so the installation directory is always tried last.
  folders.push_back(installation_dir);
  for (const fs::path& folder : folders) {
    // A link to a folder is not a directory under symlink_status, so it is left alone.
    if (fs::is_directory(fs::symlink_status(folder, error)) && !HasEntries(folder)) Remove(folder);
  }
}

bool Uninstallation::Run(const fs::path& installation_dir) {
  // Cleared so that removed() reports only this run.
  removed_.clear();
  folders_.clear();
  data::Answer answer = interaction_.Ask(
      data::Cp949Text("입찰내역관리(Tavrel)를 이 컴퓨터에서 제거하시겠습니까?\r\r") +
          data::Cp949Text(installation_dir.string()),
      data::Cp949Text("제거"), data::Icon::kConfirmation, data::Buttons::kYesNo, data::Answer::kNo);
  if (answer != data::Answer::kYes) return false;
  // On a declined question or an unreadable list, the desktop entries and projects are left
  // untouched too.
  if (!RemoveListed(installation_dir)) return false;
  for (const fs::path& entry : platform::RemoveDesktopEntries(places_, installation_dir))
    removed_.push_back(entry);
  RemoveProjects(installation_dir);
  RemoveEmptyFolders(installation_dir);
  std::error_code error;
  // Uses symlink_status, so a link left in the directory's place still counts as remaining, and
  // the message then says the folder was kept.
  if (fs::exists(fs::symlink_status(installation_dir, error))) {
    interaction_.ShowMessage(
        data::Cp949Text("입찰내역관리(Tavrel)를 제거했습니다. 프로그램이 만든 파일이 남은 폴더는 "
                        "지우지 않았습니다.\r\r") +
            data::Cp949Text(installation_dir.string()),
        data::Cp949Text("제거"), data::Icon::kInformation);
  } else {
    interaction_.ShowMessage(data::Cp949Text("입찰내역관리(Tavrel)를 제거했습니다."),
                             data::Cp949Text("제거"), data::Icon::kInformation);
  }
  return true;
}

}  // namespace tavrel::installer
