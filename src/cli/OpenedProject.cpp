#include "cli/OpenedProject.h"

#include "app/ProgramDirectory.h"
#include "app/ProjectFiles.h"
#include "app/TextProjectFiles.h"
#include "calc/Recalculation.h"
#include "xbase/PosixFileSystem.h"

namespace tavrel::cli {

namespace fs = std::filesystem;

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
  if (!module_.project().IsOpen()) return;
  module_.project().closing = true;
  // Closing only deletes the working copies; the project file was saved (or
  // left alone) before this, so a copy that stays behind loses nothing.
  (void)app::CloseWorkingSet(module_);
}

bool OpenedProject::Open(const fs::path& path, std::FILE* err) {
  const char* form = FormOf(path);
  data::ProjectState& project = module_.project();
  project.project_path = fs::absolute(path);
  project.project_dir = project.project_path.parent_path();
  form_ = form ? form : "";
  if (form_ == "archive") return app::OpenArchiveProject(module_, project.project_path) && OpenSet();
  // Text and legacy projects bring prices but not trustworthy amounts: they
  // are recalculated on opening, as the desktop program does.
  if (form_ == "legacy") {
    return app::OpenLegacyProject(module_) && OpenSet() && calc::Recalculation(module_).RecalculateAll();
  }
  if (form_ == "text") {
    data::SilentProgress progress;
    return app::OpenTextProject(module_, progress, [](bool) {}) && OpenSet() &&
           calc::Recalculation(module_).RecalculateAll();
  }
  std::fprintf(err, "tavrel-cli: %s: not a project (.Tav, GCOD11.DBF or MAIN.TXT)\n", path.c_str());
  return false;
}

bool WriteTextProject(data::DataModuleTav10& module, const fs::path& directory) {
  data::SilentProgress progress;
  return app::SaveTextProject(module, progress) && app::InstallTextFiles(module, directory);
}

bool OpenedProject::SaveBack(std::FILE* err) {
  data::ProjectState& project = module_.project();
  bool saved = false;
  if (form_ == "archive") {
    saved = app::SaveArchive(module_, project.project_path);
  } else if (form_ == "legacy") {
    saved = app::SaveLegacyArchive(module_);
  } else if (form_ == "text") {
    saved = WriteTextProject(module_, project.project_dir);
  }
  if (!saved) std::fprintf(err, "tavrel-cli: %s could not be saved\n", project.project_path.c_str());
  return saved;
}

bool OpenedProject::OpenSet() {
  if (app::OpenWorkingSet(module_)) return true;
  module_.project().closing = true;
  // The open has failed and was reported; this only clears the working copies.
  (void)app::CloseWorkingSet(module_);
  return false;
}

}  // namespace tavrel::cli
