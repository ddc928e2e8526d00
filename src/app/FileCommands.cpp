// FileCommands: the project's container decides how it opens and saves; a
// project already open in another instance is opened again only when the
// user says so.
#include "app/FileCommands.h"

#include "app/ProjectFiles.h"
#include "app/Settings.h"
#include "app/TextProjectFiles.h"
#include "data/FileRoutines.h"
#include "xbase/PosixFileSystem.h"

namespace tavrel::app {

namespace fs = std::filesystem;
using data::Answer;
using data::Cp949Text;

namespace {

bool HasExtension(const fs::path& path, const char* extension) {
  return xbase::EqualsIgnoringAsciiCase(path.extension().string(), extension);
}

}  // namespace

std::string FileCommands::Caption(const fs::path& project_path) {
  std::string caption = Cp949Text("입찰내역관리(Tavrel Ver4.x)");
  if (!project_path.empty()) caption += " : " + project_path.filename().string();
  return caption;
}

bool FileCommands::Open() {
  while (auto path = host_.AskOpenPath()) {
    const fs::path& program = module_.project().program_dir;
    bool registered_here = RegisterOpenFile(program, "Check", path->string());
    if (!registered_here) {
      Answer again = module_.interaction().Ask(Cp949Text("이미 열려진 파일입니다.\r\r다시 오픈 하시겠습니까?"),
                                               Cp949Text("확인"), data::Icon::kConfirmation,
                                               data::Buttons::kYesNo, Answer::kNo);
      if (again != Answer::kYes) continue;
    }
    if (!Close()) {
      // The current project stays open; the new one was never opened. An
      // entry that cannot be removed only makes a later open ask first.
      if (registered_here) (void)RegisterOpenFile(program, "Delete", path->string());
      return false;
    }
    if (HasExtension(*path, ".Tav") || HasExtension(*path, ".Txt") || HasExtension(*path, ".DBF")) {
      return OpenPath(*path);
    }
  }
  return false;
}

bool FileCommands::OpenPath(const fs::path& path) {
  data::ProjectState& project = module_.project();
  project.project_path = path;
  project.project_dir = path.parent_path();
  host_.SetCaption(Caption(path));
  bool opened = false;
  if (HasExtension(path, ".Tav")) {
    opened = OpenArchiveProject(module_, path) && (host_.IsEstimateWindowOpen() || host_.OpenEstimateWindow());
  } else if (HasExtension(path, ".DBF")) {
    opened = OpenLegacyProject(module_) && (host_.IsEstimateWindowOpen() || host_.OpenEstimateWindow());
    if (opened) host_.RecalculateAll();
  } else if (HasExtension(path, ".Txt")) {
    data::SilentProgress silent;
    data::ProgressTarget* window = host_.OpenConvertWindow("Restore");
    opened = OpenTextProject(module_, window ? *window : silent, [this](bool on) { host_.SetChangeHandlers(on); });
    host_.CloseConvertWindow();
    opened = opened && (host_.IsEstimateWindowOpen() || host_.OpenEstimateWindow());
    if (opened) host_.RecalculateAll();
  }
  if (opened) {
    project.modified = false;
  } else {
    // The container may have opened before its estimate window failed; no
    // close would delete what it made then, as there is no window to close.
    ForgetProject(module_);
  }
  host_.UpdateCommands();
  return opened;
}

bool FileCommands::Close() {
  data::ProjectState& project = module_.project();
  if (host_.IsEstimateWindowOpen()) {
    if (project.modified) {
      std::string question = "\"" + project.project_name + "\"" + Cp949Text("의") + "\r\r" +
                             Cp949Text("변경된 내용을 저장 하시겠습니까?");
      Answer answer = module_.interaction().Ask(question, Cp949Text("저장"), data::Icon::kConfirmation,
                                                data::Buttons::kYesNoCancel, Answer::kYes);
      if (answer == Answer::kCancel) return false;
      if (answer == Answer::kYes) {
        bool saved = project.from_browser_cache ? SaveAs() : Save();
        if (!saved) return false;  // keep the project open rather than lose the changes
      }
    }
    project.closing = true;
    host_.CloseEstimateWindow();
    project.closing = false;
  }
  host_.SetCaption(Caption({}));
  if (!project.project_path.empty()) {
    // An entry that cannot be removed only makes the next open ask first.
    (void)RegisterOpenFile(project.program_dir, "Delete", project.project_path.string());
  }
  project.project_code.clear();
  host_.UpdateCommands();
  return true;
}

bool FileCommands::Save() {
  data::ProjectState& project = module_.project();
  host_.RememberPosition();
  project.closing = false;
  project.saving = true;
  bool stored = false;
  if (HasExtension(project.project_path, ".Tav") || HasExtension(project.project_path, ".DBF")) {
    stored = CloseWorkingSet(module_);
    stored = OpenWorkingSet(module_) && stored;
  } else if (HasExtension(project.project_path, ".Txt")) {
    data::SilentProgress silent;
    data::ProgressTarget* window = host_.OpenConvertWindow("Save");
    stored = SaveTextProject(module_, window ? *window : silent);
    host_.CloseConvertWindow();
    stored = stored && InstallTextFiles(module_, project.project_dir);
  }
  project.saving = false;
  if (stored) project.modified = false;
  host_.RestorePosition();
  return stored;
}

bool FileCommands::SaveAs() {
  data::ProjectState& project = module_.project();
  auto path = host_.AskSavePath(project.project_path.filename());
  if (!path) return false;
  fs::path chosen = *path;
  if (chosen.extension().empty()) chosen += ".Tav";
  project.project_path = chosen;
  bool saved = Save();
  host_.SetCaption(Caption(chosen));
  return saved;
}

}  // namespace tavrel::app
