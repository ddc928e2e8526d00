// ProjectCursor: a handle of its own on a working table, for work that must
// see every row and must not move (or be limited like) the handles of the
// estimate window.
#pragma once

#include <memory>
#include <string_view>

#include "data/DataModule.h"
#include "xbase/Table.h"

namespace tavrel::textio {

// Whether the working directory holds `table` ("ECOD30"), in any letter case.
bool ProjectTableExists(data::DataModuleTav10& module, std::string_view table);

// Opens the working directory's `table` shared, walking in the order of tag
// `order` ("" for record order). Nullptr when it cannot be opened; the
// table-open message has been shown. The cursor must not outlive `module`.
std::unique_ptr<xbase::Table> OpenProjectCursor(data::DataModuleTav10& module,
                                                std::string_view table, std::string_view order);

}  // namespace tavrel::textio
