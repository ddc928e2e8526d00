// BandCells: what a band printed, item by item, for a reader that wants the
// report's rows rather than its pages (the spreadsheet export). The band
// engine hands each printed band to a BandObserver as it goes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "reports/ReportOutput.h"

namespace tavrel::reports {

enum class Band : uint8_t;

// One printed item: its place in the band in design units, the text it
// printed and, for a figure, the number behind that text.
struct BandCell {
  int x = 0, y = 0, w = 0, h = 0;
  std::string text;  // code page 949, as printed
  // The unrounded value of a figure (an amount, a quantity, a variable);
  // nothing for a text. The printed text shows how it was rounded.
  std::optional<double> number;
  std::string pattern;  // the form's number pattern of a figure ("#,##0")
  bool boxed = false;   // drawn with edges, so a cell of the table
  bool bold = false;
  Justify justify = Justify::kCenter;
};

class BandObserver {
 public:
  virtual ~BandObserver() = default;
  // A band printed with its contents (neither empty fill rows nor the
  // footer come here); `cells` in the order of the form's items.
  virtual void BandPrinted(Band band, std::vector<BandCell> cells) = 0;
};

}  // namespace tavrel::reports
