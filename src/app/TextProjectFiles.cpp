#include "app/TextProjectFiles.h"

#include "textio/TextImport.h"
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
  return imported;
}

}  // namespace tavrel::app
