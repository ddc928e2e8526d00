// CoreText: the estimate windows' edge between the core's code page 949 text
// and Qt's Unicode strings.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace tavrel::views::ui {

// Code page 949 bytes as a QString (invalid bytes as U+FFFD).
QString FromCore(std::string_view text);
// A QString as code page 949 bytes.
std::string ToCore(const QString& text);
// A UTF-8 literal of the source as a QString.
inline QString Utf8(const char* text) { return QString::fromUtf8(text); }

}  // namespace tavrel::views::ui
