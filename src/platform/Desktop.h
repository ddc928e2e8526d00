// Desktop: asking the desktop to open a document or an address, and showing
// the program's help.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tavrel::platform {

// Starts the desktop's opener (xdg-open) on `target` without a shell, so the
// target is never read as a command. False when it could not be started.
bool OpenWithDesktop(std::string_view target);

// The address of the HTML help `file`, at `topic` when given
// ("file:///…/입찰내역관리.html#topic").
std::string HelpAddress(const std::filesystem::path& file, std::string_view topic);

// Opens the help in the desktop's browser.
bool ShowHelp(const std::filesystem::path& file, std::string_view topic);

// The status-bar text of the input language: "한글" (UTF-8) when the input
// method reports native (Korean) conversion, mode 1 exactly, else "영문".
std::string InputLanguageText(int conversion_mode);

}  // namespace tavrel::platform
