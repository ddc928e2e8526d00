// DesktopIntegration: what an installation into a folder of the user's own
// puts onto the desktop, by the freedesktop.org rules — a launcher on the
// desktop, a folder of the application menu, the project file types with
// their default program and icons, the entry that removes it — and takes off
// again. Every file written names the installation it belongs to
// ("X-Tavrel-Installation="), and only such files are removed.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/Result.h"
#include "xbase/Status.h"

namespace tavrel::platform {

// Where the desktop keeps the user's entries.
struct XdgPlaces {
  std::filesystem::path data_home;    // $XDG_DATA_HOME or ~/.local/share
  std::filesystem::path config_home;  // $XDG_CONFIG_HOME or ~/.config
  std::filesystem::path desktop;      // `xdg-user-dir DESKTOP`, else ~/Desktop
};

// The places of the current user, from the environment.
XdgPlaces CurrentXdgPlaces();

// The desktop entry ids and MIME types we write.
inline constexpr const char* kProgramEntry = "tavrel.desktop";
inline constexpr const char* kHelpEntry = "tavrel-help.desktop";
inline constexpr const char* kUninstallEntry = "tavrel-uninstall.desktop";
inline constexpr const char* kOpenerEntry = "tavrel-open.desktop";
inline constexpr const char* kProjectType = "application/x-tavrel";
inline constexpr const char* kTextProjectType = "application/x-tavrel-text-project";

// The launcher "입찰내역관리 (Tavrel)" on the desktop: runs the installation's
// tavrel in the installation directory. Executable and, where the desktop
// keeps such a mark (GNOME's metadata::trusted), marked trusted.
Status WriteDesktopShortcut(const XdgPlaces& places, const std::filesystem::path& installation_dir);

// The menu folder "입찰내역관리" with "입찰내역관리 (Tavrel)", "입찰내역관리
// 도움말" (the help page) and "입찰내역관리 제거" (the entry of
// WriteUninstallEntry, written there too when missing).
Status WriteMenuFolder(const XdgPlaces& places, const std::filesystem::path& installation_dir);

// "입찰내역관리 제거": runs the installation's tavrel-uninstall.
Status WriteUninstallEntry(const XdgPlaces& places, const std::filesystem::path& installation_dir);

// The types of project files opened by the installation's tavrel by
// default, with their icons: archives (*.tav, any case) and text projects
// (files named MAIN.TXT exactly, in capitals: a name that other programs'
// files seldom have; as a kind of plain text the text editors are still
// offered for them). True when
// anything was written; false when the type was registered to this very
// program already and nothing needed to change. The MIME and desktop
// databases are refreshed after a change.
Result<bool> RegisterProjectType(const XdgPlaces& places,
                                 const std::filesystem::path& installation_dir);

// Removes every file above that names `installation_dir`, and the default
// program setting that points at them; the others stay. Refreshes the
// databases. Returns the files removed.
std::vector<std::filesystem::path> RemoveDesktopEntries(
    const XdgPlaces& places, const std::filesystem::path& installation_dir);

// An argument of a desktop entry's Exec key: quoted, with the characters the
// entry format reserves escaped (spaces, quotes, "$", "%" and backslashes in
// a path are safe).
std::string DesktopExecArgument(std::string_view argument);

}  // namespace tavrel::platform
