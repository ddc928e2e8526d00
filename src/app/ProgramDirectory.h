// ProgramDirectory: where the program's master data and working directories
// live, resolved once at start.
#pragma once

#include <filesystem>

#include "xbase/Result.h"
#include "xbase/Status.h"

namespace tavrel::app {

// $TAVREL_HOME when set; else the directory of the running program when it
// holds _MASTER (a folder installation, the build's stage); else
// $XDG_DATA_HOME/tavrel (~/.local/share/tavrel), made on the first start
// from the master data a system package installed (see InstalledFiles) and
// brought up to it on later starts (SeedProgramDirectory). NotFound, naming the places looked at,
// otherwise.
Result<std::filesystem::path> FindProgramDirectory();
// The same, for a program that runs from `executable_dir`.
Result<std::filesystem::path> FindProgramDirectory(const std::filesystem::path& executable_dir);

// Makes `target` a program directory from the read-only `master_data`: every
// file of it that `target` lacks is copied (writable by its owner: print
// forms keep their last use, and the user's copies are the user's); of the
// files already there only the package's own — the table templates of
// _MASTER/_STROOM and the help page — are replaced when they differ; _USER
// and _MASTER/_TMP are made.
// A `target` that does not exist yet is laid out beside it and renamed into
// place whole, so that a program started twice at once never finds it half
// made. Symbolic links in `master_data` are not followed.
Status SeedProgramDirectory(const std::filesystem::path& master_data,
                            const std::filesystem::path& target);

}  // namespace tavrel::app
