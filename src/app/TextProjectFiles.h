// TextProjectFiles: opening a text project (its MAIN.TXT and the files beside
// it) into a working set, and saving the working set back as text.
#pragma once

#include <functional>

#include "data/DataModule.h"

namespace tavrel::app {

// Opens the text project of ProjectPath/ProjectDir: GONGJONG.TXT and
// MAINPART.TXT must be beside MAIN.TXT (else the reason is shown and the
// result is false); then imports it, reporting to `progress` (the progress
// window in mode "Restore"). `change_handlers` switches the edit rules off
// and on around the bulk writes. The caller recalculates the project.
bool OpenTextProject(data::DataModuleTav10& module, data::ProgressTarget& progress,
                     const std::function<void(bool)>& change_handlers);

}  // namespace tavrel::app
