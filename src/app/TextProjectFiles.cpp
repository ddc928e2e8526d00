#include "app/TextProjectFiles.h"

#include <system_error>
#include <vector>

#include "app/ProjectFiles.h"
#include "app/ReplacementJournal.h"
#include "data/FileRoutines.h"
#include "textio/TextExport.h"
#include "textio/TextImport.h"
#include "xbase/PosixFileSystem.h"
#include "xbase/File.h"

namespace tavrel::app {

namespace fs = std::filesystem;

namespace {

bool HasFile(const data::DataModuleTav10& module, const char* name) {
  return xbase::FileSystem::Default()->FindIgnoringCase(module.project().project_dir / name).ok();
}

void ShowMissing(data::DataModuleTav10& module, const char* utf8) {
  module.interaction().ShowMessage(data::Cp949Text(utf8), data::Cp949Text("확인"), data::Icon::kInformation);
}

}  // namespace

bool OpenTextProject(data::DataModuleTav10& module, data::ProgressTarget& progress,
                     const std::function<void(bool)>& change_handlers) {
  if (!HasFile(module, "GONGJONG.TXT")) {
    ShowMissing(module, "공종파일이 존재하지 않습니다.\r\r확인하신 후 다시 작업 하십시오.");
    return false;
  }
  if (!HasFile(module, "MAINPART.TXT")) {
    ShowMissing(module, "내역파일이 존재하지 않습니다.\r\r확인하신 후 다시 작업 하십시오.");
    return false;
  }
  module.interaction().SetBusy(true);
  progress.Show();
  bool imported = textio::ImportTextProject(module, progress, change_handlers);
  progress.Hide();
  module.interaction().SetBusy(false);
  // The import names the project and makes its directories before it can
  // fail; a project that did not open must not stay open, nor its
  // directories behind, which no close would delete.
  if (!imported) ForgetProject(module);
  return imported;
}

bool SaveTextProject(data::DataModuleTav10& module, data::ProgressTarget& progress) {
  const fs::path& temp_dir = module.project().temp_dir;
  // Text files of an earlier save must not travel with this one.
  data::DeleteFiles(temp_dir, "*", "Txt");
  module.interaction().SetBusy(true);
  progress.Show();
  bool exported = textio::ExportTextProject(module, temp_dir, progress);
  progress.Hide();
  module.interaction().SetBusy(false);
  return exported;
}

namespace {

// The files of `directory` whose extension is `extension` (any case).
std::vector<fs::path> FilesWithExtension(const fs::path& directory, std::string_view extension) {
  std::vector<fs::path> files;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(directory, error)) {
    std::string ext = entry.path().extension().string();
    if (entry.is_regular_file(error) && ext.size() > 1 &&
        xbase::EqualsIgnoringAsciiCase(std::string_view(ext).substr(1), extension)) {
      files.push_back(entry.path());
    }
  }
  return files;
}

// The file of `directory` that `name` replaces: the existing one of that
// name in any letter case, so a project never ends up with MAIN.TXT beside
// Main.Txt.
fs::path TargetFor(const fs::path& directory, const fs::path& name) {
  auto found = xbase::FileSystem::Default()->FindIgnoringCase(directory / name);
  return found.ok() ? *found : directory / name;
}

}  // namespace

bool InstallTextFiles(data::DataModuleTav10& module, const fs::path& target) {
  std::vector<fs::path> sources = FilesWithExtension(module.project().temp_dir, "Txt");
  for (const fs::path& ini : FilesWithExtension(module.project().work_dir, "Ini")) sources.push_back(ini);
  xbase::FileSystem& files = *xbase::FileSystem::Default();
  std::error_code error;
  fs::create_directories(target, error);
  // Every file is first copied beside its destination; a journal then lets
  // them replace the old files together, so neither a failure nor a killed
  // program ever leaves a mix of old and new text files.
  std::vector<Replacement> replacements;
  Status status = error ? Status::IoError(target.string() + ": " + error.message()) : Status::Ok();
  for (const fs::path& source : sources) {
    if (!status.ok()) break;
    fs::path destination = TargetFor(target, source.filename());
    replacements.push_back({StagedNameFor(destination), destination});
    status = WriteStagedCopy(files, source, replacements.back().staged);
  }
  if (status.ok()) {
    status = ReplaceFiles(files, target, replacements);
  } else {
    // The failure is reported below; a copy that stays is removed by the
    // next open or save of this project.
    for (const Replacement& r : replacements) (void)files.Remove(r.staged);
  }
  if (!status.ok()) {
    module.interaction().ShowMessage(target.string() + data::Cp949Text("\r\r파일 복사오류\r\r") + status.message(),
                                     data::Cp949Text("확인"), data::Icon::kError);
  }
  return status.ok();
}

}  // namespace tavrel::app
