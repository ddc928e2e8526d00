// Installation: every name is checked before the first member is unpacked,
// and the disk under each member's folder just before it is.
#include "installer/Installation.h"

#include <sys/stat.h>

#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "app/ArchiveLibrary.h"
#include "installer/MemberNames.h"
#include "installer/UninstallList.h"
#include "platform/DiskSpace.h"

namespace tavrel::installer {

namespace fs = std::filesystem;

namespace {

// The folders every program directory has.
constexpr const char* kDirectories[] = {"_MASTER",         "_MASTER/_MST", "_MASTER/_RPTFORM",
                                        "_MASTER/_STROOM", "_MASTER/_TMP", "_USER"};

// Members unpacked as programs: the archive library writes plain files, and
// these must be executable.
constexpr const char* kPrograms[] = {"tavrel", "tavrel-cli", "tavdown", "tavrel-setup",
                                     "tavrel-uninstall"};

// Only a member at the archive's top level whose file name matches an entry of kPrograms exactly
// counts, so "bin/tavrel" does not.
bool IsProgram(const MemberName& member) {
  if (!member.directory.empty()) return false;
  for (const char* program : kPrograms) {
    if (member.file == program) return true;
  }
  return false;
}

}  // namespace

// Walks up from the absolute path until it meets an existing folder or a path with no relative
// part left (the root), so a folder still to be made reports the disk it would land on:
// "/opt/new/Tavrel" with only "/opt" existing asks about "/opt".
std::optional<uint64_t> FreeBytesFor(const fs::path& installation_dir) {
  std::error_code error;
  fs::path existing = fs::absolute(installation_dir, error);
  while (!existing.empty() && !fs::is_directory(existing, error) && existing.has_relative_path()) {
    existing = existing.parent_path();
  }
  return platform::FreeDiskBytes(existing);
}

void Installation::Error(const std::string& utf8) {
  interaction_.ShowMessage(data::Cp949Text(utf8), "", data::Icon::kError);
}

bool Installation::Run(const fs::path& source_dir, const fs::path& installation_dir) {
  std::error_code error;
  // weakly_canonical resolves links only in the part that exists, so a folder not yet made is
  // accepted; when resolution fails, installed_dir() keeps the path as given.
  installed_dir_ = fs::weakly_canonical(fs::absolute(installation_dir, error), error);
  if (error || installed_dir_.empty()) installed_dir_ = installation_dir;
  if (Install(source_dir, installed_dir_)) return true;
  // Shown after the specific reason Install has already shown.
  interaction_.ShowMessage(data::Cp949Text("프로그램설치 오류.\r\r확인하신 후 다시 작업 하십시오."),
                           data::Cp949Text("오류"), data::Icon::kError);
  return false;
}

bool Installation::MakeDirectories(const fs::path& installation_dir) {
  std::error_code error;
  fs::create_directories(installation_dir, error);
  // The is_directory check catches a path that exists but is not a folder.
  if (error || !fs::is_directory(installation_dir)) {
    Error("설치 폴더를 만들 수 없습니다.\r\r" + installation_dir.string() + "\r" + error.message());
    return false;
  }
  for (const char* sub : kDirectories) {
    // Checked before each folder is made: create_directories would follow a link already lying at,
    // say, "_MASTER" and make the folders wherever it points.
    Status inside = CheckStaysInside(installation_dir, sub, "");
    if (inside.ok()) fs::create_directories(installation_dir / sub, error);
    if (!inside.ok() || error) {
      Error("설치 폴더 안에 폴더를 만들 수 없습니다.\r\r" + (installation_dir / sub).string() +
            "\r" + (inside.ok() ? error.message() : inside.message()));
      return false;
    }
  }
  return true;
}

bool Installation::Install(const fs::path& source_dir, const fs::path& installation_dir) {
  std::string archive = (source_dir / kSettingArchive).string();
  std::unique_ptr<app::ArchiveLibrary> library =
      app::ArchiveLibrary::Load(source_dir, interaction_);
  if (!library) return false;  // "DLL Not Found" shown
  std::vector<std::string> stored = library->List(archive);
  if (stored.empty()) {
    interaction_.ShowMessage(data::Cp949Text("저장할 자료가 없습니다."), "", data::Icon::kError);
    return false;
  }
  // Every name is checked before any folder or file is written, so one bad name anywhere in the
  // archive stops the installation with nothing unpacked.
  auto members = CheckMemberNames(stored);
  if (!members.ok()) {
    Error(
        "설치 자료(Setting.ZIP)에 설치 폴더 밖을 가리키거나 다른 항목과 겹치는 이름이 있어 "
        "설치하지 않습니다.\r\r" +
        members.status().message());
    return false;
  }
  std::string directory = installation_dir.string();
  // The resolved directory's bytes must fit a slot of kUninstallSlotSize with one byte to spare;
  // this is checked before any folder is made.
  if (directory.size() > kUninstallSlotSize - 1) {
    Error("설치 폴더의 이름이 너무 깁니다 (250바이트까지).\r\r" + directory);
    return false;
  }
  if (!MakeDirectories(installation_dir)) return false;
  progress_.SetLabel("");
  auto list = UninstallListWriter::Create(installation_dir / kUninstallListFile, directory);
  if (!list.ok()) {
    Error("설치 폴더에 쓸 수 없습니다.\r\r" + list.status().message());
    return false;
  }
  // The maximum counts every member, folder entries included, and each member that gets through
  // advances the bar by one Step.
  progress_.SetMaximum(static_cast<int>(members->size()));
  progress_.SetPosition(0);
  bool ok = true;
  for (const MemberName& member : *members) {
    fs::path target = installation_dir / member.directory;
    progress_.SetLabel(target.string());
    // The disk is checked again for each member right before its folders are made, so a link met
    // on the way refuses the member before anything is written through it.
    Status inside = CheckStaysInside(installation_dir, member.directory, member.file);
    if (!inside.ok()) {
      Error("설치 폴더 밖으로 이어지는 링크가 있어 설치하지 않습니다.\r\r" + inside.message());
      ok = false;
      break;
    }
    std::error_code error;
    fs::create_directories(target, error);
    // A folder entry is not added to UnInst.dat, and an error from making its folder is not acted
    // on.
    if (member.file.empty()) {  // a folder entry: the folder is all there is
      progress_.Step();
      continue;
    }
    // Extract gets the member's stored name and its target folder; a nonzero return, or a failure
    // to make the folder, stops the loop for a file member.
    if (error || library->Extract(false, "", archive, member.stored, target.string()) != 0) {
      interaction_.ShowMessage("Restore " + data::Cp949Text("실패"), "", data::Icon::kError);
      ok = false;
      break;
    }
    // Mode 0755 lets owner, group and others run the program, which extraction leaves as a plain
    // file.
    if (IsProgram(member)) ::chmod((target / member.file).c_str(), 0755);
    // Appended only after a successful extract, so the list names just the members that landed,
    // each by its name with "/".
    if (Status appended = list->Append(member.relative); !appended.ok()) {
      Error("설치 목록(UnInst.dat)을 쓸 수 없습니다.\r\r" + appended.message());
      ok = false;
      break;
    }
    progress_.Step();
  }
  if (ok) {
    if (Status finished = list->Finish(); !finished.ok()) {
      Error("설치 목록(UnInst.dat)을 쓸 수 없습니다.\r\r" + finished.message());
      ok = false;
    }
  }
  // On any failure the list is discarded rather than finished; members already unpacked stay where
  // they are.
  if (!ok) list->Discard();
  library.reset();  // released; "DLL Error" when that fails
  return ok;
}

}  // namespace tavrel::installer
