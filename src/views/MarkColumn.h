// MarkColumn: the mark column DEF_CHK of the list windows' rows — "☜" on a
// row whose code is in the window's list of marked codes — and the codes of
// a list's rows in the order its grid shows them.
#pragma once

#include <set>
#include <string>
#include <string_view>

#include "views/RowMarks.h"
#include "xbase/Result.h"
#include "xbase/Table.h"

namespace tavrel::views {

// The text of a marked row's DEF_CHK, "☜" (code page 949).
const std::string& MarkText();

// Makes `rows` compute DEF_CHK on every fetch: "☜" when the row's CODE
// (without trailing blanks) is in `marked`, empty otherwise. `marked` must
// outlive the rule (or the rule be replaced first); its changes show at the
// next fetch of a row.
void InstallMarkRule(xbase::Table& rows, const std::set<std::string>& marked);

// Whether the current row of `rows` shows the mark.
bool ShowsMark(const xbase::Table& rows);

// The CODE of every visible record of the open `table` in its current
// order, without trailing blanks. The table is left on its first record.
Result<RowCodes> ReadRowCodes(xbase::Table& table);

}  // namespace tavrel::views
