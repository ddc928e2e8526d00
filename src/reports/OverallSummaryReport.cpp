// OverallSummaryReport: the editor's cursor is walked and put back on the
// row it stood on, so the editor's grid finds itself where it was.
#include "reports/OverallSummaryReport.h"

#include "data/TableWalk.h"

namespace tavrel::reports {

// Keeps the module and its shared ECODW0 handle, the one the summary editor uses. Computed and
// Print dereference both pointers, so they need Open to have run first.
bool OverallSummaryReport::Open(data::DataModuleTav10& module) {
  module_ = &module;
  summary_ = &module.Main("ECODW0");
  return summary_->IsActive();
}

const xbase::Table* OverallSummaryReport::TableNamed(std::string_view name) const {
  return name == "ECODW0" ? summary_ : nullptr;
}

Result<ComputedField> OverallSummaryReport::Computed(std::string_view name) {
  if (name == "G-GUBUN") return ComputedField::WholeText(data::Cp949Text("공 사 명"));
  if (name == "G-NAME") return ComputedField::Text("[ " + module_->project().project_name + " ]");
  if (name == "G-WON") {
    // The unit "원" prints only when the cursor stands on a real record (record number not 0, not
    // past the end) whose SANKUM is nonzero, so blank summary rows print no unit.
    bool amount = summary_->RecNo() != 0 && !summary_->Eof() && summary_->GetFloat("SANKUM") != 0;
    return ComputedField::Text(amount ? data::Cp949Text("원") : std::string());
  }
  return ComputedField::Text({});
}

Status OverallSummaryReport::Print(ReportFrame& frame) {
  BandEngine& engine = frame.engine();
  data::ProgressTarget& gauge = frame.Gauge();
  auto count = summary_->VisibleRecordCount();
  // A failed count leaves the gauge at a maximum of 0 rather than stopping the print.
  gauge.SetMaximum(count.ok() ? static_cast<int>(*count) : 0);
  gauge.SetPosition(0);
  // The bookmark is taken before the walk so that the shared cursor can be put back on the
  // editor's row afterwards.
  std::string bookmark = summary_->GetBookmark();
  Status status = data::ForEachRecord(*summary_, [&]() -> Status {
    gauge.Step();
    if (frame.header_pending) TAVREL_RETURN_IF_ERROR(frame.PrintFirstTitle());
    if (engine.form().HasSt()) TAVREL_RETURN_IF_ERROR(engine.PrintBand(Band::kSt));
    return engine.PrintMainRow(true);
  });
  // Only after a successful walk is the rest of the page filled with DM rows.
  if (status.ok()) status = engine.FillPage(Band::kDm, false, FillRule{true, false});
  // The cursor is put back even when the walk failed. An empty bookmark leaves it where the walk
  // ended, and a failed move back is ignored.
  if (!bookmark.empty()) (void)summary_->GotoBookmark(bookmark);
  return status;
}

// A `line` of 1 gives the first line of the notice; any other value gives the second.
std::string OverallSummaryNotice(int line) {
  return data::Cp949Text(line == 1 ? "* 총괄 집계표의 공란도 출력되므로"
                                   : "출력하기 전에 맨 아래 공란을 삭제한 후 출력하세요!");
}

}  // namespace tavrel::reports
