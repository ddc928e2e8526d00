// ProjectFiles: opening a project's container into its working directory,
// storing the working set back, and the open and store steps of the estimate
// window.
#pragma once

#include <filesystem>

#include "data/DataModule.h"

namespace tavrel::app {

// Reads the project settings record (CODE, NAME, JAGUB, the rounding and the
// quantity-edit mode) from the open `gcod11` handle into the project state.
void ReadProjectSettings(data::DataModuleTav10& module, xbase::Table& gcod11);

// Deletes the working and temporary directories and forgets the project
// (its code, name and work kind): what closing does, and what a failed open
// does with whatever it made. Call it only for the project being opened or
// closed, as it removes the directories the project state names.
void ForgetProject(data::DataModuleTav10& module);

// Opens the archive project at `path` into _USER/<file name> (and its
// temporary directory under _MASTER/_TMP), taking from the archive only the
// tables and their memo and index files. False, with the message shown, when
// the archive is empty, is no project (no GCOD11.DBF, or one without a
// settings record or project code), or cannot be extracted (damaged,
// declaring more than a project holds, or larger than the free space);
// nothing is left behind then and no project is open.
bool OpenArchiveProject(data::DataModuleTav10& module, const std::filesystem::path& path);

// Opens the legacy project of ProjectDir: GCOD11.DBF beside GDATA.ZIP, with
// the same refusals as OpenArchiveProject.
bool OpenLegacyProject(data::DataModuleTav10& module);

// Stores every table and memo file of the working directory ("*.DB?") as the
// archive `path`. The new archive is written beside the old one and replaces
// it only when complete, so a failed save leaves the old file whole.
bool SaveArchive(data::DataModuleTav10& module, const std::filesystem::path& path);
// SaveArchive into ProjectDir/GDATA.ZIP.
bool SaveLegacyArchive(data::DataModuleTav10& module);

// The estimate window's open step: prepares the settings, categories, items
// (following the current category), analysis lines (following the current
// item) and analysis headings.
bool OpenWorkingSet(data::DataModuleTav10& module);

// The store step: closes the working set; while saving stores it into the
// project's container; while closing deletes the working and temporary
// directories and forgets the project. False when the store failed.
bool CloseWorkingSet(data::DataModuleTav10& module);

}  // namespace tavrel::app
