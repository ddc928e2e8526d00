// CategoryReport: what the two category reports — the bill of quantities
// and the category summary — share: the project's categories read once per
// print, a cursor on Ekog10 that the print forms read as "EKOG10", the
// division names of Scod80, and the block table "ETMP24" holding the rows
// of a summary sheet (집계표) with their amounts, or the amounts of the item
// being printed. It builds and prints summary sheets, division rows
// included.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/DataModule.h"
#include "reports/BlockTable.h"
#include "reports/CategoryList.h"
#include "reports/DivisionNames.h"
#include "reports/ReportFrame.h"

namespace tavrel::reports {

// How a summary sheet is made.
struct SheetOptions {
  bool priced = true;          // 실내역서; a blank sheet (공내역서) prints every amount as 0
  bool division_rows = true;   // 구분으로 지정된 공종 출력
  bool page_skip = false;      // ... 출력시 다음 페이지에 출력: the total before the first division-marked row
  bool total_sum = false;      // 구분으로 지정된 공종을 합계에 포함
};

// One row of a summary sheet, as the block table holds it.
struct SheetRow {
  std::string code;
  std::string name;
  int64_t su = 0;
  std::string subtot;
  std::string gubun;    // "1".."9" a division-marked category, "0" a division row
  int category = -1;    // index into the category list; -1 for a division row
  double amounts[8] = {};  // CSTDAN, LABORDAN, EXPENDAN, HAPDAN, CSTKUM, LABORKUM, EXPENKUM, HAPKUM
};

class CategoryReport : public ReportBody {
 public:
  ~CategoryReport() override;

  // Opening: the category cursor (and the item cursor when `with_items`),
  // Scod80 (its question), the block table. False when the report is not
  // to open (said, or answered No).
  bool Open(data::DataModuleTav10& module, bool with_items);
  // Closes the cursors and removes the block table.
  void Closing() override;

  const CategoryList& categories() const { return list_; }
  DivisionNames& divisions() { return divisions_; }
  BlockTable& block() { return block_; }

  // ReportData.
  const xbase::Table* TableNamed(std::string_view name) const override;

 protected:
  // Reads the categories anew (at the start of every print run).
  Status LoadCategories();
  // Makes category `index` the current one (the EKOG10 cursor on it).
  Status PositionCategory(int index);
  int current() const { return current_; }

  // "[ project ]" and, for a category with ancestors, "  [ " and each
  // ancestor's name followed by a blank, "]".
  std::string NameField(int category) const;
  // The category's own code segment, two blanks and its name.
  std::string CodeNameField(int category) const;

  // Empties the sheet and the block table.
  Status ClearSheet();
  // Appends category `index` as a sheet row. `divisions_only` keeps GUBUN
  // only when it marks a division (the bill's sheets).
  Status AppendSheetRow(int index, bool divisions_only);
  // Adds a division row for every division number that is not the GUBUN of
  // a row, that Scod80 names and whose categories add up to more than 0.
  Status AddDivisionRows(bool priced);
  // The amounts of a row with a category, written into its block-table row
  // (the block cursor is on it).
  Status FillRowAmounts(SheetRow& row, bool priced);

  // How a sheet prints: in the bill, with its second form, its fills and
  // its page break before the total; in the category summary, plainly.
  struct SheetRules {
    SheetOptions options;
    bool bill = false;
    bool continuous = false;
    bool gauge_rows = false;          // the gauge moves a row at a time
  };
  // Prints the rows of the sheet (built already) from the header-pending
  // state, closing with the total.
  Status PrintSheet(ReportFrame& frame, const SheetRules& rules);
  // Fills the page with empty rows of `band` by the report's rule.
  Status Fill(ReportFrame& frame, Band band, bool reserve_total, const SheetRules& rules);
  // The total (GH), after a fill reserving room for it; in the bill, the
  // bill's page break before it.
  Status CloseWithTotal(ReportFrame& frame, Band fill_band, const SheetRules& rules);
  // The GH band with the bill's page break: a full page is filled (continuous)
  // or the total goes to the foot of a new page (separate).
  Status PrintTotalWithBreak(ReportFrame& frame, Band fill_band, const SheetRules& rules);
  // Prepares the form of `slot` and makes the pages follow its orientation.
  Status PrepareSlot(ReportFrame& frame, int slot);

  data::DataModuleTav10* module_ = nullptr;
  std::unique_ptr<xbase::Table> categories_;
  std::unique_ptr<xbase::Table> items_;
  std::vector<SheetRow> sheet_;
  // The row of the sheet being printed, or -1 outside a sheet.
  int sheet_row_ = -1;

 private:
  Status WriteAmounts(const double (&amounts)[8]);

  CategoryList list_;
  DivisionNames divisions_;
  BlockTable block_;
  int current_ = -1;
};

}  // namespace tavrel::reports
