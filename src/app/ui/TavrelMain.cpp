// tavrel: the desktop program.
#include <QApplication>

#include "app/ProgramDirectory.h"
#include "app/ui/KoreanLocale.h"
#include "app/ui/MainWindow.h"
#include "app/ui/QtInteraction.h"
#include "data/DataModule.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  // No application display name: Qt would append it to every caption, and
  // the main window's caption already names the program.
  (void)tavrel::app::ui::UseKorean(application);  // without Qt's translations its dialogs stay English
  auto program_dir = tavrel::app::FindProgramDirectory();
  tavrel::app::ui::QtInteraction interaction;
  if (!program_dir.ok()) {
    interaction.ShowMessage(program_dir.status().message(), "", tavrel::data::Icon::kError);
    return 1;
  }
  tavrel::data::DataModuleTav10 module(*program_dir, interaction);
  module.project().program_dir = *program_dir;
  tavrel::app::ui::MainWindow window(module);
  interaction.SetParent(&window);
  window.show();
  QStringList arguments = QApplication::arguments();
  std::optional<std::filesystem::path> project;
  if (arguments.size() > 1) project = std::filesystem::path(arguments[1].toStdString());
  window.showMaximized();
  // A program told to end before its event loop runs ends here: a close
  // request then would leave it running without a window.
  if (!window.Start(project)) return 0;
  return QApplication::exec();
}
