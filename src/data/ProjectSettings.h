// ProjectSettings: what the program takes from a project's settings record
// (GCOD11) whenever a project is opened.
#pragma once

#include <filesystem>

#include "data/DataModule.h"
#include "xbase/Table.h"

namespace tavrel::data {

// Name, work kind, the rounding of analysis amounts (ILDEC, ILCUT) and the
// quantity-edit mode (GUB2, "." when blank) from the current record.
void ReadProjectSettings(ProjectState& project, const xbase::Table& gcod11);

// Where working directories of opened projects live, and their temporary
// directories, under the program directory.
std::filesystem::path UserFolder(const std::filesystem::path& program_dir);
std::filesystem::path TempFolder(const std::filesystem::path& program_dir);

}  // namespace tavrel::data
