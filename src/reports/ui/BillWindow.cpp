// BillWindow: the boxes that depend on others follow them at once — the
// labour-quantity box only for a blank bill, the remark code only while the
// remark is printed, the division boxes only with the summary sheets — so
// the window never offers a box whose choice would go unused.
#include "reports/ui/BillWindow.h"

#include <QGridLayout>
#include <QGroupBox>

#include "reports/ui/UiText.h"
#include "views/ui/CategorySelectionDialog.h"

namespace tavrel::reports::ui {

// The parent takes ownership through Qt. The Latin-1 name becomes the object name, and the caption
// goes through Utf8.
QCheckBox* AddCheckBox(QWidget* parent, const char* name, const char* caption, bool checked) {
  auto* box = new QCheckBox(Utf8(caption), parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setChecked(checked);
  return box;
}

// Radio buttons made this way under the same parent are auto-exclusive with each other.
QRadioButton* AddRadioButton(QWidget* parent, const char* name, const char* caption, bool checked) {
  auto* button = new QRadioButton(Utf8(caption), parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setChecked(checked);
  return button;
}

BillWindow::BillWindow(data::DataModuleTav10& module, QWidget* parent)
    : ReportWindow(module, bill_, "EMR10", parent, "EMR11") {
  setObjectName(QStringLiteral("TEmr10_00Form"));
  setWindowTitle(Utf8("공종별 내역서 출력"));
  OfferSpreadsheet("공종별 내역서");
  // The controls must exist before ShowEnabled, which uses every pointer without checking it.
  BuildControls();
  // The default chooser opens the dialog and lets it fill the list passed in. Replacing this
  // member changes how ChooseCategories gets its categories.
  choose_categories = [this](std::set<std::string>& list) {
    views::ui::CategorySelectionDialog dialog(this->module(), "MULTI_SELECT", &list, this);
    dialog.Run();
  };
  // Sets the starting state from the defaults. Blank is not chosen, so the labour box starts
  // disabled. The sheets and division-row boxes are checked, so every division box starts enabled.
  ShowEnabled();
}

void BillWindow::BuildControls() {
  auto* range = new QGroupBox(Utf8("출력범위"), this);
  auto* range_layout = new QGridLayout(range);
  all_ = AddCheckBox(range, "AllCheckBox1", "전체자료", true);
  choose_ = new QPushButton(Utf8("부분자료"), range);
  choose_->setObjectName(QStringLiteral("Choice1BitBtn"));
  range_layout->addWidget(all_, 0, 0);
  range_layout->addWidget(choose_, 0, 1);
  priced_ = AddRadioButton(range, "SilRadioButton", "실내역서", true);
  blank_ = AddRadioButton(range, "GongRadioButton", "공내역서", false);
  range_layout->addWidget(priced_, 1, 0);
  range_layout->addWidget(blank_, 1, 1);
  auto* mode = new QGroupBox(Utf8("출력방식"), this);
  auto* mode_layout = new QGridLayout(mode);
  continuous_ = AddRadioButton(mode, "RerayRadioButton", "연속출력", false);
  // Separate pages are the default here, unlike the analysis detail window, where continuous
  // output is the default.
  separate_ = AddRadioButton(mode, "SeparateRadioButton", "낱장출력", true);
  mode_layout->addWidget(continuous_, 0, 0);
  mode_layout->addWidget(separate_, 0, 1);

  auto* remark = new QGroupBox(Utf8("비고란"), this);
  auto* remark_layout = new QVBoxLayout(remark);
  remark_blank_ = AddCheckBox(remark, "RemarkPrintCheckBox", "비고란 공란 출력 ", false);
  remark_code_ = AddCheckBox(remark, "RemarkCheckBox", "비고란 호표코드 출력", false);
  labor_quan_ = AddCheckBox(remark, "LaborQuanCheckBox", "공내역출력시 인건비수량 공란", false);
  input_class_ = AddCheckBox(remark, "Gub1CheckBox", "입력구분 출력", false);
  for (QCheckBox* box : {remark_blank_, remark_code_, labor_quan_, input_class_}) remark_layout->addWidget(box);

  auto* sheets = new QGroupBox(Utf8("집계표"), this);
  auto* sheets_layout = new QVBoxLayout(sheets);
  sheets_ = AddCheckBox(sheets, "SumPrintCheckBox", "집계표 출력", true);
  division_rows_ = AddCheckBox(sheets, "BusanmulPrintCheckBox", "구분으로 지정된 공종 출력", true);
  division_page_ = AddCheckBox(sheets, "BusanmulPageSkipCheckBox", "구분으로 지정된 공종 출력시 다음 페이지에 출력", false);
  division_total_ = AddCheckBox(sheets, "BusanmulTotalSumCheckBox", "구분으로 지정된 공종을 합계에 포함", false);
  for (QCheckBox* box : {sheets_, division_rows_, division_page_, division_total_}) sheets_layout->addWidget(box);

  auto* grid = new QGridLayout;
  grid->addWidget(range, 0, 0);
  grid->addWidget(mode, 0, 1);
  grid->addWidget(remark, 1, 0);
  grid->addWidget(sheets, 1, 1);
  body_layout()->addLayout(grid);

  connect(choose_, &QPushButton::clicked, this, &BillWindow::ChooseCategories);
  // Toggling either radio also toggles its partner, so one switch runs ShowEnabled twice with the
  // same result.
  for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{blank_, priced_, remark_blank_, sheets_,
                                                                         division_rows_}) {
    connect(button, &QAbstractButton::toggled, this, &BillWindow::ShowEnabled);
  }
}

void BillWindow::ShowEnabled() {
  // Boxes that are disabled here keep their checked state; TakeOptions is what ignores them.
  labor_quan_->setEnabled(blank_->isChecked());
  remark_code_->setEnabled(!remark_blank_->isChecked());
  bool sheets = sheets_->isChecked();
  // The second form name is enabled only while the summary sheets are printed.
  if (second_form_name()) second_form_name()->setEnabled(sheets);
  division_rows_->setEnabled(sheets);
  // For example, with the sheets checked and the division rows unchecked, the page and total boxes
  // are disabled.
  division_page_->setEnabled(sheets && division_rows_->isChecked());
  division_total_->setEnabled(sheets && division_rows_->isChecked());
}

void BillWindow::ChooseCategories() {
  // A new choice replaces the previous one. If the chooser leaves the list empty, or no chooser is
  // set, the window returns to all categories, so the range is never empty.
  all_->setChecked(false);
  chosen_.clear();
  if (choose_categories) choose_categories(chosen_);
  if (chosen_.empty()) all_->setChecked(true);
}

// The calls are chained with &&, so if form 1 fails, neither form 2 nor the report is opened.
bool BillWindow::Opened() {
  // The bill checks both forms as it opens, the others when they print.
  return frame().CheckItemTable(1) && frame().CheckItemTable(2) && bill_.Open(module());
}

void BillWindow::TakeOptions() {
  BillOptions& o = bill_.options;
  o.all = all_->isChecked();
  // The chosen set is copied even when all_ is checked; the report's own options decide which one
  // applies.
  o.chosen = chosen_;
  o.priced = priced_->isChecked();
  o.separate = separate_->isChecked();
  o.remark_blank = remark_blank_->isChecked();
  // A checked but disabled box counts as unchecked. For example, with the blank remark checked,
  // remark_code gives false even if it is ticked.
  o.remark_code = remark_code_->isEnabled() && remark_code_->isChecked();
  o.labor_quan_blank = labor_quan_->isEnabled() && labor_quan_->isChecked();
  o.input_class = input_class_->isChecked();
  o.summary_sheets = sheets_->isChecked();
  // Unlike the two boxes below it, this one is taken without testing whether it is enabled, so it
  // keeps its value when the sheets are off.
  o.sheet.division_rows = division_rows_->isChecked();
  o.sheet.page_skip = division_page_->isEnabled() && division_page_->isChecked();
  o.sheet.total_sum = division_total_->isEnabled() && division_total_->isChecked();
}

bool BillWindow::CheckEntries() {
  TakeOptions();
  // Passes when all categories are chosen or at least one category is. Otherwise it shows the
  // message and returns false.
  if (bill_.options.all || !bill_.options.chosen.empty()) return true;
  module().interaction().ShowMessage(data::Cp949Text("선택된 공종이 없습니다."), data::Cp949Text("확인"),
                                     data::Icon::kInformation);
  return false;
}

}  // namespace tavrel::reports::ui
