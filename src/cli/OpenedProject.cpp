/*
 * Opens a project named on the command line, keeps it while a command runs, saves it back in the
 * form it came in and closes it. The form follows from the file name: a .Tav archive, a legacy
 * GCOD11.DBF or a text MAIN.TXT. Open takes a hold on the project file, finishes an interrupted
 * save, records the opening, deals with unsaved work, opens the container and working set, then
 * records a baseline. SaveBack refuses when the file was changed by another program, writes in the
 * same form and records a new baseline; the destructor closes the working set, or only releases
 * the holds when the project never opened.
 */
#include "cli/OpenedProject.h"

#include "app/ProgramDirectory.h"
#include "app/ProjectFiles.h"
#include "app/ProjectGuard.h"
#include "app/ReplacementJournal.h"
#include "data/WorkFolders.h"
#include "app/TextProjectFiles.h"
#include "calc/Recalculation.h"
#include "xbase/PosixFileSystem.h"

namespace tavrel::cli {

namespace fs = std::filesystem;

// Case is ignored, and the extension is tested before the file names; any other name gives
// nullptr, which Open reports as not a project.
const char* FormOf(const fs::path& path) {
  std::string name = path.filename().string();
  if (xbase::EqualsIgnoringAsciiCase(path.extension().string(), ".Tav")) return "archive";
  if (xbase::EqualsIgnoringAsciiCase(name, "GCOD11.DBF")) return "legacy";
  if (xbase::EqualsIgnoringAsciiCase(name, "MAIN.TXT")) return "text";
  return nullptr;
}

Result<fs::path> ProgramDirectory(std::FILE* err) {
  auto directory = app::FindProgramDirectory();
  if (!directory.ok()) std::fprintf(err, "tavrel-cli: %s\n", directory.status().message().c_str());
  return directory;
}

OpenedProject::~OpenedProject() {
  // When the project never got open, only the holds already taken are released.
  if (!module_.project().IsOpen()) {
    data::ReleaseHolds(module_.project());
    return;
  }
  module_.project().closing = true;
  // Closing only deletes the working copies; the project file was saved (or
  // left alone) before this, so a copy that stays behind loses nothing.
  (void)app::CloseWorkingSet(module_);
}

bool OpenedProject::Open(const fs::path& path, std::FILE* err) {
  const char* form = FormOf(path);
  data::ProjectState& project = module_.project();
  if (!form) {
    std::fprintf(err, "tavrel-cli: %s: not a project (.Tav, GCOD11.DBF or MAIN.TXT)\n", path.c_str());
    return false;
  }
  form_ = form;
  project.project_path = fs::absolute(path);
  project.project_dir = project.project_path.parent_path();
  // If another program holds this project, that is shown and the open fails; a taken hold is kept
  // in project.holds until the holds are released.
  std::shared_ptr<platform::FileLock> hold = app::TakeProjectHold(project.program_dir, project.project_path);
  if (!hold->taken()) {
    app::ShowProjectHeld(module_, *hold);
    return false;
  }
  project.holds.push_back(std::move(hold));
  // An interrupted save is finished before anything is read, then the opening is recorded and
  // unsaved work is handled: --discard-recovery discards it, otherwise it is left alone. Only a
  // failed recovery stops the open.
  if (!app::FinishPendingSave(module_)) return false;
  app::RecordOpened(module_);
  app::RecoveryOutcome recovery = app::RecoverUnsavedWork(
      module_, discard_recovery_ ? app::RecoveryChoice::kDiscard : app::RecoveryChoice::kLeave);
  if (recovery == app::RecoveryOutcome::kFailed) return false;
  if (!OpenContainer()) return false;
  // Recorded only after a successful open; SaveBack records it again after each save.
  app::RecordBaseline(module_);
  return true;
}

bool OpenedProject::OpenContainer() {
  data::ProjectState& project = module_.project();
  // Archives are opened and then the working set; their amounts are not recalculated.
  if (form_ == "archive") return app::OpenArchiveProject(module_, project.project_path) && OpenSet();
  // Text and legacy projects bring prices but not trustworthy amounts: they
  // are recalculated on opening, as the desktop program does.
  if (form_ == "legacy") {
    return app::OpenLegacyProject(module_) && OpenSet() && calc::Recalculation(module_).RecalculateAll();
  }
  // Text projects open with silent progress and a callback that does nothing.
  data::SilentProgress progress;
  return app::OpenTextProject(module_, progress, [](bool) {}) && OpenSet() &&
         calc::Recalculation(module_).RecalculateAll();
}

std::shared_ptr<platform::FileLock> HoldTarget(data::DataModuleTav10& module, const fs::path& target,
                                               std::FILE* err) {
  // Returns the hold when it is taken; otherwise it shows who holds the target, prints a refusal
  // and returns nullptr.
  std::shared_ptr<platform::FileLock> hold = app::TakeProjectHold(module.project().program_dir, target);
  if (hold->taken()) return hold;
  app::ShowProjectHeld(module, *hold);
  std::fprintf(err, "tavrel-cli: %s is open in another program; not written\n", target.c_str());
  return nullptr;
}

bool WriteTextProject(data::DataModuleTav10& module, const fs::path& directory) {
  // A save into `directory` that a program ended in the middle of is
  // finished first, so its staged files cannot mix with these.
  std::error_code error;
  // Only an existing directory is checked; the error_code overload keeps a failed check from
  // throwing, and such a path is treated as no directory.
  if (fs::is_directory(directory, error)) {
    Status finished = app::FinishReplacements(*xbase::FileSystem::Default(), directory);
    if (!finished.ok()) {
      // The path and the reason are separated by two line breaks in the messages' "\r" form.
      module.interaction().ShowMessage(directory.string() + "\r\r" + finished.message(), "", data::Icon::kError);
      return false;
    }
  }
  data::SilentProgress progress;
  // The text files are installed into the directory only after the save has succeeded.
  return app::SaveTextProject(module, progress) && app::InstallTextFiles(module, directory);
}

bool OpenedProject::SaveBack(std::FILE* err) {
  data::ProjectState& project = module_.project();
  // Refuses to overwrite a project file that another program changed after this one read it.
  if (app::ChangedSinceOpened(module_)) {
    std::fprintf(err, "tavrel-cli: %s was changed by another program since it was read; not overwritten\n",
                 project.project_path.c_str());
    return false;
  }
  // A form other than the three known ones leaves saved false, and the save is reported as failed.
  bool saved = false;
  if (form_ == "archive") {
    saved = app::SaveArchive(module_, project.project_path);
  } else if (form_ == "legacy") {
    saved = app::SaveLegacyArchive(module_);
  } else if (form_ == "text") {
    saved = WriteTextProject(module_, project.project_dir);
  }
  if (!saved) {
    std::fprintf(err, "tavrel-cli: %s could not be saved\n", project.project_path.c_str());
    return false;
  }
  // A new baseline, so a later check compares against what was just written.
  app::RecordBaseline(module_);
  return true;
}

bool OpenedProject::OpenSet() {
  // On failure the working copies are cleared, and the open fails.
  if (app::OpenWorkingSet(module_)) return true;
  module_.project().closing = true;
  // The open has failed and was reported; this only clears the working copies.
  (void)app::CloseWorkingSet(module_);
  return false;
}

}  // namespace tavrel::cli
