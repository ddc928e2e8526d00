// WorkingSetPreparation: bringing a table of the working set up from its
// template, cleaning it, building its index tags where needed and opening it
// on the handle the rest of the program uses.
#pragma once

#include <string_view>

#include "data/DataModule.h"

namespace tavrel::data {

// Prepares `file_name` ("EMST10.DBF") in the project's working directory:
// copies the template when the table is missing, packs it and builds its tags
// (always, or only when its index file is missing, as the catalogue says),
// opens it in `open_mode` ("F" shared, "T" exclusive; EMST10.DBF always
// shared) with tag CODE when `indexed` is "Y", then cleans the categories of
// EKOG10.DBF or migrates an old ECODW0.DBF. A name outside the working set
// only gets the template copy. False when an open failed (its message was
// shown).
bool PrepareTable(DataModuleTav10& module, std::string_view file_name, std::string_view open_mode,
                  std::string_view indexed);

}  // namespace tavrel::data
