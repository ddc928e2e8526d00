// DownloadArguments: whether tavdown was started by the update check, and
// with which update folder.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tavrel::updater {

// The update folder named by the first argument (`arguments` without the
// program's own name), ending in "/". Nothing — the program ends silently —
// when there is no argument or it does not contain "TavrelUpdate".
std::optional<std::string> UpdateFolderArgument(const std::vector<std::string>& arguments);

// Whether `folder` may be downloaded from: an https:// address with a host.
// What comes from there is started as a program, so nothing else is.
bool IsSecureFolder(const std::string& folder);

}  // namespace tavrel::updater
