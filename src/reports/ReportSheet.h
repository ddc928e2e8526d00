// ReportSheet: a report as the rows of one spreadsheet — the headings once
// at the top (again only where another form's headings follow), then every
// row the report printed, cell by cell in the columns of its table. It is
// made by watching the band engine print the report, so it holds exactly
// the rows, texts and amounts of the printed pages.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "reports/BandCells.h"

namespace tavrel::reports {

struct SpreadsheetCell {
  int column = 0;  // first column, from 0
  int last_column = 0;
  int last_row = 0;  // the row the cell reaches down to (merged rows)
  std::string text;  // code page 949
  std::optional<double> number;
  int decimals = 0;        // as the printed figure shows them
  bool thousands = false;  // the printed figure groups its thousands
  bool boxed = false;
  bool bold = false;
  Justify justify = Justify::kCenter;
};

enum class SpreadsheetRowKind : uint8_t { kCaption, kHeading, kBody };

struct SpreadsheetRow {
  SpreadsheetRowKind kind = SpreadsheetRowKind::kBody;
  std::vector<SpreadsheetCell> cells;  // in column order, never overlapping
};

struct ReportSheet {
  std::vector<int> widths;  // of the columns, design units (half-points)
  std::vector<SpreadsheetRow> rows;
  int frozen_rows = 0;  // the caption and heading rows at the top
};

class ReportSheetBuilder final : public BandObserver {
 public:
  void BandPrinted(Band band, std::vector<BandCell> cells) override;
  // The sheet of every band seen so far.
  ReportSheet Build() const;

 private:
  enum class Kind : uint8_t { kTitle, kHeadings, kBody };
  struct SeenBand {
    Kind kind = Kind::kBody;
    std::vector<BandCell> cells;
  };
  std::vector<SeenBand> bands_;
  std::string last_headings_;
};

}  // namespace tavrel::reports
