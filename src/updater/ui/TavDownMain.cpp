// tavdown: downloads the update that the start-up check of tavrel found and
// starts it. Started as "tavdown FOLDER" with the update folder's address.
#include <QApplication>
#include <QTimer>
#include <string>
#include <vector>

#include "updater/DownloadArguments.h"
#include "updater/ui/DownLoadForm.h"
#include "updater/ui/DownloadRun.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  std::optional<std::string> folder = tavrel::updater::UpdateFolderArgument(arguments);
  if (!folder) return 0;  // not started by the update check: end without a word
  QApplication application(argc, argv);
  tavrel::updater::ui::DownLoadForm form;
  tavrel::updater::ui::DownloadRun run(form, QString::fromStdString(*folder));
  // A failure stays in the window until the user closes it; a started update
  // hides the window and the program ends when the update has.
  QObject::connect(&run, &tavrel::updater::ui::DownloadRun::UpdateEnded, &application,
                   &QApplication::quit);
  form.show();
  QTimer::singleShot(0, &run, &tavrel::updater::ui::DownloadRun::Start);
  int code = QApplication::exec();
  return code != 0 ? code : (run.started() ? 0 : 1);
}
