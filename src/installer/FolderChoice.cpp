/*
 * Derives the proposed installation folder: trailing slashes are trimmed and "/Tavrel" is
 * appended, so an empty home gives "/Tavrel".
 */
#include "installer/FolderChoice.h"

namespace tavrel::installer {

std::string WithoutTrailingSlash(std::string_view folder) {
  while (folder.size() > 1 && folder.back() == '/') folder.remove_suffix(1);
  return std::string(folder);
}

std::string ProposedFolder(std::string_view selected) {
  std::string folder = WithoutTrailingSlash(selected);
  // Keeps the root from giving "//Tavrel".
  if (folder == "/") folder.clear();
  return folder + "/Tavrel";
}

std::string DefaultInstallFolder(std::string_view home) {
  return ProposedFolder(home.empty() ? "/" : home);
}

}  // namespace tavrel::installer
