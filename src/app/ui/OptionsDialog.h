// OptionsDialog: the work options — whether a changed price reaches every
// item of the same code, whether each edit recalculates the whole project,
// and where Enter moves in the data grids.
#pragma once

#include <QDialog>

#include "data/DataModule.h"

class QButtonGroup;
class QCheckBox;

namespace tavrel::app::ui {

class OptionsDialog : public QDialog {
  Q_OBJECT

 public:
  // objectName "TEmopt_00form". The controls show the options stored in
  // TavFormSet.ini of the program directory (defaults where none are
  // stored). `module` must outlive the dialog.
  explicit OptionsDialog(data::DataModuleTav10& module, QWidget* parent = nullptr);

  // What both buttons do, "취소" as well as "적용": writes the shown options to
  // TavFormSet.ini, puts them into the module's options and closes.
  void Store();

 private:
  data::DataModuleTav10& module_;
  QCheckBox* danga_update_ = nullptr;
  QCheckBox* auto_calc_ = nullptr;
  QButtonGroup* enter_key_ = nullptr;
};

}  // namespace tavrel::app::ui
