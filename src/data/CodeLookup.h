// CodeLookup: finding a row by its whole code. A tag search matches key
// prefixes, so the code is padded with blanks to the field's width first:
// "R1" must never find "R10".
#pragma once

#include <string>
#include <string_view>

#include "xbase/Result.h"
#include "xbase/Table.h"

namespace tavrel::data {

// `code` padded with blanks to the width of `field` in `table` (unchanged
// when the field is missing or the code is as long already).
std::string WholeCodeKey(const xbase::Table& table, std::string_view code,
                         std::string_view field = "CODE");

// FindKey on the whole code in the table's current order, whose key must
// begin with `field`. False (position kept) when no row has that code.
Result<bool> FindWholeCode(xbase::Table& table, std::string_view code,
                           std::string_view field = "CODE");

}  // namespace tavrel::data
