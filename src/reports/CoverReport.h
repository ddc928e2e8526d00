// CoverReport: the cover sheet of the bid documents — a title, the
// management number, the project name, the bid amount in figures and in
// Korean words, the company and its representative. The user types the
// texts; the print form decides where they go.
#pragma once

#include <string>

#include "data/DataModule.h"
#include "reports/ReportFrame.h"

namespace tavrel::reports {

// What the user typed into the cover window (code page 949).
struct CoverEntries {
  std::string title;
  std::string mng_no;
  std::string gongsa_name;
  std::string sum;
  std::string company;
  std::string owner;
};

// The title the cover window starts with.
std::string DefaultCoverTitle();

// The bid total: CST + LABOR + EXPEN summed over the top-level categories
// (those whose trimmed code is as long as the first category's), `categories`
// walked in CODE order.
Result<double> BidTotal(xbase::Table& categories);

// Whether `amount` can be spelled in Korean words: a whole number from 0 to
// 9,999,999,999,999. The error says so in the user's words.
Status CheckSpellable(double amount);

class CoverReport final : public ReportBody {
 public:
  CoverEntries entries;

  // The amount held: the bid total when the window opens, then the amount
  // typed into the sum the last time a G-SUM item printed.
  double amount() const { return amount_; }
  void SetAmount(double amount) { amount_ = amount; }
  // Takes the bid total of the open project as the amount held, reading
  // the categories through a cursor of its own (the grids do not move).
  Status TakeBidTotal(data::DataModuleTav10& module);

  // The sum the user typed must read as a number once blanks and commas are
  // gone (an empty sum prints the amount held). The error names it.
  Status CheckEntries() const;

  // ReportData: the cover names no table.
  const xbase::Table* TableNamed(std::string_view) const override { return nullptr; }
  Result<ComputedField> Computed(std::string_view name) override;
  // ReportBody: the title, one main row, the page filled.
  Status Print(ReportFrame& frame) override;

 private:
  Result<ComputedField> SumField();
  Result<ComputedField> WordsField() const;

  double amount_ = 0;
};

}  // namespace tavrel::reports
