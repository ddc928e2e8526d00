// BillReport: the bill of quantities by category (공종별 내역서) — for every
// chosen category with items a bill block: the category's row, one row per
// item with its quantity, unit prices and amounts, subtotals where the bill
// asks for them and the category's total; and, with summary sheets, for the
// complete project and for every chosen parent category a summary sheet
// (집계표) of its sub-categories and divisions, printed with the second form.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "reports/CategoryReport.h"

namespace tavrel::reports {

// The choices of the bill's window.
struct BillOptions {
  bool all = true;                // 전체자료; otherwise the codes chosen
  std::set<std::string> chosen;   // category codes, code page 949, no trailing blanks
  bool priced = true;             // 실내역서; 공내역서 leaves prices and amounts empty or 0
  bool separate = true;           // 낱장출력: each category on pages of its own; else 연속출력
  bool remark_blank = false;      // 비고란 공란 출력
  bool remark_code = false;       // 비고란 호표코드 출력
  bool labor_quan_blank = false;  // 공내역출력시 인건비수량 공란
  bool input_class = false;       // 입력구분 출력
  bool summary_sheets = true;     // 집계표 출력
  SheetOptions sheet;             // the division choices; `priced` follows the bill's
};

class BillReport final : public CategoryReport {
 public:
  BillOptions options;

  // The window's opening, after its forms: the cursors, Scod80 and the block
  // table. False when the report is not to open (said).
  bool Open(data::DataModuleTav10& module) { return CategoryReport::Open(module, true); }

  // ReportData.
  Result<ComputedField> Computed(std::string_view name) override;
  // ReportBody.
  Status BeforePrint(ReportFrame& frame) override;
  Status Print(ReportFrame& frame) override;

 private:
  SheetRules Rules() const;
  // The sheet of the top level (`category` -1) or of a parent category;
  // nothing at all when it has no rows.
  Status PrintSummarySheet(ReportFrame& frame, int category);
  Status BuildSheet(int category);
  // After a sheet, the next thing starts on a new page with the bill's form.
  Status LeaveSheet(ReportFrame& frame);
  Status PrintBillBlock(ReportFrame& frame, int category);
  Status PrintItems(ReportFrame& frame, int category);
  // The current item's amounts as the block table's one row.
  Status WriteItemAmounts();
  bool HasItems(int category);
  std::string RemarkField() const;

  std::vector<std::string> codes_;
  bool after_sheet_ = false;
  bool item_row_ready_ = false;
};

}  // namespace tavrel::reports
