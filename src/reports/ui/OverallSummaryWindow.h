// OverallSummaryWindow: "총괄집계표출력" (TEtrw0_00Form) — the overall cost
// summary as the summary editor holds it, with its notice that blank rows
// print too.
#pragma once

#include "reports/OverallSummaryReport.h"
#include "reports/ui/ReportWindow.h"

namespace tavrel::reports::ui {

class OverallSummaryWindow : public ReportWindow {
  Q_OBJECT

 public:
  explicit OverallSummaryWindow(data::DataModuleTav10& module, QWidget* parent = nullptr);

  OverallSummaryReport& summary() { return summary_; }

 protected:
  // The window closes itself when the summary is not open.
  bool Opened() override { return summary_.Open(module()); }

 private:
  OverallSummaryReport summary_;
};

}  // namespace tavrel::reports::ui
