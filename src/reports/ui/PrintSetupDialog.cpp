/*
 * Lets the user choose between preview and printer and set copies, collation and duplex. The
 * widgets start from the QPrinter shared through the settings' pointer. The printer-setup button
 * runs the system print dialog on that same printer and then reloads the widgets from it. Apply
 * writes the radio choice and the widget values back. Because the QPrinter is shared, the print
 * dialog and Apply change it for every holder of that pointer, even when the PrintSettings being
 * written is a copy.
 */
#include "reports/ui/PrintSetupDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPrintDialog>
#include <QPushButton>
#include <QVBoxLayout>

#include "reports/ui/UiText.h"

namespace tavrel::reports::ui {

PrintSetupDialog::PrintSetupDialog(const PrintSettings& settings, QWidget* parent)
    : QDialog(parent), printer_(settings.printer) {
  setObjectName(QStringLiteral("PrintSetupDialog"));
  setWindowTitle(Utf8("출력 설정"));
  preview_ = new QRadioButton(Utf8("화면보기"), this);
  preview_->setObjectName(QStringLiteral("PreviewRadioButton"));
  printer_choice_ = new QRadioButton(Utf8("프린터"), this);
  printer_choice_->setObjectName(QStringLiteral("PrinterRadioButton"));
  (settings.preview ? preview_ : printer_choice_)->setChecked(true);
  copies_ = new QSpinBox(this);
  copies_->setObjectName(QStringLiteral("CopiesSpinBox"));
  // A printer copy count above 999 shows as 999.
  copies_->setRange(1, 999);
  copies_->setValue(printer_->copyCount());
  collate_ = new QCheckBox(Utf8("한 부씩 인쇄"), this);
  collate_->setObjectName(QStringLiteral("CollateCheckBox"));
  collate_->setChecked(printer_->collateCopies());
  duplex_ = new QComboBox(this);
  duplex_->setObjectName(QStringLiteral("DuplexComboBox"));
  duplex_->addItem(Utf8("단면"), QPrinter::DuplexNone);
  duplex_->addItem(Utf8("양면 (긴 쪽으로 넘김)"), QPrinter::DuplexLongSide);
  duplex_->addItem(Utf8("양면 (짧은 쪽으로 넘김)"), QPrinter::DuplexShortSide);
  // findData returns -1 for a duplex mode that is not in the list; max turns that into index 0,
  // which is single-sided.
  duplex_->setCurrentIndex(std::max(0, duplex_->findData(printer_->duplex())));
  auto* setup = new QPushButton(Utf8("프린터 설정..."), this);
  setup->setObjectName(QStringLiteral("PrinterSetupButton"));
  connect(setup, &QPushButton::clicked, this, &PrintSetupDialog::PrinterSetup);

  auto* where = new QHBoxLayout;
  where->addWidget(preview_);
  where->addWidget(printer_choice_);
  auto* form = new QFormLayout;
  form->addRow(Utf8("출력 대상"), where);
  form->addRow(Utf8("인쇄 매수"), copies_);
  form->addRow(QString(), collate_);
  form->addRow(Utf8("양면 인쇄"), duplex_);
  form->addRow(QString(), setup);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(Utf8("확인"));
  buttons->button(QDialogButtonBox::Cancel)->setText(Utf8("취소"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
}

void PrintSetupDialog::PrinterSetup() {
  QPrintDialog dialog(printer_.get(), this);
  dialog.setWindowTitle(Utf8("프린터 설정"));
  // If the printer dialog is cancelled, the widgets keep their values.
  if (dialog.exec() != QDialog::Accepted) return;
  copies_->setValue(printer_->copyCount());
  collate_->setChecked(printer_->collateCopies());
  duplex_->setCurrentIndex(std::max(0, duplex_->findData(printer_->duplex())));
}

void PrintSetupDialog::Apply(PrintSettings& settings) const {
  settings.preview = preview_->isChecked();
  // The chosen settings take the same shared printer, so the three calls below also change the
  // printer the dialog started from.
  settings.printer = printer_;
  printer_->setCopyCount(copies_->value());
  printer_->setCollateCopies(collate_->isChecked());
  // Casting back is valid because every item's data was stored from a DuplexMode value.
  printer_->setDuplex(static_cast<QPrinter::DuplexMode>(duplex_->currentData().toInt()));
}

}  // namespace tavrel::reports::ui
