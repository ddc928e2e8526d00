// DownloadArguments: the caller's address is taken as given; nothing is
// built into the program.
#include "updater/DownloadArguments.h"

namespace tavrel::updater {

std::optional<std::string> UpdateFolderArgument(const std::vector<std::string>& arguments) {
  if (arguments.empty()) return std::nullopt;
  std::string folder = arguments.front();
  if (folder.find("TavrelUpdate") == std::string::npos) return std::nullopt;
  if (folder.back() != '/') folder += '/';
  return folder;
}

bool IsSecureFolder(const std::string& folder) {
  constexpr std::string_view kScheme = "https://";
  if (folder.compare(0, kScheme.size(), kScheme) != 0) return false;
  size_t host_end = folder.find('/', kScheme.size());
  return host_end != std::string::npos && host_end > kScheme.size();
}

}  // namespace tavrel::updater
