/*
 * Shows the setup of the form in use in the loader's slot 1 as five spin boxes, and on OK stores
 * the margins, height and line count back through the loader. The page-offset box always starts at
 * 0 rather than from the loader. The offset and the line count are copied into the loader's own
 * fields only after the store succeeds.
 */
#include "reports/ui/FormSetupDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "reports/ui/UiText.h"

namespace tavrel::reports::ui {

FormSetupDialog::FormSetupDialog(FormLoader& loader, QWidget* parent) : QDialog(parent), loader_(loader) {
  setObjectName(QStringLiteral("TErt20_Setup1Form"));
  setWindowTitle(Utf8("프린트폼 Setup"));
  // Slot 1 is chosen before Setup is read, so the values shown belong to that slot's form.
  loader_.UseSlot(1);
  FormSetup setup = loader_.Setup();
  top_ = SpinBox("SpinEditTopMargin", setup.paper_top);
  left_ = SpinBox("SpinEditLeftMargin", setup.paper_left);
  height_ = SpinBox("SpinEditHeight", setup.paper_height);
  line_count_ = SpinBox("SpinEditLineCount", setup.line_count);
  page_count_ = SpinBox("SpinEditPageCount", 0);
  auto* form = new QFormLayout;
  form->addRow(Utf8("위쪽 여백"), top_);
  form->addRow(Utf8("왼쪽 여백"), left_);
  form->addRow(Utf8("용지 높이"), height_);
  form->addRow(Utf8("진하게"), line_count_);
  form->addRow(Utf8("Page+값"), page_count_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(Utf8("확인"));
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OkButton"));
  buttons->button(QDialogButtonBox::Cancel)->setText(Utf8("취소"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
}

QSpinBox* FormSetupDialog::SpinBox(const char* name, int value) {
  auto* box = new QSpinBox(this);
  box->setObjectName(QString::fromLatin1(name));
  // Stored values outside 0 to 9999 are clamped by the spin box; for example, a stored 12000 shows
  // and is saved back as 9999.
  box->setRange(0, 9999);
  box->setValue(value);
  return box;
}

void FormSetupDialog::accept() {
  // Slot 1 is chosen again before storing, so the store does not depend on which slot is current
  // when OK is pressed.
  loader_.UseSlot(1);
  // When the store fails the dialog stays open, and the loader's page offset and line weight keep
  // their old values.
  if (!loader_.StoreSetup(top_->value(), left_->value(), height_->value(), line_count_->value())) return;
  loader_.page_offset = page_count_->value();
  loader_.line_weight = line_count_->value();
  QDialog::accept();
}

}  // namespace tavrel::reports::ui
