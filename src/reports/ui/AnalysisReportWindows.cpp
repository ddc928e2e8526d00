/*
 * Builds the two analysis print windows on ReportWindow. Each copies the marked codes into its
 * report's choice, shows a label telling whether the marked entries or all entries will print, and
 * lays out its option buttons. Opened opens the report on the module. CheckEntries copies the
 * widget states into the report and never refuses. The detail window also keeps its three remark
 * boxes ranked through RankRemarks, which runs again after every toggle.
 */
#include "reports/ui/AnalysisReportWindows.h"

#include <QGridLayout>
#include <QGroupBox>

#include "reports/ui/BillWindow.h"
#include "reports/ui/UiText.h"

namespace tavrel::reports::ui {

QLabel* AddAnalysisStatus(QWidget* parent, bool marked) {
  // Only the flag chooses between the two texts; the codes themselves are not shown.
  auto* label = new QLabel(Utf8(marked ? "선 택 한 자 료 를 출 력 합 니 다." : "전 체 자 료 를 출 력 합 니 다."), parent);
  label->setObjectName(QStringLiteral("LabelDisplayStatus"));
  label->setAlignment(Qt::AlignCenter);
  return label;
}

AnalysisListReportWindow::AnalysisListReportWindow(data::DataModuleTav10& module, const std::set<std::string>& marked,
                                                   QWidget* parent)
    : ReportWindow(module, list_, "ECR32", parent) {
  setObjectName(QStringLiteral("TEtr10_00Form"));
  setWindowTitle(Utf8("일위대가 목록 출력"));
  OfferSpreadsheet("일위대가 목록");
  // The set is copied into the report's choice, so later changes to the caller's set do not reach
  // the report.
  list_.choice.marked = marked;
  body_layout()->addWidget(AddAnalysisStatus(this, !marked.empty()));
  auto* kind = new QGroupBox(Utf8("출력구분"), this);
  auto* layout = new QVBoxLayout(kind);
  // Only the first radio is kept. The two are siblings in one group box, so they are exclusive,
  // and "not priced_" means the other one.
  priced_ = AddRadioButton(kind, "SilRadioButton", "실 일위대가목록표", true);
  layout->addWidget(priced_);
  layout->addWidget(AddRadioButton(kind, "GongRadioButton", "공 일위대가목록표", false));
  body_layout()->addWidget(kind);
}

// Opening depends only on the report; no form table is checked here.
bool AnalysisListReportWindow::Opened() { return list_.Open(module()); }

bool AnalysisListReportWindow::CheckEntries() {
  // Reading priced_ is enough, because the second button is its exclusive partner.
  list_.choice.priced = priced_->isChecked();
  return true;
}

AnalysisDetailReportWindow::AnalysisDetailReportWindow(data::DataModuleTav10& module,
                                                       const std::set<std::string>& marked, QWidget* parent)
    : ReportWindow(module, detail_, "ECR34", parent) {
  setObjectName(QStringLiteral("TEtr11_00Form"));
  setWindowTitle(Utf8("내역적용 일위대가 출력"));
  OfferSpreadsheet("일위대가표");
  detail_.choice.marked = marked;
  body_layout()->addWidget(AddAnalysisStatus(this, !marked.empty()));
  auto* kind = new QGroupBox(Utf8("출력구분"), this);
  auto* grid = new QGridLayout(kind);
  priced_ = AddRadioButton(kind, "SilRadioButton", "실 일위대가내역 출력", true);
  QRadioButton* blank = AddRadioButton(kind, "GongRadioButton", "공 일위대가내역 출력", false);
  grid->addWidget(priced_, 0, 0);
  grid->addWidget(blank, 1, 0);
  // The mode buttons get their own parent, so they form a separate exclusive pair from priced_ and
  // blank.
  auto* modes = new QWidget(kind);
  auto* mode_layout = new QVBoxLayout(modes);
  mode_layout->setContentsMargins(0, 0, 0, 0);
  mode_layout->addWidget(AddRadioButton(modes, "RerayRadioButton", "연속출력", true));
  separate_ = AddRadioButton(modes, "SeparateRadioButton", "낱장출력", false);
  mode_layout->addWidget(separate_);
  // The mode pair spans both rows of column 1, beside the two kind buttons.
  grid->addWidget(modes, 0, 1, 2, 1);
  body_layout()->addWidget(kind);
  auto* remark = new QGroupBox(Utf8("비고란"), this);
  auto* remark_layout = new QVBoxLayout(remark);
  remarks_[0] = AddCheckBox(remark, "RemarkPrintCheckBox", "비고란 출력 안함", false);
  remarks_[1] = AddCheckBox(remark, "RemarkCheckBox", "비고란 호표코드 출력", true);
  remarks_[2] = AddCheckBox(remark, "RemarkCodePrintCheckBox", "비고란 코드 출력", false);
  labor_quan_ = AddCheckBox(remark, "LaborQuanCheckBox", "공일위대가 출력시 인건비수량 출력 안함", false);
  for (int rank = 0; rank < 3; ++rank) {
    remark_layout->addWidget(remarks_[rank]);
    // When a box is checked, the boxes below it are unchecked first. The enabled states are then
    // refreshed in every case, including unchecking. Unchecking the lower boxes fires their own
    // toggles, and each of those only refreshes the states again.
    connect(remarks_[rank], &QCheckBox::toggled, this, [this, rank](bool on) {
      if (on) RankRemarks(rank);
      RankRemarks(-1);
    });
  }
  remark_layout->addWidget(labor_quan_);
  body_layout()->addWidget(remark);
  // Sets the starting state. With only box 1 checked, box 0 and box 1 are enabled and box 2 is
  // disabled.
  RankRemarks(-1);
}

void AnalysisDetailReportWindow::RankRemarks(int checked) {
  if (checked >= 0) {
    // For example, checked = 0 unchecks boxes 1 and 2, and checked = 2 unchecks nothing.
    for (int below = checked + 1; below < 3; ++below) remarks_[below]->setChecked(false);
  }
  bool above = false;
  // A box is enabled only while no box before it is checked. This also keeps every disabled box
  // unchecked.
  for (QCheckBox* box : remarks_) {
    box->setEnabled(!above);
    above = above || box->isChecked();
  }
}

bool AnalysisDetailReportWindow::Opened() { return detail_.Open(module()); }

bool AnalysisDetailReportWindow::CheckEntries() {
  detail_.choice.priced = priced_->isChecked();
  AnalysisDetailOptions& o = detail_.options;
  o.separate = separate_->isChecked();
  // The ranking keeps disabled boxes unchecked, so their checked state can be read directly,
  // without an enabled test.
  o.remark_blank = remarks_[0]->isChecked();
  o.remark_code = remarks_[1]->isChecked();
  o.remark_own_code = remarks_[2]->isChecked();
  // This box is read even when the priced radio is chosen; the report decides whether it applies.
  o.labor_quan_blank = labor_quan_->isChecked();
  return true;
}

}  // namespace tavrel::reports::ui
