// TextImport: a text project (MAIN.TXT and the files beside it) read into a
// fresh working set — the settings record, the category tree, the bill
// items and the unit price analyses. It computes no amounts: the caller
// recalculates the whole project afterwards.
#pragma once

#include <functional>

#include "data/DataModule.h"

namespace tavrel::textio {

// Imports the project named by module.project().project_path (its MAIN.TXT;
// project_dir and program_dir set too): makes the working and temporary
// directories, sets the project code, name, work kind and rounding settings,
// and fills the tables. Progress goes to `progress`; `change_handlers`
// detaches (false) and attaches (true) the edit rules around the bulk
// copies. False, with the reason shown, when the project cannot be
// imported: MAIN.TXT unreadable, without a project code, or no working
// directory for it. Every table the import opened is closed at the end.
bool ImportTextProject(data::DataModuleTav10& module, data::ProgressTarget& progress,
                       const std::function<void(bool)>& change_handlers);

}  // namespace tavrel::textio
