// CategorySummaryReport: the category summary (공종별 집계표) — one summary
// sheet of the top-level categories, or of the categories the user chose,
// with their amounts, the division rows (구분) and the total.
#pragma once

#include <set>
#include <string>

#include "reports/CategoryReport.h"

namespace tavrel::reports {

// The choices of the category summary's window.
struct CategorySummaryOptions {
  bool all = true;               // 전체자료: the top-level categories
  std::set<std::string> chosen;  // otherwise these codes (code page 949, no trailing blanks)
  SheetOptions sheet;
};

class CategorySummaryReport final : public CategoryReport {
 public:
  CategorySummaryOptions options;

  // The window's opening, after its form: the category cursor, Scod80 and
  // the block table. False when the report is not to open (said).
  bool Open(data::DataModuleTav10& module) { return CategoryReport::Open(module, false); }

  // ReportData.
  Result<ComputedField> Computed(std::string_view name) override;
  // ReportBody: the rows are built once the form is prepared.
  Status BeforePrint(ReportFrame& frame) override;
  Status Print(ReportFrame& frame) override;
};

}  // namespace tavrel::reports
