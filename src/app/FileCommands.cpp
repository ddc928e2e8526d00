// FileCommands: the project's container decides how it opens and saves; a
// project already open in another instance is opened again only when the
// user says so.
#include "app/FileCommands.h"

#include "app/ProjectFiles.h"
#include "app/ProjectGuard.h"
#include "app/Settings.h"
#include "app/TextProjectFiles.h"
#include "data/FileRoutines.h"
#include "data/WorkFolders.h"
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
    if (!IsProjectPath(*path)) continue;
    std::shared_ptr<platform::FileLock> hold = Claim(*path);
    if (!hold) continue;
    if (!Close()) {
      // The current project stays open; the new one was never opened. An
      // entry that cannot be removed only makes a later open ask first.
      (void)RegisterOpenFile(module_.project().program_dir, "Delete", path->string());
      return false;
    }
    return OpenClaimed(*path, std::move(hold), Form::kByExtension);
  }
  return false;
}

bool FileCommands::OpenPath(const fs::path& path) {
  std::shared_ptr<platform::FileLock> hold = Claim(path);
  return hold && OpenClaimed(path, std::move(hold), Form::kByExtension);
}

bool FileCommands::OpenFromCommandLine(const fs::path& path) {
  std::shared_ptr<platform::FileLock> hold = Claim(path);
  // The command line always names an archive, whatever its extension.
  return hold && OpenClaimed(path, std::move(hold), Form::kArchive);
}

bool FileCommands::IsProjectPath(const fs::path& path) {
  return HasExtension(path, ".Tav") || HasExtension(path, ".Txt") || HasExtension(path, ".DBF");
}

std::shared_ptr<platform::FileLock> FileCommands::Claim(const fs::path& path) {
  const fs::path& program = module_.project().program_dir;
  // The registry keeps its entries for whatever else reads it; the hold is
  // what decides: an entry whose program has ended is taken over.
  if (!RegisterOpenFile(program, "Check", path.string())) {
    module_.interaction().ShowMessage(Cp949Text("이미 열려진 파일입니다.\r\r확인하신 후 다시 작업 하십시오."),
                                      Cp949Text("확인"), data::Icon::kInformation);
    return nullptr;
  }
  std::shared_ptr<platform::FileLock> hold = TakeProjectHold(program, path);
  if (hold->taken()) return hold;
  ShowProjectHeld(module_, *hold);
  return nullptr;
}

bool FileCommands::OpenClaimed(const fs::path& path, std::shared_ptr<platform::FileLock> hold, Form form) {
  data::ProjectState& project = module_.project();
  project.project_path = path;
  project.project_dir = path.parent_path();
  project.holds.push_back(std::move(hold));
  host_.SetCaption(Caption(path));
  RecoveryOutcome recovery = RecoveryOutcome::kFailed;
  if (FinishPendingSave(module_)) {
    RecordOpened(module_);
    recovery = RecoverUnsavedWork(module_, RecoveryChoice::kAsk);
  }
  bool opened = false;
  if (recovery == RecoveryOutcome::kRecovered) {
    opened = host_.IsEstimateWindowOpen() || host_.OpenEstimateWindow();
  } else if (recovery != RecoveryOutcome::kFailed) {
    opened = OpenContainer(path, form);
    if (opened) {
      project.modified = false;
      RecordBaseline(module_);
    }
  }
  if (!opened) {
    // The container may have opened before its estimate window failed; no
    // close would delete what it made then, as there is no window to close.
    ForgetProject(module_);
    (void)RegisterOpenFile(project.program_dir, "Delete", path.string());  // a stale entry only
  }
  host_.UpdateCommands();
  return opened;
}

