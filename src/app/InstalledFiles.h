// InstalledFiles: where the read-only parts of an installation lie, found from
// the running program — beside it (a folder installation or the build's
// stage), or under ../share/tavrel and ../lib/tavrel of a system package.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace tavrel::app {

// The directory of the running program (symbolic links resolved); empty when
// the system does not say.
std::filesystem::path ExecutableDirectory();

// The installed master data of a system package: `executable_dir`/../share/tavrel
// when it holds _MASTER; nothing otherwise.
std::optional<std::filesystem::path> InstalledMasterData(
    const std::filesystem::path& executable_dir);

// A companion file of the programs (the archive library, tavdown): beside the
// running program when it is there, else in `executable_dir`/../lib/tavrel;
// the first place when neither holds it, so that a message names where it
// was expected. Always an absolute path: it is loaded or started as is,
// never searched for.
std::filesystem::path CompanionFile(const std::filesystem::path& executable_dir,
                                    std::string_view name);

}  // namespace tavrel::app
