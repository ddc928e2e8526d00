// MasterTemplates: the empty table templates of the program directory, made
// from the catalogue, and the directories the program expects around them.
#pragma once

#include <filesystem>

#include "xbase/Status.h"

namespace tavrel::data {

// Creates `root`/_MASTER/{_MST,_RPTFORM,_STROOM,_TMP} and `root`/_USER, and
// writes into _MASTER/_STROOM an empty template of every table of the
// catalogue (with its memo file where it has memo fields), replacing older
// ones.
Status WriteProgramDirectory(const std::filesystem::path& root);

// Writes the templates alone into `directory`.
Status WriteMasterTemplates(const std::filesystem::path& directory);

}  // namespace tavrel::data
