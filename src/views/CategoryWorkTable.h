// CategoryWorkTable: taking the project's category amounts for the overall
// summary — the categories read in code order through a handle of their
// own, their leaf amounts gathered by name (CategoryGroups) into a work
// table copied from the category template into the temporary directory,
// and read back from it in code order. The work table is removed again
// before the groups are returned.
#pragma once

#include <optional>
#include <vector>

#include "data/DataModule.h"
#include "views/CategoryGroups.h"

namespace tavrel::views {

// The groups, in code order; none when the project has no category table
// open. Nothing (the reason shown) when the categories cannot be read or
// the work table cannot be made or written.
std::optional<std::vector<CategoryGroup>> GatherCategoryGroups(data::DataModuleTav10& module);

}  // namespace tavrel::views
