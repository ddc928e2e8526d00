// FormSetupDialog: "프린트폼 Setup" (TErt20_Setup1Form) — the top and left
// margins, the page height and the line weight of the form in use, stored
// back into its main setup, and a number added to every page number for as
// long as the report window is open.
#pragma once

#include <QDialog>
#include <QSpinBox>

#include "reports/FormLoader.h"

namespace tavrel::reports::ui {

class FormSetupDialog : public QDialog {
  Q_OBJECT

 public:
  // Works on the form in use of `loader`'s slot 1.
  FormSetupDialog(FormLoader& loader, QWidget* parent = nullptr);

  // OK: the four values go into the main setup, the page offset and line
  // weight into the loader. Any other way out changes nothing.
  void accept() override;

 private:
  QSpinBox* SpinBox(const char* name, int value);

  FormLoader& loader_;
  QSpinBox* top_ = nullptr;
  QSpinBox* left_ = nullptr;
  QSpinBox* height_ = nullptr;
  QSpinBox* line_count_ = nullptr;
  QSpinBox* page_count_ = nullptr;
};

}  // namespace tavrel::reports::ui
