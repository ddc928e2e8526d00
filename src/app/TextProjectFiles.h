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

// Writes the open project as text into its temporary directory (emptied of
// old text files first), reporting to `progress` (the progress window in
// mode "Save"). False, with the reason shown, when the export failed.
bool SaveTextProject(data::DataModuleTav10& module, data::ProgressTarget& progress);

// Puts the text files of the temporary directory and the .Ini files of the
// working directory into `target` (the project's directory), replacing files
// of the same names. Either every file is replaced or, when one cannot be
// written, none is and the reason is shown.
bool InstallTextFiles(data::DataModuleTav10& module, const std::filesystem::path& target);

}  // namespace tavrel::app
