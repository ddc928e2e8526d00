// tavrel-setup: the setup wizard. Installs Setting.ZIP from beside it (or,
// as the update file, from what is appended to it) into a folder of the
// user's choice.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <filesystem>
#include <memory>
#include <system_error>

#include "app/InstalledFiles.h"
#include "app/ui/KoreanLocale.h"
#include "app/ui/QtInteraction.h"
#include "data/Interaction.h"
#include "installer/FolderChoice.h"
#include "installer/Installation.h"
#include "installer/SetupBundle.h"
#include "installer/UninstallList.h"
#include "installer/ui/SetupForm.h"

namespace fs = std::filesystem;

namespace {

// Where Setting.ZIP is looked for: the folder of setup when it is there (a
// file manager starts programs in the home folder), else the current one.
fs::path SourceDirectory() {
  fs::path beside = tavrel::app::ExecutableDirectory();
  std::error_code error;
  if (!beside.empty() && fs::exists(beside / tavrel::installer::kSettingArchive, error))
    return beside;
  return fs::current_path(error);
}

// The folder proposed first: the installation being updated when setup runs
// in one (tavdown starts the update in the program directory), else
// "Tavrel" in the home folder.
fs::path ProposedInstallation() {
  std::error_code error;
  fs::path current = fs::current_path(error);
  if (!error && fs::exists(current / tavrel::installer::kUninstallListFile, error)) return current;
  return tavrel::installer::DefaultInstallFolder(QDir::homePath().toStdString());
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  (void)tavrel::app::ui::UseKorean(application);
  tavrel::app::ui::QtInteraction interaction;
  // The update file carries the archive library and Setting.ZIP behind the
  // program; they are taken out into a folder of this run's own.
  fs::path source = SourceDirectory();
  std::unique_ptr<QTemporaryDir> bundle;
  if (tavrel::installer::HasSetupBundle("/proc/self/exe")) {
    bundle = std::make_unique<QTemporaryDir>(
        QDir(QDir::tempPath()).filePath(QStringLiteral("tavrel-setup-XXXXXX")));
    auto unpacked =
        bundle->isValid()
            ? tavrel::installer::UnpackSetupBundle("/proc/self/exe", bundle->path().toStdString())
            : tavrel::Result<bool>(tavrel::Status::IoError(bundle->errorString().toStdString()));
    if (!unpacked.ok()) {
      interaction.ShowMessage(
          tavrel::data::Cp949Text("설치 파일을 풀 수 없습니다.\r\r" + unpacked.status().message()),
          "", tavrel::data::Icon::kError);
      return 1;
    }
    source = bundle->path().toStdString();
  }
  tavrel::installer::ui::SetupForm form(interaction, source,
                                        QString::fromStdString(ProposedInstallation().string()),
                                        tavrel::platform::CurrentXdgPlaces());
  interaction.SetParent(&form);
  form.show();
  return QApplication::exec();
}
