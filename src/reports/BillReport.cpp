// BillReport: the order of a complete print is the order of the category
// codes — the top-level sheet first, then each parent's sheet before its
// sub-categories, each category with items as a bill block. A sheet with no
// rows (a category with neither items nor sub-categories) prints nothing,
// not even the page it would have started.
#include "reports/BillReport.h"

#include "data/NumberRules.h"
#include "data/TextRules.h"
#include "reports/FormVariables.h"
#include "reports/OwnCursor.h"

namespace tavrel::reports {

namespace {

// Values of data::ItemCodeClass: class 2 rows lose their quantity in the blank version when asked,
// and class 7 rows count zero in G-COUNT.
constexpr int kLabourClass = 2;
constexpr int kSubtotalClass = 7;
constexpr int kCodeWidth = 12;  // Ekog10 and Emst10 CODE

// Seek keys are blank-padded to the stored width: "A01" becomes "A01" followed by nine blanks; a
// longer code is left as it is.
std::string Padded(const std::string& code) {
  std::string key = code;
  if (key.size() < kCodeWidth) key.append(kCodeWidth - key.size(), ' ');
  return key;
}

}  // namespace

// The bill's own priced choice overrides the sheet options' one; pages run on from block to block
// unless each block is printed on its own pages.
CategoryReport::SheetRules BillReport::Rules() const {
  SheetRules rules;
  rules.options = options.sheet;
  rules.options.priced = options.priced;
  rules.bill = true;
  rules.continuous = !options.separate;
  return rules;
}

// With all, the codes follow the category list's order; otherwise they follow the order of the
// chosen set. The bill form (slot 1) is prepared first.
Status BillReport::BeforePrint(ReportFrame& frame) {
  TAVREL_RETURN_IF_ERROR(LoadCategories());
  codes_.clear();
  if (options.all) {
    for (const CategoryRow& row : categories().rows()) codes_.push_back(row.code);
  } else {
    codes_.assign(options.chosen.begin(), options.chosen.end());
  }
  return PrepareSlot(frame, 1);
}

// The gauge steps once per code, unknown codes included; only the first code found can bring the
// top-level sheet, and only when every category and summary sheets are asked for.
Status BillReport::Print(ReportFrame& frame) {
  data::ProgressTarget& gauge = frame.Gauge();
  gauge.SetMaximum(static_cast<int>(codes_.size()));
  gauge.SetPosition(0);
  after_sheet_ = false;
  item_row_ready_ = false;
  bool first = true;
  for (const std::string& code : codes_) {
    gauge.Step();
    int category = categories().Find(code);
    if (category < 0) continue;
    TAVREL_RETURN_IF_ERROR(PositionCategory(category));
    bool top_sheet = first && options.all && options.summary_sheets;
    first = false;
    if (!HasItems(category)) {
      if (!options.summary_sheets) continue;
      if (top_sheet) TAVREL_RETURN_IF_ERROR(PrintSummarySheet(frame, -1));
      TAVREL_RETURN_IF_ERROR(PrintSummarySheet(frame, category));
      continue;
    }
    if (top_sheet) TAVREL_RETURN_IF_ERROR(PrintSummarySheet(frame, -1));
    TAVREL_RETURN_IF_ERROR(PrintBillBlock(frame, category));
  }
  // A sheet closes its own last page.
  if (after_sheet_ || options.separate) return Status::Ok();
  // Continuous printing ends by filling the last bill page with empty joined rows.
  return Fill(frame, Band::kDj, false, Rules());
}

// A failed seek counts as no items.
bool BillReport::HasItems(int category) {
  auto found = items_->Seek(Padded(categories()[static_cast<size_t>(category)].code));
  return found.ok() && *found;
}

// The sheet holds either the top-level categories, those as long as the first code, or the direct
// children of `category`, those as long as its first child's code within its subtree. Outside all
// mode, only the chosen children are kept.
Status BillReport::BuildSheet(int category) {
  item_row_ready_ = false;
  TAVREL_RETURN_IF_ERROR(ClearSheet());
  const CategoryList& list = categories();
  if (list.size() == 0) return Status::Ok();
  if (category < 0) {
    size_t level = list[0].code.size();
    for (size_t at = 0; at < list.size(); ++at) {
      if (list[at].code.size() == level) TAVREL_RETURN_IF_ERROR(AppendSheetRow(static_cast<int>(at), true));
    }
  } else {
    size_t parent = static_cast<size_t>(category);
    size_t end = list.SubtreeEnd(parent);
    if (parent + 1 >= end) return Status::Ok();
    size_t child_length = list[parent + 1].code.size();
    for (size_t at = parent + 1; at < end; ++at) {
      const CategoryRow& row = list[at];
      if (row.code.size() != child_length) continue;
      if (!options.all && !options.chosen.count(row.code)) continue;
      TAVREL_RETURN_IF_ERROR(AppendSheetRow(static_cast<int>(at), true));
    }
  }
  if (options.sheet.division_rows) TAVREL_RETURN_IF_ERROR(AddDivisionRows(options.priced));
  return Status::Ok();
}

// An empty sheet returns before any page is started. Otherwise the sheet starts a page in one of
// three ways: after another sheet, after an open bill page filled in continuous mode, or with a
// title still pending. It then prints with the sheet form (slot 2) and its title.
Status BillReport::PrintSummarySheet(ReportFrame& frame, int category) {
  TAVREL_RETURN_IF_ERROR(BuildSheet(category));
  if (sheet_.empty()) return Status::Ok();
  if (after_sheet_) {
    TAVREL_RETURN_IF_ERROR(LeaveSheet(frame));
  } else if (!frame.header_pending) {
    // A bill page runs on to its foot, as every other page does, and ends
    // with the footer of the form that printed it.
    if (!options.separate) TAVREL_RETURN_IF_ERROR(Fill(frame, Band::kDj, false, Rules()));
    frame.job().SetHeaderAssigned(false);
    TAVREL_RETURN_IF_ERROR(frame.job().NewPage());
  } else {
    frame.job().SetHeaderAssigned(false);
  }
  frame.loader().UseSlot(2);
  frame.header_pending = true;
  TAVREL_RETURN_IF_ERROR(PrintSheet(frame, Rules()));
  after_sheet_ = true;
  return Status::Ok();
}

// Ends the sheet's page and goes back to the bill form, whose title prints again before the next
// block.
Status BillReport::LeaveSheet(ReportFrame& frame) {
  after_sheet_ = false;
  frame.job().SetHeaderAssigned(false);
  TAVREL_RETURN_IF_ERROR(frame.job().NewPage());
  frame.loader().UseSlot(1);
  frame.header_pending = true;
  return Status::Ok();
}

// The SH sums start again for each block. In separate mode a new page is started unless a title
// has just printed, so a title page is not left bare; the fill keeps room for the total, and when
// the total still does not fit, a second fill runs to the page's end.
Status BillReport::PrintBillBlock(ReportFrame& frame, int category) {
  if (after_sheet_) TAVREL_RETURN_IF_ERROR(LeaveSheet(frame));
  BandEngine& engine = frame.engine();
  if (frame.header_pending) {
    TAVREL_RETURN_IF_ERROR(PrepareSlot(frame, 1));
    TAVREL_RETURN_IF_ERROR(frame.PrintFirstTitle());
  }
  ResetAccumulators(engine.form(), "SH");
  if (options.separate && !engine.layout().header_just_printed) TAVREL_RETURN_IF_ERROR(frame.job().NewPage());
  engine.layout().header_just_printed = false;
  if (engine.form().HasSt()) TAVREL_RETURN_IF_ERROR(engine.PrintBand(Band::kSt));
  TAVREL_RETURN_IF_ERROR(engine.PrintMainRow(false));
  if (engine.form().has_joined) TAVREL_RETURN_IF_ERROR(PrintItems(frame, category));
  SheetRules rules = Rules();
  if (options.separate) {
    TAVREL_RETURN_IF_ERROR(Fill(frame, Band::kDj, true, rules));
    if (engine.layout().total_does_not_fit) TAVREL_RETURN_IF_ERROR(Fill(frame, Band::kDj, false, rules));
  }
  return PrintTotalWithBreak(frame, Band::kDj, rules);
}

Status BillReport::PrintItems(ReportFrame& frame, int category) {
  BandEngine& engine = frame.engine();
  engine.layout().continuation = false;
  const std::string& code = categories()[static_cast<size_t>(category)].code;
  // Items are read in CODE order from the category's first one until CODE changes, the table ends
  // or no record is current; an item marked "<" is followed by a subtotal band.
  auto found = items_->Seek(Padded(code));
  if (!found.ok()) return found.status();
  const int code_field = items_->FindField("CODE");
  const int mark_field = items_->FindField("SOGEMARK");
  while (*found && items_->RecNo() != 0 && !items_->Eof() &&
         TrimEnd(items_->GetTextView(code_field)) == code) {
    TAVREL_RETURN_IF_ERROR(WriteItemAmounts());
    TAVREL_RETURN_IF_ERROR(engine.PrintJoinedRow());
    engine.TakeJoinedHeight();
    if (TrimEnd(items_->GetTextView(mark_field)) == "<") TAVREL_RETURN_IF_ERROR(engine.PrintBand(Band::kSh));
    TAVREL_RETURN_IF_ERROR(items_->Next());
  }
  return Status::Ok();
}

// Every item shares one block row: the first item clears the sheet and appends it, and later items
// only edit it. With quantity 3, CST 1200, LABOR 500 and EXPEN 0, HAPDAN is 1700, the amounts are
// 3600, 1500 and 0, and HAPKUM is 5100, the sum of the three amounts worked out one by one.
Status BillReport::WriteItemAmounts() {
  xbase::Table& row = block().table();
  if (!item_row_ready_) {
    TAVREL_RETURN_IF_ERROR(ClearSheet());
    TAVREL_RETURN_IF_ERROR(block().AppendRow());
    TAVREL_RETURN_IF_ERROR(row.Post());
    item_row_ready_ = true;
  }
  data::Extended quantity = data::TextToFloat(items_->GetTextView("QUAN"));
  double unit[3] = {items_->GetFloat("CST"), items_->GetFloat("LABOR"), items_->GetFloat("EXPEN")};
  bool supplied = !TrimEnd(items_->GetTextView("JIGUPJAJE")).empty();
  // Supplied material and the blank version print every price and amount as 0.
  if (supplied || !options.priced) unit[0] = unit[1] = unit[2] = 0;
  double values[8];
  for (int k = 0; k < 3; ++k) {
    values[k] = unit[k];
    values[4 + k] = static_cast<double>(data::Truncate(unit[k] * quantity));
  }
  values[3] = unit[0] + unit[1] + unit[2];
  values[7] = values[4] + values[5] + values[6];
  static constexpr const char* kColumns[8] = {"CSTDAN", "LABORDAN", "EXPENDAN", "HAPDAN",
                                              "CSTKUM", "LABORKUM", "EXPENKUM", "HAPKUM"};
  TAVREL_RETURN_IF_ERROR(row.Edit());
  for (int k = 0; k < 8; ++k) {
    Status status = row.SetFloat(kColumns[k], values[k]);
    // A failed column cancels the edit so the row does not stay in edit mode.
    if (!status.ok()) {
      row.Cancel();
      return status;
    }
  }
  return row.Post();
}

// Each rule overrides the ones before it: the item's remark, then its code for classes 4 and 5,
// then its supplied material mark, then the input class remark, and last a blank.
std::string BillReport::RemarkField() const {
  std::string code = TrimEnd(items_->GetTextView("CODE1"));
  std::string remark = TrimEnd(items_->GetTextView("REMARK"));
  int code_class = data::ItemCodeClass(code);
  if (options.remark_code && (code_class == 4 || code_class == 5)) remark = code;
  std::string supplied = TrimEnd(items_->GetTextView("JIGUPJAJE"));
  if (!supplied.empty()) remark = supplied;
  if (options.input_class) remark = items_->GetText("DEF_REMARK");
  if (options.remark_blank) remark.clear();
  return remark;
}

Result<ComputedField> BillReport::Computed(std::string_view name) {
  if (name == "G-NAME") return ComputedField::Text(NameField(current()));
  if (name == "G-CODENAME") {
    // A sheet row without a category prints its own name.
    if (sheet_row_ >= 0 && sheet_[static_cast<size_t>(sheet_row_)].category < 0) {
      return ComputedField::Text(sheet_[static_cast<size_t>(sheet_row_)].name);
    }
    return ComputedField::Text(CodeNameField(current()));
  }
  // Item fields print empty when the item table is missing or no record is current.
  if (!items_ || items_->RecNo() == 0) return ComputedField::Text({});
  int code_class = data::ItemCodeClass(items_->GetTextView("CODE1"));
  if (name == "G-QUAN") {
    if (!options.priced && options.labor_quan_blank && code_class == kLabourClass) return ComputedField::Text({});
    return ComputedField::Text(TrimEnd(items_->GetTextView("QUAN")));
  }
  if (name == "G-CST" || name == "G-LABOR" || name == "G-EXPEN") {
    if (!options.priced || !TrimEnd(items_->GetTextView("JIGUPJAJE")).empty()) return ComputedField::Text({});
    // The column is the field name without its "G-": "G-CST" reads CST.
    return ComputedField::Amount(items_->GetFloat(name.substr(2)));
  }
  if (name == "G-REMARK") {
    // The input class mark is printed whole, every other remark by its cut.
    std::string remark = RemarkField();
    return options.input_class ? ComputedField::WholeText(std::move(remark)) : ComputedField::Text(std::move(remark));
  }
  // Whether the row counts toward the subtotals and totals: a subtotal item
  // prints the rows above it and is not counted again.
  if (name == "G-COUNT") return ComputedField::Amount(code_class == kSubtotalClass ? 0 : 1);
  // Any other name prints empty text.
  return ComputedField::Text({});
}

}  // namespace tavrel::reports
