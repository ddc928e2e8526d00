// KoreanLocale: the desktop program speaks Korean whatever the machine's
// locale is — Qt's own buttons and dialogs (예/아니요/취소, 확인, the file
// dialog) from Qt's Korean translations, dates in Korean form, and the
// Windows faces drawn with Korean families.
#pragma once

#include <QCoreApplication>

namespace tavrel::app::ui {

// The program's title, which message boxes without a title of their own
// carry too.
inline constexpr const char kProgramTitle[] = "입찰내역관리(Tavrel)";

// Installs Qt's Korean translations (qtbase_ko from Qt's translation
// directory) into `application`, makes Korean the default locale and
// installs the face substitutions. False when the translations were not
// found: Qt's dialogs then stay English, everything else still works.
bool UseKorean(QCoreApplication& application);

}  // namespace tavrel::app::ui
