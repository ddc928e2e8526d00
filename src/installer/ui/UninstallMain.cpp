// tavrel-uninstall: removes the folder installation it belongs to (or the
// one named as its argument) by its UnInst.dat.
#include <QApplication>
#include <filesystem>
#include <system_error>

#include "app/InstalledFiles.h"
#include "app/ui/KoreanLocale.h"
#include "app/ui/QtInteraction.h"
#include "installer/Uninstallation.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  (void)tavrel::app::ui::UseKorean(application);
  tavrel::app::ui::QtInteraction interaction;
  // Named as UnInst.dat and the desktop entries name it: absolute, links
  // resolved, as the installed program finds itself.
  std::error_code error;
  std::filesystem::path installation =
      argc > 1 ? std::filesystem::weakly_canonical(std::filesystem::absolute(argv[1]), error)
               : tavrel::app::ExecutableDirectory();

  tavrel::installer::Uninstallation uninstallation(interaction,
                                                   tavrel::platform::CurrentXdgPlaces());
  return uninstallation.Run(installation) ? 0 : 1;
}
