// XlsxWriter: a report's sheet written as an .xlsx workbook of one sheet,
// the way an estimator exchanges a bill: Korean headings frozen at the top
// and repeated on every printed page, amounts as numbers in the formats the
// report printed them with (never formulas, which would round by the
// spreadsheet's rules rather than the bid's), A4 landscape.
#pragma once

#include <filesystem>
#include <string_view>

#include "reports/ReportSheet.h"
#include "xbase/Status.h"

namespace tavrel::reports::xlsx {

// Writes `sheet` to `path` (replacing it) as the sheet `name` (code page
// 949, the report's name); a failure names the file.
Status WriteXlsx(const ReportSheet& sheet, std::string_view name,
                 const std::filesystem::path& path);

}  // namespace tavrel::reports::xlsx
