#include "app/ui/KoreanLocale.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "platform/ui/FaceSubstitutions.h"

namespace tavrel::app::ui {

bool UseKorean(QCoreApplication& application) {
  QLocale korean(QLocale::Korean, QLocale::SouthKorea);
  QLocale::setDefault(korean);
  platform::ui::InstallFaceSubstitutions();
  auto* translator = new QTranslator(&application);
  if (!translator->load(korean, QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  QCoreApplication::installTranslator(translator);
  return true;
}

}  // namespace tavrel::app::ui
