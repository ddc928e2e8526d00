// AnalysisReports: a component's amounts are worked out as the analysis
// computation works them out (the project's rounding, the lowest price where
// the bid price is 0), so that the rows printed add up to what the analysis
// holds; its total is the analysis's own prices.
#include "reports/AnalysisReports.h"

#include "calc/PriceSet.h"
#include "data/NumberRules.h"
#include "data/TableWalk.h"
#include "data/TextRules.h"
#include "reports/FormVariables.h"
#include "reports/OwnCursor.h"

namespace tavrel::reports {

namespace {

// Classes as returned by data::ItemCodeClass: class 2 rows can have their quantities blanked,
// class 7 rows are left out of G-COUNT.
constexpr int kLabourClass = 2;
constexpr int kSubtotalClass = 7;
// The analysis code is padded with blanks to 11 characters before the component Seek, so "A01" is
// sought as "A01" followed by eight blanks.
constexpr size_t kAnalysisCodeWidth = 11;

// With no module the field reads "[  ]".
std::string ProjectNameField(const data::DataModuleTav10* module) {
  return "[ " + (module ? module->project().project_name : std::string()) + " ]";
}

// The rows of a report that has no total: the page is filled to its foot,
// but a page that is full already stays the last one.
constexpr FillRule kLastFill{true, false};

Result<uint32_t> CountRecords(xbase::Table& table) { return table.VisibleRecordCount(); }

}  // namespace

// --- The list --------------------------------------------------------------------

bool AnalysisListReport::Open(data::DataModuleTav10& module) {
  module_ = &module;
  // Print uses analyses_ without a check, so it needs this Open to have returned true.
  analyses_ = OpenOwnCursor(module, "ECOD30");
  return analyses_ != nullptr;
}

void AnalysisListReport::Closing() {
  if (analyses_) analyses_->Close();
}

const xbase::Table* AnalysisListReport::TableNamed(std::string_view name) const {
  return name == "ECOD30" ? analyses_.get() : nullptr;
}

Result<ComputedField> AnalysisListReport::Computed(std::string_view name) {
  if (name == "G-GUBUN") return ComputedField::WholeText(data::Cp949Text("공 사 명"));
  if (name == "G-NAME") return ComputedField::Text(ProjectNameField(module_));
  // The field name without "G-" and with "1" appended names the column: G-LABOR reads LABOR1.
  // Unpriced output, or no current record, prints 0.
  if (name == "G-CST" || name == "G-LABOR" || name == "G-EXPEN") {
    if (!choice.priced || !analyses_ || analyses_->RecNo() == 0) return ComputedField::Amount(0);
    return ComputedField::Amount(analyses_->GetFloat(std::string(name.substr(2)) + "1"));
  }
  return ComputedField::Text({});
}

Status AnalysisListReport::Print(ReportFrame& frame) {
  BandEngine& engine = frame.engine();
  data::ProgressTarget& gauge = frame.Gauge();
  auto count = CountRecords(*analyses_);
  gauge.SetMaximum(count.ok() ? static_cast<int>(*count) : 0);
  gauge.SetPosition(0);
  const int code = analyses_->FindField("CODE");
  Status walked = data::ForEachRecord(*analyses_, [&]() -> Status {
    gauge.Step();
    // Records outside the choice still step the gauge, so it reaches its maximum.
    if (!choice.Prints(TrimEnd(analyses_->GetTextView(code)))) return Status::Ok();
    // The title is printed before the first row that passes the choice, not before the walk.
    if (frame.header_pending) TAVREL_RETURN_IF_ERROR(frame.PrintFirstTitle());
    if (engine.form().HasSt()) TAVREL_RETURN_IF_ERROR(engine.PrintBand(Band::kSt));
    return engine.PrintMainRow(true);
  });
  TAVREL_RETURN_IF_ERROR(walked);
  return engine.FillPage(Band::kDm, false, kLastFill);
}

// --- The analyses in full ---------------------------------------------------------

bool AnalysisDetailReport::Open(data::DataModuleTav10& module) {
  module_ = &module;
  analyses_ = OpenOwnCursor(module, "ECOD30");
  if (!analyses_) return false;
  // A failed analyses cursor returns before the component cursor is tried; both must open.
  components_ = OpenOwnCursor(module, "ECOD40");
  return components_ != nullptr;
}

void AnalysisDetailReport::Closing() {
  if (components_) components_->Close();
  if (analyses_) analyses_->Close();
}

const xbase::Table* AnalysisDetailReport::TableNamed(std::string_view name) const {
  if (name == "ECOD30") return analyses_.get();
  if (name == "ECOD40") return components_.get();
  return nullptr;
}

Status AnalysisDetailReport::Print(ReportFrame& frame) {
  data::ProgressTarget& gauge = frame.Gauge();
  auto count = CountRecords(*analyses_);
  gauge.SetMaximum(count.ok() ? static_cast<int>(*count) : 0);
  gauge.SetPosition(0);
  const int code = analyses_->FindField("CODE");
  // Cleared so that OnComponent matches nothing until a record is reached; afterwards it holds the
  // current analysis's trimmed code.
  analysis_code_.clear();
  Status walked = data::ForEachRecord(*analyses_, [&]() -> Status {
    gauge.Step();
    analysis_code_ = TrimEnd(analyses_->GetTextView(code));
    if (!choice.Prints(analysis_code_)) return Status::Ok();
    return PrintAnalysis(frame);
  });
  TAVREL_RETURN_IF_ERROR(walked);
  // With separate pages each analysis has filled its own page in PrintAnalysis; only the run-on
  // layout fills the last page here.
  if (options.separate) return Status::Ok();
  return frame.engine().FillPage(Band::kDj, false, kLastFill);
}

Status AnalysisDetailReport::PrintAnalysis(ReportFrame& frame) {
  BandEngine& engine = frame.engine();
  // The SH accumulators start again for every analysis.
  ResetAccumulators(engine.form(), "SH");
  if (frame.header_pending) TAVREL_RETURN_IF_ERROR(frame.PrintFirstTitle());
  // With separate pages each analysis begins a new page, except right after a header, where a page
  // break would leave that header alone on a page.
  if (options.separate && !engine.layout().header_just_printed) TAVREL_RETURN_IF_ERROR(frame.job().NewPage());
  engine.layout().header_just_printed = false;
  if (engine.form().HasSt()) TAVREL_RETURN_IF_ERROR(engine.PrintBand(Band::kSt));
  TAVREL_RETURN_IF_ERROR(engine.PrintMainRow(false));
  if (engine.form().has_joined) TAVREL_RETURN_IF_ERROR(PrintComponents(frame));
  if (options.separate) {
    // The flag is cleared so that it reflects only this fill; when the fill with true sets it, a
    // second fill with false follows.
    engine.layout().total_does_not_fit = false;
    TAVREL_RETURN_IF_ERROR(engine.FillPage(Band::kDj, true));
    if (engine.layout().total_does_not_fit) TAVREL_RETURN_IF_ERROR(engine.FillPage(Band::kDj, false));
  }
  return engine.PrintBand(Band::kGh);
}

Status AnalysisDetailReport::PrintComponents(ReportFrame& frame) {
  BandEngine& engine = frame.engine();
  engine.layout().continuation = false;
  std::string key = analysis_code_;
  if (key.size() < kAnalysisCodeWidth) key.append(kAnalysisCodeWidth - key.size(), ' ');
  // The loop walks forward from the sought key and stops at the first record with another CODE, so
  // a component is printed only if it lies next to the others of its analysis in key order.
  auto found = components_->Seek(key);
  if (!found.ok()) return found.status();
  const int mark = components_->FindField("SOGEMARK");
  while (*found && OnComponent()) {
    TAVREL_RETURN_IF_ERROR(engine.PrintJoinedRow());
    engine.TakeJoinedHeight();
    if (TrimEnd(components_->GetTextView(mark)) == "<") TAVREL_RETURN_IF_ERROR(engine.PrintBand(Band::kSh));
    TAVREL_RETURN_IF_ERROR(components_->Next());
  }
  return Status::Ok();
}

// False with no cursor, before the first record, at end of file, with no analysis code set, or
// once CODE differs from the current analysis.
bool AnalysisDetailReport::OnComponent() const {
  return components_ && components_->RecNo() != 0 && !components_->Eof() && !analysis_code_.empty() &&
         TrimEnd(components_->GetTextView("CODE")) == analysis_code_;
}

// Later options win: remark_blank over remark_own_code over remark_code. With only remark_code
// set, a class 4 or 5 component shows CODE1 instead of REMARK.
std::string AnalysisDetailReport::RemarkField() const {
  std::string code = TrimEnd(components_->GetTextView("CODE1"));
  std::string remark = TrimEnd(components_->GetTextView("REMARK"));
  int code_class = data::ItemCodeClass(code);
  if (options.remark_code && (code_class == 4 || code_class == 5)) remark = code;
  if (options.remark_own_code) remark = code;
  if (options.remark_blank) remark.clear();
  return remark;
}

Result<ComputedField> AnalysisDetailReport::ComponentField(std::string_view name) const {
  const xbase::Table& row = *components_;
  int code_class = data::ItemCodeClass(row.GetTextView("CODE1"));
  if (name == "G-QUAN" || name == "G-SQUAN") {
    // Quantities of class 2 components are blanked only for unpriced output with labor_quan_blank
    // set; G-QUAN reads QUAN and G-SQUAN reads SQUAN.
    if (!choice.priced && options.labor_quan_blank && code_class == kLabourClass) return ComputedField::Text({});
    return ComputedField::WholeText(TrimEnd(row.GetTextView(name.substr(2))));
  }
  if (name == "G-REMARK") return ComputedField::Text(RemarkField());
  if (name == "G-COUNT") {
    // A row counts as 1 only when GUB1 is blank and its class is not 7.
    bool counted = TrimEnd(row.GetTextView("GUB1")).empty() && code_class != kSubtotalClass;
    return ComputedField::Amount(counted ? 1 : 0);
  }
  // From here on, unpriced output gives 0 for any remaining name.
  if (!choice.priced) return ComputedField::Amount(0);
  const double unit[3] = {row.GetFloat("CST1"), row.GetFloat("LABOR1"), row.GetFloat("EXPEN1")};
  if (name == "G-CST") return ComputedField::Amount(unit[0]);
  if (name == "G-LABOR") return ComputedField::Amount(unit[1]);
  if (name == "G-EXPEN") return ComputedField::Amount(unit[2]);
  if (name == "G-HAPDAN") return ComputedField::Amount(unit[0] + unit[1] + unit[2]);
  // Only material[0], labour and expense[0] of the price set from calc::LineAmounts are printed,
  // each rounded by the project's rule for the QUAN read here.
  calc::PriceSet amounts = calc::LineAmounts(calc::ReadPrices(row, calc::PriceFields::Of(row)),
                                             data::TextToFloat(row.GetTextView("QUAN")), module_->project().rounding);
  if (name == "G-CSTAMT") return ComputedField::Amount(static_cast<double>(amounts.material[0]));
  if (name == "G-LABORAMT") return ComputedField::Amount(static_cast<double>(amounts.labour));
  if (name == "G-EXPENAMT") return ComputedField::Amount(static_cast<double>(amounts.expense[0]));
  if (name == "G-HAPAMT") {
    return ComputedField::Amount(static_cast<double>(amounts.material[0] + amounts.labour + amounts.expense[0]));
  }
  return ComputedField::Text({});
}

Result<ComputedField> AnalysisDetailReport::Computed(std::string_view name) {
  if (name == "G-GUBUN") return ComputedField::WholeText(data::Cp949Text("공 사 명"));
  if (name == "G-NAME") return ComputedField::Text(ProjectNameField(module_));
  // Analysis-level fields need a current analysis record; component fields are checked through
  // OnComponent instead.
  bool on_analysis = analyses_ && analyses_->RecNo() != 0 && !analyses_->Eof();
  if (name == "G-TITLE") {
    if (!on_analysis) return ComputedField::Text({});
    std::string title;
    // Joins the trimmed columns with single blanks: an empty CODE only starts the title later, but
    // an empty middle column leaves two blanks in a row.
    for (const char* column : {"CODE", "NAME", "STAD", "UNIT"}) {
      if (!title.empty()) title += ' ';
      title += TrimEnd(analyses_->GetTextView(column));
    }
    return ComputedField::Text(title);
  }
  if (name == "G-CSTKUM" || name == "G-LABORKUM" || name == "G-EXPENKUM" || name == "G-TOTALKUM") {
    if (!choice.priced || !on_analysis) return ComputedField::Amount(0);
    // G-TOTALKUM is the sum of the analysis's own columns, e.g. CST1 1200 + LABOR1 3400 + EXPEN1
    // 150 = 4750.
    double cst = analyses_->GetFloat("CST1"), labor = analyses_->GetFloat("LABOR1"), expen = analyses_->GetFloat("EXPEN1");
    if (name == "G-CSTKUM") return ComputedField::Amount(cst);
    if (name == "G-LABORKUM") return ComputedField::Amount(labor);
    if (name == "G-EXPENKUM") return ComputedField::Amount(expen);
    return ComputedField::Amount(cst + labor + expen);
  }
  // Any other name is a component field, empty unless the component cursor is on a component of
  // the current analysis.
  if (!OnComponent()) return ComputedField::Text({});
  return ComponentField(name);
}

}  // namespace tavrel::reports
