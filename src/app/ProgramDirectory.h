// ProgramDirectory: where the program's master data and working directories
// live, resolved once at start.
#pragma once

#include <filesystem>

#include "xbase/Result.h"

namespace tavrel::app {

// $TAVREL_HOME when set; else the directory of the running program when it
// holds _MASTER; else $XDG_DATA_HOME/tavrel (~/.local/share/tavrel) when that
// holds _MASTER. NotFound, naming the places looked at, otherwise.
Result<std::filesystem::path> FindProgramDirectory();

}  // namespace tavrel::app
