/*
 * Shows the work options read from TavFormSet.ini of the program directory as two check boxes and
 * three radio buttons. Store copies them into the module's options and writes them back, and both
 * buttons lead to Store.
 */
#include "app/ui/OptionsDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/Settings.h"
#include "views/ui/CoreText.h"

namespace tavrel::app::ui {

using views::ui::Utf8;

namespace {


QPushButton* AddButton(QHBoxLayout* row, const char* name, const char* caption) {
  auto* button = new QPushButton(Utf8(caption));
  button->setObjectName(name);
  // Keeps either button from becoming the dialog's default when it has focus.
  button->setAutoDefault(false);
  row->addWidget(button);
  return button;
}

}  // namespace

OptionsDialog::OptionsDialog(data::DataModuleTav10& module, QWidget* parent)
    : QDialog(parent), module_(module) {
  setObjectName("TEmopt_00form");
  setWindowTitle(Utf8("옵션"));
  auto* layout = new QVBoxLayout(this);

  danga_update_ = new QCheckBox(Utf8("단가입력시 타공종에 있는 항목에도 단가 적용"));
  danga_update_->setObjectName("CheckBoxDangaUpdate");
  auto_calc_ = new QCheckBox(Utf8("단가입력시 전체내역 재계산"));
  auto_calc_->setObjectName("CheckBoxAutoCalc");
  layout->addWidget(danga_update_);
  layout->addWidget(auto_calc_);

  auto* group = new QGroupBox(Utf8("엔터키 적용"));
  group->setObjectName("RadioGroupEnterKey");
  auto* columns = new QGridLayout(group);
  // Radio ids 0 to 2 are the stored enter_key values, so Store reads checkedId() and the
  // constructor finds the button by value.
  enter_key_ = new QButtonGroup(this);
  const char* captions[] = {"우측으로 이동", "아래로 이동", "현위치 그대로"};
  for (int k = 0; k < 3; ++k) {
    auto* radio = new QRadioButton(Utf8(captions[k]), group);
    radio->setObjectName(QString("RadioEnterKey%1").arg(k));
    enter_key_->addButton(radio, k);
    columns->addWidget(radio, k % 2, k / 2);  // two columns, filled top to bottom
  }
  layout->addWidget(group);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  connect(AddButton(buttons, "ButtonApply", "적용"), &QPushButton::clicked, this,
          &OptionsDialog::Store);
  connect(AddButton(buttons, "ButtonCancel", "취소"), &QPushButton::clicked, this,
          &OptionsDialog::Store);
  layout->addLayout(buttons);

  // The controls start from the file, not from the module's current options.
  data::Options stored;
  LoadSettings(module_.project().program_dir, stored);
  danga_update_->setChecked(stored.danga_update);
  auto_calc_->setChecked(stored.auto_calc);
  enter_key_->button(stored.enter_key)->setChecked(true);
}

void OptionsDialog::Store() {
  data::Options& options = module_.options();
  options.danga_update = danga_update_->isChecked();
  options.auto_calc = auto_calc_->isChecked();
  int enter = enter_key_->checkedId();
  // Only ids 1 and 2 pass; 0 and the -1 of no checked button both become 0.
  options.enter_key = enter == 1 || enter == 2 ? enter : 0;
  // Written before accept(), so the file holds the options by the time exec() returns.
  SaveOptions(module_.project().program_dir, options);
  accept();
}

}  // namespace tavrel::app::ui
