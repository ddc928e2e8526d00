// CategoryReport: the summary sheet is kept twice — in memory, where the
// report walks it, and in the block table, where the print form reads the
// row being printed. Rows are appended in order to an emptied table, so row
// i is record i + 1.
#include "reports/CategoryReport.h"

#include <algorithm>
#include <optional>

#include "data/NumberRules.h"
#include "reports/OwnCursor.h"

namespace tavrel::reports {

namespace {

// Indexes 0 to 7 of every amounts array map to these columns in this order; indexes 4 to 6 are the
// three amounts and 7 is their sum.
constexpr const char* kAmountColumns[8] = {"CSTDAN", "LABORDAN", "EXPENDAN", "HAPDAN",
                                           "CSTKUM", "LABORKUM", "EXPENKUM", "HAPKUM"};

}  // namespace

// Closing checks each cursor for null, so a report whose Open stopped early is destroyed without
// touching cursors it never opened.
CategoryReport::~CategoryReport() { Closing(); }

// The steps run in order and each failure returns at once; the block table comes last, so no
// temporary file is made for a report that does not open.
bool CategoryReport::Open(data::DataModuleTav10& module, bool with_items) {
  module_ = &module;
  categories_ = OpenOwnCursor(module, "EKOG10");
  if (!categories_) return false;
  if (with_items) {
    items_ = OpenOwnCursor(module, "EMST10");
    if (!items_) return false;
  }
  if (!divisions_.Load(module)) return false;
  return block_.Create(module);
}

void CategoryReport::Closing() {
  if (items_) items_->Close();
  if (categories_) categories_->Close();
  block_.Remove();
}

// Print forms find tables by these names; an item cursor that was never opened yields nullptr, as
// an unknown name does.
const xbase::Table* CategoryReport::TableNamed(std::string_view name) const {
  if (name == "EKOG10") return categories_.get();
  if (name == "EMST10") return items_.get();
  if (name == "ETMP24") return &block_.table();
  return nullptr;
}

Status CategoryReport::LoadCategories() {
  // current_ is reset because the category indexes are rebuilt by the reload.
  current_ = -1;
  if (!categories_) return Status::InvalidArgument("the categories are not open");
  return list_.Load(*categories_);
}

Status CategoryReport::PositionCategory(int index) {
  current_ = index;
  // The cursor moves by the record number stored at load rather than by a search on the code.
  return categories_->SetRecNo(list_[static_cast<size_t>(index)].record);
}

std::string CategoryReport::NameField(int category) const {
  // With project P and ancestors named X and Y, the text is "[ P ]  [ X Y ]"; the blank before "]"
  // comes from AncestorNames.
  std::string text = "[ " + module_->project().project_name + " ]";
  if (category < 0) return text;
  std::string ancestors = list_.AncestorNames(static_cast<size_t>(category));
  if (!ancestors.empty()) text += "  [ " + ancestors + "]";
  return text;
}

std::string CategoryReport::CodeNameField(int category) const {
  // A category of -1 (the top level) has no code segment or name.
  if (category < 0) return {};
  const CategoryRow& row = list_[static_cast<size_t>(category)];
  return std::string(list_.Segment(static_cast<size_t>(category))) + "  " + row.name;
}

Status CategoryReport::ClearSheet() {
  sheet_.clear();
  sheet_row_ = -1;
  block_.Restart();
  return Status::Ok();
}

Status CategoryReport::AppendSheetRow(int index, bool divisions_only) {
  const CategoryRow& category = list_[static_cast<size_t>(index)];
  SheetRow row;
  row.code = category.code;
  row.name = category.name;
  row.su = WholeSetCount(category.su);
  row.subtot = category.subtot;
  // With divisions_only, a GUBUN other than 1 to 9 is dropped, so only division marks reach the
  // bill's sheet; the summary keeps any GUBUN.
  row.gubun = !divisions_only || IsDivisionMark(category.gubun) ? category.gubun : std::string();
  row.category = index;
  xbase::Table& table = block_.table();
  // Rows are only appended after ClearSheet, so sheet row i is block record i + 1, as PrintSheet
  // assumes.
  TAVREL_RETURN_IF_ERROR(block_.AppendRow());
  TAVREL_RETURN_IF_ERROR(table.SetText("CODE", row.code));
  TAVREL_RETURN_IF_ERROR(table.SetText("NAME", row.name));
  TAVREL_RETURN_IF_ERROR(table.SetFloat("SU", static_cast<double>(row.su)));
  TAVREL_RETURN_IF_ERROR(table.SetText("SUBTOT", row.subtot));
  TAVREL_RETURN_IF_ERROR(table.SetText("GUBUN", row.gubun));
  TAVREL_RETURN_IF_ERROR(table.Post());
  sheet_.push_back(std::move(row));
  return Status::Ok();
}

Status CategoryReport::AddDivisionRows(bool priced) {
  // A division number that already appears as a row's GUBUN gets no extra division row.
  bool taken[10] = {};
  for (const SheetRow& row : sheet_) {
    if (IsDivisionMark(row.gubun)) taken[row.gubun[0] - '0'] = true;
  }
  // Each division-marked category under a row, times its own set count and
  // those of the categories between it and the row (the row's included).
  long double sums[10][3] = {};
  // Example: sheet row A with SU 2 contains A01, marked "3", with SU 3 and CST 100. Its factor is
  // 3 × 2 = 6, so division 3's first sum grows by 600. If the row itself is marked, the factor is
  // just its own set count.
  for (const SheetRow& row : sheet_) {
    if (row.category < 0) continue;
    size_t end = list_.SubtreeEnd(static_cast<size_t>(row.category));
    for (size_t at = static_cast<size_t>(row.category); at < end; ++at) {
      const CategoryRow& marked = list_[at];
      if (!IsDivisionMark(marked.gubun)) continue;
      long double factor = static_cast<long double>(WholeSetCount(marked.su));
      for (int up = marked.parent; up >= 0 && list_[static_cast<size_t>(up)].code.size() >= row.code.size();
           up = list_[static_cast<size_t>(up)].parent) {
        factor *= static_cast<long double>(WholeSetCount(list_[static_cast<size_t>(up)].su));
      }
      long double* sum = sums[marked.gubun[0] - '0'];
      sum[0] += marked.cst * factor;
      sum[1] += marked.labor * factor;
      sum[2] += marked.expen * factor;
    }
  }
  for (char digit = '1'; digit <= '9'; ++digit) {
    const long double* sum = sums[digit - '0'];
    const std::optional<std::string>& name = divisions_.Name(digit);
    // A division is skipped when it is already a row, has no name, or its three sums add to 0.
    if (taken[digit - '0'] || !name || sum[0] + sum[1] + sum[2] == 0) continue;
    SheetRow row;
    row.name = *name;
    // A division row counts one set, has GUBUN "0" and no category; unpriced, all its amounts stay
    // 0.
    row.su = 1;
    row.gubun = "0";
    if (priced) {
      for (int k = 0; k < 3; ++k) row.amounts[4 + k] = static_cast<double>(sum[k]);
      row.amounts[7] = static_cast<double>(sum[0] + sum[1] + sum[2]);
    }
    xbase::Table& table = block_.table();
    TAVREL_RETURN_IF_ERROR(block_.AppendRow());
    TAVREL_RETURN_IF_ERROR(table.SetText("NAME", row.name));
    TAVREL_RETURN_IF_ERROR(table.SetFloat("SU", 1));
    TAVREL_RETURN_IF_ERROR(table.SetText("GUBUN", row.gubun));
    // All eight columns are written, so the unit-price columns of a division row are 0.
    for (int k = 0; k < 8; ++k) TAVREL_RETURN_IF_ERROR(table.SetFloat(kAmountColumns[k], row.amounts[k]));
    TAVREL_RETURN_IF_ERROR(table.Post());
    sheet_.push_back(std::move(row));
  }
  return Status::Ok();
}

// Example: with SU 3 and unit prices 100, 50 and 0, the amount columns get Truncate of 300, 150
// and 0, and HAPKUM gets their sum. Unpriced rows get all zeros.
Status CategoryReport::FillRowAmounts(SheetRow& row, bool priced) {
  double amounts[8] = {};
  if (priced && row.category >= 0) {
    const CategoryRow& category = list_[static_cast<size_t>(row.category)];
    const data::Extended su = static_cast<data::Extended>(row.su);
    const double unit[3] = {category.cst, category.labor, category.expen};
    for (int k = 0; k < 3; ++k) amounts[4 + k] = static_cast<double>(data::Truncate(unit[k] * su));
    amounts[7] = amounts[4] + amounts[5] + amounts[6];
    // Unit prices are filled only when the set count is not 1; a count of 1 leaves columns 0 to 3
    // at 0.
    if (row.su != 1) {
      for (int k = 0; k < 3; ++k) amounts[k] = unit[k];
      amounts[3] = unit[0] + unit[1] + unit[2];
    }
  }
  std::copy(std::begin(amounts), std::end(amounts), row.amounts);
  return WriteAmounts(amounts);
}

Status CategoryReport::WriteAmounts(const double (&amounts)[8]) {
  xbase::Table& table = block_.table();
  // This edits the record under the block cursor, which the caller must have placed. A failed
  // field cancels the edit, so the record is not left in the edit state.
  TAVREL_RETURN_IF_ERROR(table.Edit());
  for (int k = 0; k < 8; ++k) {
    Status status = table.SetFloat(kAmountColumns[k], amounts[k]);
    if (!status.ok()) {
      table.Cancel();
      return status;
    }
  }
  return table.Post();
}

Status CategoryReport::PrepareSlot(ReportFrame& frame, int slot) {
  // The slot is chosen before the form is prepared; the page orientation changes only when the
  // paper type yields one.
  frame.loader().UseSlot(slot);
  TAVREL_RETURN_IF_ERROR(frame.PrepareForm());
  if (std::optional<PaperOrientation> orientation = OrientationOf(frame.loader().Setup().paper_type)) {
    frame.job().SetOrientation(*orientation);
  }
  return Status::Ok();
}

Status CategoryReport::Fill(ReportFrame& frame, Band band, bool reserve_total, const SheetRules& rules) {
  BandEngine& engine = frame.engine();
  // The flag is reset before every fill, so it reports only this fill.
  engine.layout().total_does_not_fit = false;
  FillRule rule;
  // Only the bill passes a fill rule; the summary fills with FillRule's defaults.
  if (rules.bill) rule = FillRule{rules.continuous, true};
  return engine.FillPage(band, reserve_total, rule);
}

Status CategoryReport::PrintTotalWithBreak(ReportFrame& frame, Band fill_band, const SheetRules& rules) {
  BandEngine& engine = frame.engine();
  engine.layout().band = Band::kGh;
  // When GH does not fit, continuous printing fills the page (again without reserving room if the
  // total still does not fit) and then starts a new page. Separate printing starts the new page
  // first and fills it, reserving room, so the total lands at its foot.
  if (engine.PageFull(Band::kGh)) {
    if (rules.continuous) {
      TAVREL_RETURN_IF_ERROR(Fill(frame, fill_band, true, rules));
      if (engine.layout().total_does_not_fit) TAVREL_RETURN_IF_ERROR(Fill(frame, fill_band, false, rules));
      TAVREL_RETURN_IF_ERROR(frame.job().NewPage());
    } else {
      TAVREL_RETURN_IF_ERROR(frame.job().NewPage());
      TAVREL_RETURN_IF_ERROR(Fill(frame, fill_band, true, rules));
    }
  }
  return engine.PrintBand(Band::kGh);
}

Status CategoryReport::CloseWithTotal(ReportFrame& frame, Band fill_band, const SheetRules& rules) {
  BandEngine& engine = frame.engine();
  TAVREL_RETURN_IF_ERROR(Fill(frame, fill_band, true, rules));
  // The summary prints its total right after the fill, with no page-break check.
  if (!rules.bill) return engine.PrintBand(Band::kGh);
  // When the reserving fill leaves no room for the total, a second fill runs without reserving it.
  if (engine.layout().total_does_not_fit) TAVREL_RETURN_IF_ERROR(Fill(frame, fill_band, false, rules));
  return PrintTotalWithBreak(frame, fill_band, rules);
}

Status CategoryReport::PrintSheet(ReportFrame& frame, const SheetRules& rules) {
  BandEngine& engine = frame.engine();
  xbase::Table& block = block_.table();
  bool closed_early = false;
  if (rules.gauge_rows) {
    frame.Gauge().SetMaximum(static_cast<int>(sheet_.size()));
    frame.Gauge().SetPosition(0);
  }
  for (size_t i = 0; i < sheet_.size(); ++i) {
    SheetRow& row = sheet_[i];
    if (rules.gauge_rows) frame.Gauge().Step();
    // Row i was the (i + 1)th record appended after ClearSheet, so the form reads this row's
    // columns there.
    TAVREL_RETURN_IF_ERROR(block.SetRecNo(static_cast<uint32_t>(i + 1)));
    // A row with a category puts the EKOG10 cursor on it and writes its amounts; division rows
    // keep the amounts AddDivisionRows wrote.
    if (row.category >= 0) {
      TAVREL_RETURN_IF_ERROR(PositionCategory(row.category));
      TAVREL_RETURN_IF_ERROR(FillRowAmounts(row, rules.options.priced));
    }
    if (frame.header_pending) {
      // The bill switches to slot 2 before each first title.
      if (rules.bill) TAVREL_RETURN_IF_ERROR(PrepareSlot(frame, 2));
      TAVREL_RETURN_IF_ERROR(frame.PrintFirstTitle());
    }
    // With page_skip, the first row that has a GUBUN closes the rows printed so far with their
    // total, and this happens only once. sheet_row_ is -1 during that close, so computed fields
    // see no row.
    if (!row.gubun.empty() && rules.options.page_skip && !closed_early) {
      closed_early = true;
      sheet_row_ = -1;
      TAVREL_RETURN_IF_ERROR(CloseWithTotal(frame, Band::kDm, rules));
    }
    sheet_row_ = static_cast<int>(i);
    const std::string& own = row.category >= 0 ? list_[static_cast<size_t>(row.category)].gubun : std::string();
    // In the bill only a division mark on the row's own category counts, while in the summary any
    // GUBUN does. The flag passed is true for unmarked rows, and also for marked ones when
    // total_sum is set.
    bool marked = !row.gubun.empty() || (rules.bill ? IsDivisionMark(own) : !own.empty());
    if (engine.form().HasSt()) TAVREL_RETURN_IF_ERROR(engine.PrintBand(Band::kSt));
    TAVREL_RETURN_IF_ERROR(engine.PrintMainRow(!marked || rules.options.total_sum));
    if (row.subtot == "<") TAVREL_RETURN_IF_ERROR(engine.PrintBand(Band::kSh));
  }
  sheet_row_ = -1;
  // After an early close, the remaining rows get only a fill and no second total.
  if (closed_early) return Fill(frame, Band::kDm, false, rules);
  return CloseWithTotal(frame, Band::kDm, rules);
}

}  // namespace tavrel::reports