bool FileCommands::OpenContainer(const fs::path& path, Form form) {
  if (form == Form::kArchive || HasExtension(path, ".Tav")) {
    return OpenArchiveProject(module_, path) && (host_.IsEstimateWindowOpen() || host_.OpenEstimateWindow());
  }
  bool opened = false;
  if (HasExtension(path, ".DBF")) {
    opened = OpenLegacyProject(module_) && (host_.IsEstimateWindowOpen() || host_.OpenEstimateWindow());
  } else if (HasExtension(path, ".Txt")) {
    data::SilentProgress silent;
    data::ProgressTarget* window = host_.OpenConvertWindow("Restore");
    opened = OpenTextProject(module_, window ? *window : silent, [this](bool on) { host_.SetChangeHandlers(on); });
    host_.CloseConvertWindow();
    opened = opened && (host_.IsEstimateWindowOpen() || host_.OpenEstimateWindow());
  }
  // Text and legacy projects bring prices but not trustworthy amounts.
  if (opened) host_.RecalculateAll();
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
  data::ReleaseHolds(project);
  project.opened_fingerprint.clear();
  host_.UpdateCommands();
  return true;
}

bool FileCommands::Save() {
  if (ChangedSinceOpened(module_)) {
    Answer answer = module_.interaction().Ask(
        module_.project().project_path.string() +
            Cp949Text("\r\r이 파일을 연 뒤에 다른 프로그램이 파일을 바꾸었습니다. 덮어쓰면 그 내용이 "
                      "사라지므로 저장하지 않았습니다.\r\r다른 이름으로 저장하시겠습니까?"),
        Cp949Text("저장"), data::Icon::kWarning, data::Buttons::kYesNo, Answer::kYes);
    return answer == Answer::kYes && SaveAs();
  }
  if (Store()) return true;
  return OfferSaveAsAfterFailure(module_.project().project_path);
}

bool FileCommands::Store() {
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
  if (stored) {
    project.modified = false;
    RecordBaseline(module_);
  }
  host_.RestorePosition();
  return stored;
}

bool FileCommands::OfferSaveAsAfterFailure(const fs::path& failed) {
  // The edits stay in the working set, still marked as changed.
  Answer answer = module_.interaction().Ask(
      failed.string() +
          Cp949Text("\r\r파일을 저장하지 못했습니다. 폴더에 쓸 수 있는지, 디스크 공간이 남아 있는지 "
                    "확인하십시오.\r\r다른 이름으로 저장하시겠습니까?"),
      Cp949Text("저장"), data::Icon::kError, data::Buttons::kYesNo, Answer::kYes);
  return answer == Answer::kYes && SaveAs();
}

bool FileCommands::SaveAs() {
  data::ProjectState& project = module_.project();
  auto path = host_.AskSavePath(project.project_path.filename());
  if (!path) return false;
  fs::path chosen = *path;
  if (chosen.extension().empty()) chosen += ".Tav";
  const fs::path& program = project.program_dir;
  if (ProjectHoldFile(program, chosen) == ProjectHoldFile(program, project.project_path)) return Save();
  // The file saved into becomes the project: no other program may have it.
  std::shared_ptr<platform::FileLock> hold = TakeProjectHold(program, chosen);
  if (!hold->taken()) {
    ShowProjectHeld(module_, *hold);
    return false;
  }
  fs::path previous = project.project_path;
  project.project_path = chosen;
  if (!Store()) {
    project.project_path = previous;
    return OfferSaveAsAfterFailure(chosen);
  }
  fs::path previous_hold = ProjectHoldFile(program, previous);
  std::erase_if(project.holds, [&](const auto& lock) {
    if (!lock || lock->path() != previous_hold) return false;
    lock->RemoveAndRelease();
    return true;
  });
  project.holds.push_back(std::move(hold));
  project.project_dir = chosen.parent_path();
  (void)RegisterOpenFile(program, "Delete", previous.string());  // an entry left only makes an open ask
  (void)RegisterOpenFile(program, "Check", chosen.string());
  host_.SetCaption(Caption(chosen));
  return true;
}

}  // namespace tavrel::app
