/*
 * Converts text between the core's code page 949 bytes and Qt strings by way of UTF-8.
 */
#include "views/ui/CoreText.h"

#include "xbase/Cp949.h"

namespace tavrel::views::ui {

QString FromCore(std::string_view text) { return QString::fromStdString(Cp949ToUtf8(text)); }

std::string ToCore(const QString& text) { return Utf8ToCp949(text.toStdString()); }

}  // namespace tavrel::views::ui
