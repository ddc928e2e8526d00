// Fuzz target for opening project archives: the input is a ZIP file. The
// archive library lists it and extracts it, whole and by one member's name,
// into a scratch folder; then it is opened as a project (.Tav) as tavrel-cli
// opens one — the settings table read, the archive extracted into a working
// directory and the working set prepared — and closed. Any crash, hang or
// sanitizer report is a bug; so is a list whose count disagrees with itself,
// an extraction that writes anywhere but straight into its target folder or
// leaves partial files, or a closed (or refused) project that leaves
// anything behind in the program directory's working folders.
//
// The program directory is made once and kept across inputs; its archive
// library is a link to the one this program is linked with, so the library
// the project open loads by name is the same, already loaded, instrumented
// copy. Files are capped at kMaxFileBytes, as a full disk would stop them:
// a member that expands without end must not fill the machine's disk.
#include <signal.h>
#include <sys/resource.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "archive/parcel32.h"
#include "cli/CliInteraction.h"
#include "cli/OpenedProject.h"
#include "data/MasterTemplates.h"
#include "data/ProjectSettings.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

constexpr rlim_t kMaxFileBytes = 32 << 20;

void Require(bool condition) {
  if (!condition) std::abort();
}

void IgnoreMessage(void*, const char*, const char*, int32_t) {}

struct Directories {
  Directories() {
    Require(tavrel::data::WriteProgramDirectory(program.path()).ok());
    fs::create_symlink(TAVREL_PARCEL32_PATH, program / "libparcel32.so");
    null = std::fopen("/dev/null", "w");
    Require(null != nullptr);
    // A write past the cap fails with EFBIG instead of ending the program.
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{kMaxFileBytes, kMaxFileBytes};
    Require(setrlimit(RLIMIT_FSIZE, &limit) == 0);
  }
  tavrel::testing::TempDir program;
  tavrel::testing::TempDir scratch;
  std::FILE* null = nullptr;  // where the program's messages go
};

Directories& Dirs() {
  static Directories directories;
  return directories;
}

// Lists the archive both ways the library offers; the first member's name,
// or "" when there is none.
std::string List(const std::string& archive) {
  ParcelNameList* names = nullptr;
  int32_t count = ZipFileCountRtn(archive.c_str(), &names);
  Require(count >= 0);
  Require(ZipFileCountRtn(archive.c_str(), nullptr) == count);
  std::string first;
  if (names) {
    Require(names->count == count);
    for (int32_t i = 0; i < names->count; ++i) Require(names->names[i] != nullptr);
    if (names->count > 0) first = names->names[0];
  } else {
    Require(count == 0);
  }
  ParcelFreeNameList(names);
  return first;
}

// Extracts into a fresh `target` beside the archive: afterwards the scratch
// folder holds the archive and that folder with only regular files in it.
void Extract(const fs::path& archive, const std::string& member, const fs::path& target) {
  (void)UnZipRtn(0, "", archive.c_str(), member.c_str(), target.c_str());
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(archive.parent_path(), error)) {
    Require(entry.path() == archive || entry.path() == target);
  }
  for (const auto& entry : fs::directory_iterator(target, error)) {
    Require(entry.is_regular_file() && !entry.is_symlink());
    Require(entry.path().extension() != ".unzipping");
  }
  fs::remove_all(target, error);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Directories& dirs = Dirs();
  fs::path archive = dirs.scratch / "P2026.Tav";
  tavrel::testing::WriteFile(archive, std::string(reinterpret_cast<const char*>(data), size));

  // The project open below installs its own host; the library's own calls
  // here report nowhere.
  ParcelSetHost(IgnoreMessage, nullptr, nullptr);
  std::string first = List(archive);
  Extract(archive, "", dirs.scratch / "all");
  if (!first.empty()) Extract(archive, first, dirs.scratch / "one");

  {
    tavrel::cli::CliInteraction interaction(dirs.null, std::nullopt);
    tavrel::cli::OpenedProject project(dirs.program.path(), interaction);
    (void)project.Open(archive, dirs.null);
  }
  tavrel::testing::RemoveContents(dirs.scratch.path());
  bool clean = tavrel::testing::EmptyDirectory(tavrel::data::UserFolder(dirs.program.path()));
  clean = tavrel::testing::EmptyDirectory(tavrel::data::TempFolder(dirs.program.path())) && clean;
  Require(clean);
  return 0;
}
