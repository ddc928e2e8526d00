// UiText: the report windows' edge between the core's code page 949 texts
// and Qt's strings.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace tavrel::reports::ui {

// A UTF-8 literal of the source.
inline QString Utf8(const char* text) { return QString::fromUtf8(text); }
// Code page 949 text as a QString.
QString FromCore(std::string_view text);
// A QString as code page 949 text.
std::string ToCore(const QString& text);

}  // namespace tavrel::reports::ui
