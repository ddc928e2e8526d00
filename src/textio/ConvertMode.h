// ConvertMode: the progress window of a text import or export — its caption
// by the mode the caller sets, and the progress target its steps report to.
#pragma once

#include <string>
#include <string_view>

namespace tavrel::textio {

// The caption before the window is activated.
std::string DesignCaption();  // "자료저장중"

// "자료 불러오기" for the mode "Restore", "자료 저장하기" for "Save" (any
// letter case); otherwise the design caption stays.
std::string CaptionForMode(std::string_view mode);

}  // namespace tavrel::textio
