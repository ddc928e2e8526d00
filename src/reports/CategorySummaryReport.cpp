// CategorySummaryReport: the rows are made before the body prints (when the
// form is prepared); the division rows are added when it starts, from the
// rows made.
#include "reports/CategorySummaryReport.h"

namespace tavrel::reports {

// The categories are reloaded and the form prepared before any row is made. With all, every
// category whose code length equals the first category's code becomes a row: first code "A" gives
// rows A and B and skips A01.
Status CategorySummaryReport::BeforePrint(ReportFrame& frame) {
  TAVREL_RETURN_IF_ERROR(LoadCategories());
  TAVREL_RETURN_IF_ERROR(frame.PrepareForm());
  TAVREL_RETURN_IF_ERROR(ClearSheet());
  const CategoryList& list = categories();
  if (options.all) {
    size_t level = list.size() == 0 ? 0 : list[0].code.size();
    for (size_t at = 0; at < list.size(); ++at) {
      if (list[at].code.size() == level) TAVREL_RETURN_IF_ERROR(AppendSheetRow(static_cast<int>(at), false));
    }
    return Status::Ok();
  }
  // Rows follow the std::set's byte order of the codes, not the order they were chosen; codes not
  // found make no row.
  for (const std::string& code : options.chosen) {
    int found = list.Find(code);
    if (found >= 0) TAVREL_RETURN_IF_ERROR(AppendSheetRow(found, false));
  }
  return Status::Ok();
}

Status CategorySummaryReport::Print(ReportFrame& frame) {
  // Division rows are added at print time, after the chosen rows, so AddDivisionRows sees them.
  if (options.sheet.division_rows) TAVREL_RETURN_IF_ERROR(AddDivisionRows(options.sheet.priced));
  SheetRules rules;
  rules.options = options.sheet;
  rules.gauge_rows = true;
  return PrintSheet(frame, rules);
}

Result<ComputedField> CategorySummaryReport::Computed(std::string_view name) {
  // current() is the category last positioned; before any, it is -1 and only the project's name
  // prints.
  if (name == "G-NAME") return ComputedField::Text(NameField(current()));
  if (name == "G-CODENAME") {
    if (sheet_row_ < 0) return ComputedField::Text({});
    const SheetRow& row = sheet_[static_cast<size_t>(sheet_row_)];
    // A division row shows its name after two blanks where a category shows its code segment.
    if (row.category < 0) return ComputedField::Text("  " + row.name);
    return ComputedField::Text(CodeNameField(row.category));
  }
  return ComputedField::Text({});
}

}  // namespace tavrel::reports
