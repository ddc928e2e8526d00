// TextExport: the open project written as a text project — MAIN.TXT,
// GONGJONG.TXT, MAINPART.TXT and, when the project has unit price analyses,
// UNIT.TXT and UNITPART.TXT — when a project opened from text is saved.
#pragma once

#include <filesystem>

#include "data/DataModule.h"
#include "data/Interaction.h"
#include "xbase/File.h"

namespace tavrel::textio {

// Writes the text files into `directory` (the project's temporary directory;
// the caller then moves them beside the project's MAIN.TXT), through `fs`.
// The project settings, categories, items, analyses and components are read
// through handles of the export's own, which see every row whatever the
// estimate window shows; the items and components are staged in EMST12 /
// EMST13 and ECOD42 / ECOD43 of the working directory, emptied first. A
// project whose ECOD30 is empty or missing gets no UNIT.TXT and no
// UNITPART.TXT (files of those names in `directory` are left alone).
//
// Each step sets its label on `progress`, its maximum, puts the position to
// 0 and steps the bar; showing and hiding the display is the caller's.
//
// True when every file was written completely. False when a table could not
// be opened or written, a value does not fit its column, a category or
// analysis has more than 99 groups, or a file could not be written: the
// user has been told through the module's interaction, the export stopped
// there, and the files in `directory` must not be used. The staging tables
// are closed either way.
[[nodiscard]] bool ExportTextProject(data::DataModuleTav10& module,
                                     const std::filesystem::path& directory,
                                     data::ProgressTarget& progress,
                                     xbase::FileSystem& fs = *xbase::FileSystem::Default());

}  // namespace tavrel::textio
