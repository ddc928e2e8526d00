// FormSource: a family of print forms written as text (one file per family,
// docs/formats/print-forms.md) read into the records of its definition
// tables, ready for the master-data generator to write.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "reports/DefinitionTables.h"
#include "xbase/Result.h"

namespace tavrel::masterdata {

struct FormSource {
  std::string prefix;  // five letters: the file's name without extension
  std::vector<reports::DefinitionRecord> main;
  std::vector<reports::DefinitionRecord> fields;
  std::vector<reports::DefinitionRecord> variables;
  std::map<std::string, std::vector<reports::DefinitionRecord>> items;  // by FORMNO
};

// Reads the UTF-8 source `text` of family `prefix`. Values come out in code
// page 949; an item's X, Y, H, W become BSIZE and its FONT, SIZE, TEXTH,
// STYLE, COLOR and PITCH become ITEMFONT. An error names the line.
Result<FormSource> ParseFormSource(std::string_view prefix, std::string_view text);

// Reads a source file; the family is its file name without extension.
Result<FormSource> ReadFormSource(const std::filesystem::path& path);

// Writes the family's tables into `directory` (the program directory's
// _MASTER/_RPTFORM).
Status WriteFormTables(const FormSource& source, const std::filesystem::path& directory);

}  // namespace tavrel::masterdata
