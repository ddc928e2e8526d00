// tavrel-mkicons: draws the program's and the project files' icons in the
// sizes the desktop's icon theme uses; run by the build.
#include <QGuiApplication>
#include <QImage>
#include <QString>
#include <cstdio>

#include "platform/ui/ProgramIcon.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tavrel-mkicons OUTPUT_DIRECTORY\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  QString out = QString::fromLocal8Bit(argv[1]);
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    QString suffix = QStringLiteral("-%1.png").arg(size);
    if (!tavrel::platform::ui::DrawProgramIcon(size).save(out + QStringLiteral("/tavrel") +
                                                          suffix) ||
        !tavrel::platform::ui::DrawDocumentIcon(size).save(
            out + QStringLiteral("/application-x-tavrel") + suffix)) {
      std::fprintf(stderr, "tavrel-mkicons: cannot write into %s\n", argv[1]);
      return 1;
    }
  }
  return 0;
}
