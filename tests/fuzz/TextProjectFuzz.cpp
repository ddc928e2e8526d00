// Fuzz target for opening a text project as tavrel-cli's info and recalc
// open one: import into a working set, the estimate window's open step, the
// whole recalculation, then the categories read in code order and the
// project closed. The input is the five files MAIN.TXT, GONGJONG.TXT,
// MAINPART.TXT, UNIT.TXT and UNITPART.TXT in that order, separated by the two
// bytes FF FF (no code page 949 text holds them); the files after the last
// piece are missing. Any crash, hang or sanitizer report is a bug; so is a
// closed project that leaves anything behind in the program directory's
// working folders.
//
// The program directory (the master templates) is made once and kept across
// inputs; each input's project directory and working folders are emptied
// after it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "cli/CliInteraction.h"
#include "cli/OpenedProject.h"
#include "data/MasterTemplates.h"
#include "data/ProjectSettings.h"
#include "support/TempDir.h"
#include "xbase/Cp949.h"
#include "xbase/Table.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSeparator = "\xFF\xFF";
constexpr const char* kFileNames[] = {"MAIN.TXT", "GONGJONG.TXT", "MAINPART.TXT", "UNIT.TXT",
                                      "UNITPART.TXT"};

void Require(bool condition) {
  if (!condition) std::abort();
}

struct Directories {
  Directories() {
    Require(tavrel::data::WriteProgramDirectory(program.path()).ok());
    null = std::fopen("/dev/null", "w");
    Require(null != nullptr);
  }
  tavrel::testing::TempDir program;
  tavrel::testing::TempDir project;
  std::FILE* null = nullptr;  // where the program's messages go
};

Directories& Dirs() {
  static Directories directories;
  return directories;
}

void WriteProject(std::string_view input, const fs::path& directory) {
  for (const char* name : kFileNames) {
    size_t end = input.find(kSeparator);
    tavrel::testing::WriteFile(directory / name, std::string(input.substr(0, end)));
    if (end == std::string_view::npos) return;
    input.remove_prefix(end + kSeparator.size());
  }
}

// What `recalc` prints: the categories in code order with their amounts.
void ReadCategories(const fs::path& work_dir) {
  tavrel::xbase::Table categories;
  if (!categories.SetOrder("CODE").ok() || !categories.Open(work_dir / "EKOG10.DBF").ok()) return;
  for (auto status = categories.First();
       status.ok() && categories.RecNo() != 0 && !categories.Eof(); status = categories.Next()) {
    (void)tavrel::Cp949ToUtf8(categories.GetTextView("CODE"));
    (void)tavrel::Cp949ToUtf8(categories.GetTextView("NAME"));
    for (const char* field : {"SU", "CST", "LABOR", "EXPEN"}) (void)categories.GetFloat(field);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Directories& dirs = Dirs();
  WriteProject(std::string_view(reinterpret_cast<const char*>(data), size), dirs.project.path());
  {
    tavrel::cli::CliInteraction interaction(dirs.null, std::nullopt);
    tavrel::cli::OpenedProject project(dirs.program.path(), interaction);
    if (project.Open(dirs.project / "MAIN.TXT", dirs.null))
      ReadCategories(project.module().project().work_dir);
  }
  tavrel::testing::RemoveContents(dirs.project.path());
  bool clean = tavrel::testing::EmptyDirectory(tavrel::data::UserFolder(dirs.program.path()));
  clean = tavrel::testing::EmptyDirectory(tavrel::data::TempFolder(dirs.program.path())) && clean;
  Require(clean);
  return 0;
}
