/*
 * Builds the category summary print window. A range group offers all or chosen categories, priced
 * or blank, and a division group offers the division options. The division page and total boxes
 * are enabled only while the division-row box is checked. ChooseCategories runs the replaceable
 * chooser. CheckEntries copies the widget states into the report options, and it refuses when
 * neither all categories nor any chosen category is set.
 */
#include "reports/ui/CategorySummaryWindow.h"

#include <QGridLayout>
#include <QGroupBox>

#include "reports/ui/BillWindow.h"
#include "reports/ui/UiText.h"
#include "views/ui/CategorySelectionDialog.h"

namespace tavrel::reports::ui {

CategorySummaryWindow::CategorySummaryWindow(data::DataModuleTav10& module, QWidget* parent)
    : ReportWindow(module, summary_, "EMR11", parent) {
  setObjectName(QStringLiteral("TEmr11_00Form"));
  setWindowTitle(Utf8("공종별 집계표 출력"));
  OfferSpreadsheet("공종별 집계표");
  auto* range = new QGroupBox(Utf8("출력범위"), this);
  auto* range_layout = new QGridLayout(range);
  all_ = AddCheckBox(range, "AllCheckBox1", "전체자료", true);
  auto* choose = new QPushButton(Utf8("부분자료"), range);
  choose->setObjectName(QStringLiteral("Choice1BitBtn"));
  priced_ = AddRadioButton(range, "SilRadioButton", "실내역서", true);
  // The blank radio is not kept; an unchecked priced_ means blank, since the two are exclusive
  // siblings.
  QRadioButton* blank = AddRadioButton(range, "GongRadioButton", "공내역서", false);
  range_layout->addWidget(all_, 0, 0);
  range_layout->addWidget(choose, 0, 1);
  range_layout->addWidget(priced_, 1, 0);
  range_layout->addWidget(blank, 1, 1);
  auto* divisions = new QGroupBox(Utf8("구분"), this);
  auto* division_layout = new QVBoxLayout(divisions);
  division_rows_ = AddCheckBox(divisions, "BusanmulPrintCheckBox", "구분으로 지정된 공종 출력", true);
  division_page_ = AddCheckBox(divisions, "BusanmulPageSkipCheckBox", "구분으로 지정된 공종 출력시 다음 페이지에 출력", false);
  division_total_ = AddCheckBox(divisions, "BusanmulTotalSumCheckBox", "구분으로 지정된 공종을 합계에 포함", false);
  for (QCheckBox* box : {division_rows_, division_page_, division_total_}) division_layout->addWidget(box);
  body_layout()->addWidget(range);
  body_layout()->addWidget(divisions);
  // The choose button is a local variable; only its click signal is needed after this point.
  connect(choose, &QPushButton::clicked, this, &CategorySummaryWindow::ChooseCategories);
  // Only the division-row box changes enabled states. Its default is checked, which matches the
  // enabled start of the other two boxes, so there is no first ShowEnabled call.
  connect(division_rows_, &QCheckBox::toggled, this, &CategorySummaryWindow::ShowEnabled);
  // The same pattern as in BillWindow, but with a different selection mode passed to the dialog.
  choose_categories = [this](std::set<std::string>& list) {
    views::ui::CategorySelectionDialog dialog(this->module(), "SANGWI_SELECT", &list, this);
    dialog.Run();
  };
}

void CategorySummaryWindow::ShowEnabled() {
  division_page_->setEnabled(division_rows_->isChecked());
  division_total_->setEnabled(division_rows_->isChecked());
}

void CategorySummaryWindow::ChooseCategories() {
  all_->setChecked(false);
  // Any earlier choice is discarded before the chooser runs. If nothing is chosen, the window
  // returns to all categories.
  chosen_.clear();
  if (choose_categories) choose_categories(chosen_);
  if (chosen_.empty()) all_->setChecked(true);
}

bool CategorySummaryWindow::Opened() { return summary_.Open(module()); }

bool CategorySummaryWindow::CheckEntries() {
  CategorySummaryOptions& o = summary_.options;
  o.all = all_->isChecked();
  o.chosen = chosen_;
  o.sheet.priced = priced_->isChecked();
  o.sheet.division_rows = division_rows_->isChecked();
  // A checked box that is disabled counts as false. For example, with the division rows unchecked,
  // page_skip is false even if its box is ticked.
  o.sheet.page_skip = division_page_->isEnabled() && division_page_->isChecked();
  o.sheet.total_sum = division_total_->isEnabled() && division_total_->isChecked();
  // The options are written before this test, so they hold the widget states even when the entries
  // are refused.
  if (o.all || !o.chosen.empty()) return true;
  module().interaction().ShowMessage(data::Cp949Text("선택된 공종 리스트가 없습니다."), data::Cp949Text("확인"),
                                     data::Icon::kInformation);
  return false;
}

}  // namespace tavrel::reports::ui
