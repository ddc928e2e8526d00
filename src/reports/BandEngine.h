// BandEngine: prints the bands of the loaded print form one below the
// other — it keeps the running heights of the page, breaks pages before a
// band that would not fit above the footer, fills the rest of a page with
// empty rows, and prints each item: its text, value or data field, its box
// edges and the items attached to it.
//
// Design units are half-points; the engine converts to points only when it
// talks to the output. A band's top is the top margin plus the running
// heights of the bands above it on the page.
#pragma once

#include <array>
#include <string>

#include "reports/FormLoader.h"
#include "reports/PrintForm.h"
#include "reports/ReportData.h"
#include "reports/ReportOutput.h"
#include "xbase/Result.h"

namespace tavrel::reports {

enum class Band : uint8_t { kMt, kSt, kDm, kDj, kSh, kGh, kFo };

// The layout state of the page being printed, in design units.
struct PageLayout {
  Band band = Band::kMt;  // the band printed last
  int mt = 0, st = 0, dm = 0, dj = 0, sh = 0, gh = 0;
  bool continuation = false;   // a joined row has been printed under the main row
  bool print_contents = true;  // off while a page is filled with empty rows
  bool reserve_total = false;  // a fill leaves room for the total
  bool filling = false;
  bool total_does_not_fit = false;
  bool header_just_printed = false;
};

// How a fill starts when the page is already full. Most reports start a new
// page and test with the band printed last; the bill of quantities returns
// in continuous mode and tests with the band it fills.
struct FillRule {
  bool return_when_full = false;
  bool test_filled_band = false;
};

class BandEngine {
 public:
  // `loader` and `data` must outlive the engine.
  BandEngine(FormLoader& loader, ReportData& data) : loader_(loader), data_(data) {}

  // The output the bands go to for a print run (null between runs).
  void SetOutput(ReportOutput* output) { output_ = output; }
  // Prepares the current slot's form for printing (its items loaded anew,
  // its setup read) and starts the page state over. False when the form
  // could not be loaded (reported).
  bool Prepare();
  // The page title at the top of every page: the running heights start
  // again and the MT items print.
  Status PrintPageTitle();
  // The footer items, where the page's bands end.
  Status PrintPageFooter();

  // An ST, SH or GH band (a new page first when it does not fit). After SH
  // and GH the accumulators of their items start again.
  Status PrintBand(Band band);
  // One main row (DM); `refresh` asks for the form variables to be worked
  // out first. Joined rows then start at the top of this row.
  Status PrintMainRow(bool refresh);
  // One joined row (DJ) below the main row or the joined row before it.
  Status PrintJoinedRow();
  // The main row's height takes in the joined rows printed under it.
  void TakeJoinedHeight();
  // Fills the rest of the page with empty DM or DJ rows (only for forms
  // that ask for it), leaving room for the total when `reserve_total`.
  Status FillPage(Band band, bool reserve_total, FillRule rule = {});
  // Whether `band` no longer fits above the footer.
  bool PageFull(Band band);

  // The text of data field item `item`: what it prints (display) or what a
  // variable reads (raw).
  Result<std::string> FieldText(const reports::PrintItem& item, bool raw);

  PageLayout& layout() { return layout_; }
  const FormSetup& setup() const { return setups_[Slot()]; }
  PrintForm& form() { return loader_.form(); }
  FormLoader& loader() { return loader_; }

 private:
  size_t Slot() const { return static_cast<size_t>(loader_.slot() - 1); }
  int Origin(Band band) const;
  Status NewPage();
  // Prints every item of `items` in `band`; the height they take, counting
  // only items not skipped, less `lift` (the joined row's top for
  // continued joined rows).
  Result<int> PrintItems(const std::vector<int>& items, Band band, int lift);
  // Prints one item at design position `y`; true when it was skipped.
  Result<bool> PrintOneItem(const reports::PrintItem& item, Band band, int y);
  void PlaceItem(const reports::PrintItem& item, int y, int top);
  Status PrintContents(const reports::PrintItem& item, bool& skip);
  void DrawEdges(const reports::PrintItem& item, int y, int top);
  void PrintAttached(const reports::PrintItem& host, int y, int top);
  // Works out the form variables; fails with a computed field that could
  // not be read.
  Status RefreshVariables();

  FormLoader& loader_;
  ReportData& data_;
  ReportOutput* output_ = nullptr;
  std::array<FormSetup, 2> setups_;
  PageLayout layout_;
  Status refresh_error_;
};

}  // namespace tavrel::reports
