// LargeProject: the project is prepared once as the program prepares an opened
// project, so the saved tables carry what preparation leaves in them and the
// working directory holds the index files a save leaves out.
#include "LargeProject.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <system_error>

#include "BidProject.h"
#include "ReportingInteraction.h"
#include "app/ArchiveLibrary.h"
#include "app/ProjectFiles.h"
#include "data/MasterTemplates.h"
#include "xbase/PosixFileSystem.h"

namespace tavrel::bench {

namespace fs = std::filesystem;

// The static is initialised once, and C++ makes that initialisation thread-safe. A build that
// failed stays null for the rest of the run; later calls do not try again.
const LargeProject* LargeProject::Get() {
  static const std::unique_ptr<LargeProject> project = [] {
    std::unique_ptr<LargeProject> built(new LargeProject());
    if (!built->Build()) built.reset();
    return built;
  }();
  return project.get();
}

bool LargeProject::Build() {
  program_dir_ = scratch() / "program";
  // Writes the templates the module copies tables from.
  if (Status status = data::WriteProgramDirectory(program_dir_); !status.ok()) {
    std::fprintf(stderr, "project_bench: %s\n", status.message().c_str());
    return false;
  }
  std::error_code error;
  // TAVREL_STAGE_DIR comes from the build. A missing library stops the build here, before any
  // project is written.
  fs::copy_file(fs::path(TAVREL_STAGE_DIR) / app::ArchiveLibrary::kFileName,
                program_dir_ / app::ArchiveLibrary::kFileName, error);
  if (error) {
    std::fprintf(stderr, "project_bench: no archive library in %s: %s\n", TAVREL_STAGE_DIR,
                 error.message().c_str());
    return false;
  }

  ReportingInteraction interaction;
  data::DataModuleTav10 module(program_dir_, interaction);
  // The working directory lies inside the program directory, so everything stays under scratch().
  work_dir_ = program_dir_ / "_USER" / "PREPARED";
  module.project().work_dir = work_dir_;
  fs::create_directories(work_dir_, error);
  if (Status status = WriteBidProject(module, BidProjectSize{}); !status.ok()) {
    std::fprintf(stderr, "project_bench: %s\n", status.message().c_str());
    return false;
  }
  // Preparation builds the index files that WriteBidProject leaves out. CloseAll then closes every
  // table, as work_dir() promises.
  bool prepared = app::OpenWorkingSet(module);
  module.CloseAll();
  archive_ = scratch() / "BID2026.Tav";
  // Any message shown to the user counts as a failure, even when the calls themselves returned
  // true.
  if (!prepared || !app::SaveArchive(module, archive_) || interaction.shown() > 0) return false;

  // Keeps regular files with a four-character extension starting ".DB" in any case, such as a
  // table and its memo file. The index files from preparation are left out, as a save leaves them
  // out.
  for (const auto& entry : fs::directory_iterator(work_dir_)) {
    std::string extension = entry.path().extension().string();
    if (entry.is_regular_file() && extension.size() == 4 &&
        xbase::EqualsIgnoringAsciiCase(extension.substr(0, 3), ".DB")) {
      stored_files_.push_back(entry.path());
      stored_bytes_ += entry.file_size();
    }
  }
  // Sorted so the zip command lists the files in the same order on every run.
  std::sort(stored_files_.begin(), stored_files_.end());
  std::fprintf(stderr, "project_bench: %zu files of %.1f MB stored in an archive of %.1f MB\n",
               stored_files_.size(), static_cast<double>(stored_bytes_) / 1e6,
               static_cast<double>(fs::file_size(archive_)) / 1e6);
  return true;
}

}  // namespace tavrel::bench
