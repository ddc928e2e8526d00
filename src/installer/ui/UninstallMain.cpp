// tavrel-uninstall: removes the folder installation it belongs to (or the
// one named as its argument) by its UnInst.dat.
#include <QApplication>
#include <filesystem>

#include "app/InstalledFiles.h"
#include "app/ui/KoreanLocale.h"
#include "app/ui/QtInteraction.h"
#include "installer/Uninstallation.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  (void)tavrel::app::ui::UseKorean(application);
  tavrel::app::ui::QtInteraction interaction;
  std::filesystem::path installation =
      argc > 1 ? std::filesystem::path(argv[1]) : tavrel::app::ExecutableDirectory();
  tavrel::installer::Uninstallation uninstallation(interaction,
                                                   tavrel::platform::CurrentXdgPlaces());
  return uninstallation.Run(installation) ? 0 : 1;
}
