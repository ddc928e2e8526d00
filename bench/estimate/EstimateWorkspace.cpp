// EstimateWorkspace: the archive library is copied beside the templates, as
// an installed program directory holds it, so the project can also be saved.
#include "EstimateWorkspace.h"

#include <cstdio>
#include <system_error>

#include "app/ArchiveLibrary.h"
#include "app/ProjectFiles.h"
#include "data/MasterTemplates.h"
#include "data/WorkingSetPreparation.h"

namespace tavrel::bench {

namespace fs = std::filesystem;

// Relies on declaration order in the class: scratch_ exists before program_dir_ is taken from its
// path, and interaction_ before module_ is given it.
EstimateWorkspace::EstimateWorkspace()
    : program_dir_(scratch_.path() / "program"), module_(program_dir_, interaction_) {}

// The constructor is private, so the object is built here with new. A failed Build resets the
// pointer, and callers get null.
std::unique_ptr<EstimateWorkspace> EstimateWorkspace::Open(const EstimateSize& size, uint32_t seed,
                                                           const char* program_name) {
  std::unique_ptr<EstimateWorkspace> workspace(new EstimateWorkspace());
  if (!workspace->Build(size, seed, program_name)) workspace.reset();
  return workspace;
}

bool EstimateWorkspace::Build(const EstimateSize& size, uint32_t seed, const char* program_name) {
  // Prints the reason prefixed by program_name to standard error and yields false, so each failing
  // step can return it directly.
  auto fail = [&](const std::string& reason) {
    std::fprintf(stderr, "%s: %s\n", program_name, reason.c_str());
    return false;
  };
  if (Status status = data::WriteProgramDirectory(program_dir_); !status.ok()) return fail(status.message());
  std::error_code error;
  // The archive library is copied from the staging directory next to the templates; a missing file
  // ends the build with the copy's error message.
  fs::copy_file(fs::path(TAVREL_STAGE_DIR) / app::ArchiveLibrary::kFileName,
                program_dir_ / app::ArchiveLibrary::kFileName, error);
  if (error) return fail(std::string("no archive library in ") + TAVREL_STAGE_DIR + ": " + error.message());

  data::ProjectState& project = module_.project();
  project.work_dir = program_dir_ / "_USER" / "ESTIMATE";
  project.temp_dir = program_dir_ / "_MASTER" / "_TMP" / "ESTIMATE";
  fs::create_directories(project.work_dir, error);
  fs::create_directories(project.temp_dir, error);
  if (Status status = WriteEstimateProject(module_, size, seed, summary_); !status.ok()) {
    return fail(status.message());
  }
  // GCOD11 is prepared and its settings are read before the working set opens, because opening it
  // needs the project settings in place.
  if (!data::PrepareTable(module_, "GCOD11.DBF", "F", "Y")) return fail("the settings cannot be prepared");
  app::ReadProjectSettings(module_, module_.Main("GCOD11"));
  if (!app::OpenWorkingSet(module_)) return fail("the working set cannot be prepared");
  // The resource, sentence and ELST20 tables are prepared once the working set is open.
  for (const char* table : {"ECOD20.DBF", "ECOD90.DBF", "ELST20.DBF"}) {
    if (!data::PrepareTable(module_, table, "F", "Y")) return fail(std::string(table) + " cannot be prepared");
  }
  // Any message shown during opening counts as failure, even when every step above returned
  // success.
  if (interaction_.shown() > 0) return fail("messages were shown while the project was opened");
  return true;
}

}  // namespace tavrel::bench
