// OverallSummaryReport: the overall cost summary (총괄집계표) — one row per
// row of the project's summary (Ecodw0) as the summary editor holds it, in
// its order, blank rows included.
#pragma once

#include "data/DataModule.h"
#include "reports/ReportFrame.h"

namespace tavrel::reports {

class OverallSummaryReport final : public ReportBody {
 public:
  // The summary is read through the module's ECODW0 handle, the one the
  // summary editor uses; the report leaves it where it found it. False when
  // it is not open.
  bool Open(data::DataModuleTav10& module);

  const xbase::Table* TableNamed(std::string_view name) const override;
  Result<ComputedField> Computed(std::string_view name) override;
  Status Print(ReportFrame& frame) override;

 private:
  data::DataModuleTav10* module_ = nullptr;
  xbase::Table* summary_ = nullptr;
};

// The notice of the summary report's window (two lines, code page 949).
std::string OverallSummaryNotice(int line);

}  // namespace tavrel::reports
