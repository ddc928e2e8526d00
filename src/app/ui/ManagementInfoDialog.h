// ManagementInfoDialog: the project's management information — bidder, bid,
// ordering and demanding bodies, home page — edited in four grids and kept
// in MANAGE.INI of the working directory.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "app/Settings.h"
#include "data/DataModule.h"

class QTableWidget;
class QVBoxLayout;

namespace tavrel::app::ui {

class ManagementInfoDialog : public QDialog {
  Q_OBJECT

 public:
  // objectName "TEmng1_00form". The value cells show MANAGE.INI of the
  // project's working directory. `module` must outlive the dialog.
  explicit ManagementInfoDialog(data::DataModuleTav10& module, QWidget* parent = nullptr);

  // "확인": marks the dialog as confirmed and asks it to close.
  void Confirm();

  // Whether a confirmed close found a value cell that differs from what
  // MANAGE.INI held when the dialog opened.
  bool changed() const { return changed_; }

  // Every way of closing ends here. A confirmed close first checks that the
  // bidder and bid values are all filled in: a failure is shown, clears the
  // confirmation and keeps the dialog open. A close that goes ahead writes
  // every value cell to MANAGE.INI; the result is Accepted only when
  // confirmed.
  void done(int result) override;

 private:
  // One editable cell and the key it holds.
  struct ValueCell {
    QTableWidget* grid;
    int row;
    int column;
    std::string section;  // UTF-8, as ManagementInfo::Layout names it
    std::string key;
  };

  QTableWidget* AddGrid(QVBoxLayout* layout, const char* name, const char* title, int rows,
                        int columns);
  // Puts the keys of the layout's section `section` into column
  // `label_column` of `grid` and their values into the column after it.
  void AddSection(QTableWidget* grid, size_t section, int label_column);
  std::string ValueOf(const ValueCell& cell) const;  // code page 949
  bool SectionFilled(size_t section) const;
  // The confirmed close's check; false when the dialog must stay open.
  bool CheckValues();
  void WriteValues() const;

  data::DataModuleTav10& module_;
  ManagementInfo stored_;
  std::vector<ValueCell> cells_;
  bool confirmed_ = false;
  bool changed_ = false;
};

}  // namespace tavrel::app::ui
