// AnalysisReportWindows: "일위대가 목록 출력" (TEtr10_00Form) and "내역적용
// 일위대가 출력" (TEtr11_00Form), opened by the applied analysis list with
// the analyses marked there (none: all of them).
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <set>
#include <string>

#include "reports/AnalysisReports.h"
#include "reports/ui/ReportWindow.h"

namespace tavrel::reports::ui {

class AnalysisListReportWindow : public ReportWindow {
  Q_OBJECT

 public:
  // `marked`: the analysis codes marked in the list (read, never changed).
  AnalysisListReportWindow(data::DataModuleTav10& module, const std::set<std::string>& marked,
                           QWidget* parent = nullptr);

  AnalysisListReport& list() { return list_; }

 protected:
  bool Opened() override;
  bool CheckEntries() override;

 private:
  AnalysisListReport list_;
  QRadioButton* priced_ = nullptr;
};

class AnalysisDetailReportWindow : public ReportWindow {
  Q_OBJECT

 public:
  AnalysisDetailReportWindow(data::DataModuleTav10& module, const std::set<std::string>& marked,
                             QWidget* parent = nullptr);

  AnalysisDetailReport& detail() { return detail_; }

 protected:
  bool Opened() override;
  bool CheckEntries() override;

 private:
  // The three remark boxes rank in this order: checking one unchecks those
  // below it, and none can be checked while one above it is.
  void RankRemarks(int checked);

  AnalysisDetailReport detail_;
  QRadioButton* priced_ = nullptr;
  QRadioButton* separate_ = nullptr;
  QCheckBox* remarks_[3] = {};
  QCheckBox* labor_quan_ = nullptr;
};

// The status label of both windows: what the marks make it print.
QLabel* AddAnalysisStatus(QWidget* parent, bool marked);

}  // namespace tavrel::reports::ui
