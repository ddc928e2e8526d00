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
// Writes the working set as a legacy project into `directory`: GDATA.ZIP and
// the working GCOD11.DBF beside it, replaced together (ReplacementJournal).
bool SaveLegacyProject(data::DataModuleTav10& module, const std::filesystem::path& directory);

// Finishes, before a project is read, a save of it that a program ended in
// the middle of, so the open sees all the old files or all the new ones, and
// removes what that save left beside them. False, with the reason shown,
// when that cannot be done. The caller holds the project.
bool FinishPendingSave(data::DataModuleTav10& module);

// How a program meets work that another program, which ended while it had
// the project open, never saved.
enum class RecoveryChoice {
  kAsk,      // the desktop program: recover it or discard it, as the user says
  kLeave,    // tavrel-cli: say that it is there and leave it for the desktop program
  kDiscard,  // tavrel-cli --discard-recovery
};
enum class RecoveryOutcome { kNone, kRecovered, kDiscarded, kLeft, kFailed };

// Looks for unsaved work of the project at ProjectPath. kRecovered: the
// project is open from it (working directory adopted, settings read,
// Modified set), and the caller opens its windows instead of the container.
// kFailed: it could not be opened (the reason shown; nothing is open).
RecoveryOutcome RecoverUnsavedWork(data::DataModuleTav10& module, RecoveryChoice choice);

// The estimate window's open step: prepares the settings, categories, items
// (following the current category), analysis lines (following the current
// item) and analysis headings.
bool OpenWorkingSet(data::DataModuleTav10& module);

// The store step: closes the working set; while saving stores it into the
// project's container; while closing deletes the working and temporary
// directories and forgets the project. False when the store failed.
bool CloseWorkingSet(data::DataModuleTav10& module);

}  // namespace tavrel::app
