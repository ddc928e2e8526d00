// SampleProgram: what the window tests start from — a program directory of
// their own with the master data and the archive library, a copy of the
// bundled sample project in it, and a data module that records what it
// would show instead of showing it.
#pragma once

#include <QtGlobal>
#include <filesystem>
#include <memory>

#include "app/ArchiveLibrary.h"
#include "data/DataModule.h"
#include "data/MasterTemplates.h"
#include "support/RecordingInteraction.h"
#include "support/TempDir.h"

namespace tavrel::testing {

struct SampleProgram {
  TempDir dir;
  RecordingInteraction interaction;
  std::unique_ptr<data::DataModuleTav10> module;
  std::filesystem::path project;

  SampleProgram() {
    namespace fs = std::filesystem;
    if (!data::WriteProgramDirectory(dir.path()).ok()) qFatal("no program directory");
    fs::copy_file(fs::path(TAVREL_STAGE_DIR) / app::ArchiveLibrary::kFileName, dir / app::ArchiveLibrary::kFileName);
    project = dir / "sample.Tav";
    fs::copy_file(TAVREL_SAMPLE_ARCHIVE, project);
    module = std::make_unique<data::DataModuleTav10>(dir.path(), interaction);
    module->project().program_dir = dir.path();
  }
};

}  // namespace tavrel::testing
