// FolderChoice: the installation folder the folder dialog proposes.
#pragma once

#include <string>
#include <string_view>

namespace tavrel::installer {

// The folder chosen in the dialog's tree, without a trailing "/", followed
// by "/Tavrel": "/home/kim/Apps" → "/home/kim/Apps/Tavrel", "/" → "/Tavrel",
// "/home/kim/Tavrel" → "/home/kim/Tavrel/Tavrel".
std::string ProposedFolder(std::string_view selected);

// The dialog's text as the installation folder: without trailing "/" (the
// root stays "/").
std::string WithoutTrailingSlash(std::string_view folder);

// The folder proposed before the user chooses: "Tavrel" in `home`.
std::string DefaultInstallFolder(std::string_view home);

}  // namespace tavrel::installer
