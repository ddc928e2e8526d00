// DefinitionTables: the layout of the print-form definition tables — the
// main setup (P_M0), the item setups (P_Sn), the field setup (P_F0) and
// the variable-field setup (P_FV) of a family with prefix P — and the
// writing of them, which only the master-data generator and tests do; the
// program reads them by column name.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "xbase/DbfHeader.h"
#include "xbase/Status.h"

namespace tavrel::reports {

enum class DefinitionKind { kMain, kItems, kFields, kVariables };

// The columns each table is made with.
const std::vector<xbase::FieldSpec>& DefinitionLayout(DefinitionKind kind);

// "ETRGA_M0.DBF", "ETRGA_S1.DBF" (`form_no` names the item table), ...
std::string DefinitionFileName(std::string_view prefix, DefinitionKind kind, std::string_view form_no = "");

// A record as its columns' values, code page 949 text (numbers as text).
// Columns not named are left blank.
using DefinitionRecord = std::vector<std::pair<std::string, std::string>>;

// Writes `records` as a new table of `kind` at `path` (replacing it), with
// the index the program uses: FORMNO on the main setup, SEQNO on WSEQNO for
// the field and variable-field setups. InvalidArgument for a column the
// layout lacks or a number that is no number.
Status WriteDefinitionTable(const std::filesystem::path& path, DefinitionKind kind,
                            const std::vector<DefinitionRecord>& records);

}  // namespace tavrel::reports
