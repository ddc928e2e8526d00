#include "app/ui/KoreanLocale.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "platform/ui/FaceSubstitutions.h"

namespace tavrel::app::ui {

namespace {

// The texts of Qt's file dialog that Qt's Korean catalogue leaves English:
// the kinds of entry its file model names.
class MissingQtTranslations final : public QTranslator {
 public:
  using QTranslator::QTranslator;

  bool isEmpty() const override { return false; }

  QString translate(const char* context, const char* source, const char* /*disambiguation*/,
                    int /*n*/) const override {
    if (qstrcmp(context, "QAbstractFileIconProvider") != 0) return {};
    static const char* const kTexts[][2] = {
        {"Folder", "폴더"}, {"Drive", "드라이브"}, {"File", "파일"}, {"%1 File", "%1 파일"}, {"Shortcut", "바로 가기"}};
    for (const auto& [english, korean] : kTexts) {
      if (qstrcmp(source, english) == 0) return QString::fromUtf8(korean);
    }
    return {};
  }
};

}  // namespace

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
  // Asked before Qt's catalogue, answers only where that one has no text.
  QCoreApplication::installTranslator(new MissingQtTranslations(&application));
  return true;
}

}  // namespace tavrel::app::ui
