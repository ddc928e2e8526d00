// OwnCursor: a report's own cursor on one of the project's tables, so that
// walking it moves none of the windows' grids.
#pragma once

#include <memory>
#include <string_view>

#include "data/DataModule.h"
#include "xbase/Table.h"

namespace tavrel::reports {

// A handle of its own on the file the module's main handle of `table` has
// open, shared, in the order of tag `order`. Null when the table is not open
// (no project) or the cursor cannot be opened ("File Open Error" is said).
std::unique_ptr<xbase::Table> OpenOwnCursor(data::DataModuleTav10& module, std::string_view table,
                                            std::string_view order = "CODE");

// `text` without its trailing padding (blanks and NULs), as a string of its own.
std::string TrimEnd(std::string_view text);

}  // namespace tavrel::reports
