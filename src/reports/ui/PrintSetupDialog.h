// PrintSetupDialog: "출력 설정" — where a print job goes (the preview or the
// printer), how many copies, collated or not, on one side or both, and the
// printer's own setup.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QRadioButton>
#include <QSpinBox>

#include "reports/ui/PrintSettings.h"

namespace tavrel::reports::ui {

class PrintSetupDialog : public QDialog {
  Q_OBJECT

 public:
  // Starts from `settings`; on OK they are written back by Apply.
  explicit PrintSetupDialog(const PrintSettings& settings, QWidget* parent = nullptr);
  void Apply(PrintSettings& settings) const;

 private:
  void PrinterSetup();

  std::shared_ptr<QPrinter> printer_;
  QRadioButton* preview_ = nullptr;
  QRadioButton* printer_choice_ = nullptr;
  QSpinBox* copies_ = nullptr;
  QCheckBox* collate_ = nullptr;
  QComboBox* duplex_ = nullptr;
};

}  // namespace tavrel::reports::ui
