/*
 * Keeps two programs from working on one project at once and notices when its files change
 * underneath. Each project gets a lock file in the program directory's .locks, named by a hash of
 * the project's canonical path, so every spelling of one file leads to the same lock. A
 * fingerprint (name, size, modification time, inode and content hash of each container file) is
 * kept when the project is read and compared later. RecordBaseline also writes that fingerprint
 * into the working directory's owner record, which a recovery reads back.
 */
#include "app/ProjectGuard.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "data/WorkFolders.h"
#include "xbase/PosixFileSystem.h"

namespace tavrel::app {

namespace fs = std::filesystem;

namespace {

// One spelling for every name of the file: symbolic links and ".." resolved.
std::string CanonicalText(const fs::path& path) {
  std::error_code error;
  // weakly_canonical resolves the part of the path that exists; if it fails, the absolute path is
  // only normalised lexically, so links in it stay unresolved.
  fs::path canonical = fs::weakly_canonical(fs::absolute(path, error), error);
  return (error ? fs::absolute(path, error).lexically_normal() : canonical).string();
}

std::string Hex(uint64_t value) {
  char text[17];
  // Sixteen digits plus the terminator fill the buffer exactly, and the zero padding gives every
  // lock name the same length.
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
  return text;
}

uint64_t NameHash(std::string_view text) {
  uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

// A quick hash of a file's content, eight bytes at a time: it only has to
// tell two versions of one project file apart.
uint64_t ContentHash(int fd) {
  uint64_t hash = 0x9e3779b97f4a7c15ull;
  auto mix = [&hash](uint64_t word) {
    hash = (hash ^ word) * 0xff51afd7ed558ccdull;
    hash ^= hash >> 29;
  };
  std::vector<unsigned char> block(1 << 20);
  for (;;) {
    ssize_t read = ::read(fd, block.data(), block.size());
    // A read error returns 0 as the hash instead of a hash of the content read.
    if (read < 0) return 0;
    if (read == 0) return hash;
    size_t length = static_cast<size_t>(read);
    for (size_t at = 0; at < length; at += 8) {
      uint64_t word = 0;
      // Bytes are packed little-endian. A short tail is padded with zeros: a 10-byte read mixes
      // two words, the second holding only bytes 8 and 9.
      for (size_t k = 0; k < 8 && at + k < length; ++k) word |= static_cast<uint64_t>(block[at + k]) << (8 * k);
      mix(word);
    }
    // Mixing in the length keeps a block of 9 bytes apart from one of 16 whose extra bytes are
    // zero.
    mix(length);
  }
}

std::string FileFingerprint(const fs::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  // A missing file still adds its name with "-", so a file that appears later changes the
  // fingerprint.
  if (fd < 0) return path.filename().string() + " -";
  struct stat info {};
  ::fstat(fd, &info);
  uint64_t hash = ContentHash(fd);
  ::close(fd);
  // The fields are space-separated, e.g. "GDATA.ZIP 2048 12.5 77 " followed by the hash. Any
  // rewrite that touches size, time, inode or content gives a different text.
  return path.filename().string() + " " + std::to_string(info.st_size) + " " +
         std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec) + " " +
         std::to_string(info.st_ino) + " " + Hex(hash);
}

bool HasExtension(const fs::path& path, const char* extension) {
  return xbase::EqualsIgnoringAsciiCase(path.extension().string(), extension);
}

// `name` in `directory` as it is spelled on disk, or as given when missing.
fs::path Beside(const fs::path& directory, const char* name) {
  auto found = xbase::FileSystem::Default()->FindIgnoringCase(directory / name);
  return found.ok() ? *found : directory / name;
}

}  // namespace

fs::path ProjectHoldFile(const fs::path& program_dir, const fs::path& project_path) {
  return program_dir / ".locks" / (Hex(NameHash(CanonicalText(project_path))) + ".lock");
}

std::shared_ptr<platform::FileLock> TakeProjectHold(const fs::path& program_dir, const fs::path& project_path) {
  auto hold = std::make_shared<platform::FileLock>(
      platform::FileLock::TryTake(ProjectHoldFile(program_dir, project_path)));
  return hold;
}

bool IsProjectHeld(const fs::path& program_dir, const fs::path& project_path) {
  return platform::FileLock::IsHeld(ProjectHoldFile(program_dir, project_path));
}

void ShowProjectHeld(data::DataModuleTav10& module, const platform::FileLock& hold) {
  if (hold.outcome() == platform::FileLock::Outcome::kHeldElsewhere) {
    module.interaction().ShowMessage(data::Cp949Text("이미 열려진 파일입니다.\r\r확인하신 후 다시 작업 하십시오."),
                                     data::Cp949Text("확인"), data::Icon::kInformation);
    return;
  }
  module.interaction().ShowMessage(hold.error() + data::Cp949Text("\r\r파일을 열 수 없습니다."),
                                   data::Cp949Text("확인"), data::Icon::kError);
}

std::vector<fs::path> ContainerFiles(const fs::path& project_path) {
  fs::path directory = project_path.parent_path();
  // A legacy .DBF project travels with GDATA.ZIP beside it, and a .Txt project with four text
  // tables. Any other path is a single archive.
  if (HasExtension(project_path, ".DBF")) return {project_path, Beside(directory, "GDATA.ZIP")};
  if (HasExtension(project_path, ".Txt")) {
    std::vector<fs::path> files = {project_path};
    for (const char* name : {"GONGJONG.TXT", "MAINPART.TXT", "UNIT.TXT", "UNITPART.TXT"}) {
      files.push_back(Beside(directory, name));
    }
    return files;
  }
  return {project_path};
}

std::string ProjectFingerprint(const fs::path& project_path) {
  std::string fingerprint;
  // ContainerFiles gives a fixed order, so two fingerprints of one project compare as plain
  // strings.
  for (const fs::path& file : ContainerFiles(project_path)) fingerprint += FileFingerprint(file) + "; ";
  return fingerprint;
}

void RecordOpened(data::DataModuleTav10& module) {
  module.project().opened_fingerprint = ProjectFingerprint(module.project().project_path);
}

bool ChangedSinceOpened(const data::DataModuleTav10& module) {
  const data::ProjectState& project = module.project();
  // An empty fingerprint (nothing read yet, or the project forgotten) counts as unchanged.
  return !project.opened_fingerprint.empty() &&
         ProjectFingerprint(project.project_path) != project.opened_fingerprint;
}

void RecordBaseline(data::DataModuleTav10& module) {
  data::ProjectState& project = module.project();
  RecordOpened(module);
  // With no working directory, the fingerprint stays only in the project state.
  if (project.work_dir.empty()) return;
  // Without a baseline a crash loses only the offer to recover: the
  // directory is then taken for one whose open never finished.
  (void)data::WriteWorkOwner(project.work_dir, project.project_path.string(), project.opened_fingerprint, true);
}

}  // namespace tavrel::app
