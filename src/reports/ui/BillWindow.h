// BillWindow: "공종별 내역서 출력" (TEmr10_00Form) — the bill of quantities by
// category with its summary sheets: every category or those chosen in the
// category selection dialog, priced or blank, continuous or a category to a
// page, the remark column's contents and the division rows of the sheets.
#pragma once

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <functional>
#include <set>
#include <string>

#include "reports/BillReport.h"
#include "reports/ui/ReportWindow.h"

namespace tavrel::reports::ui {

class BillWindow : public ReportWindow {
  Q_OBJECT

 public:
  explicit BillWindow(data::DataModuleTav10& module, QWidget* parent = nullptr);

  BillReport& bill() { return bill_; }
  // The category selection dialog of 부분자료; tests replace it. It fills
  // the list it is given.
  std::function<void(std::set<std::string>&)> choose_categories;

 protected:
  bool Opened() override;
  bool CheckEntries() override;

 private:
  void BuildControls();
  void ChooseCategories();
  void ShowEnabled();
  void TakeOptions();

  // The frame of the base holds it by reference and uses it only to print.
  BillReport bill_;
  std::set<std::string> chosen_;
  QCheckBox* all_ = nullptr;
  QPushButton* choose_ = nullptr;
  QRadioButton* priced_ = nullptr;
  QRadioButton* blank_ = nullptr;
  QRadioButton* continuous_ = nullptr;
  QRadioButton* separate_ = nullptr;
  QCheckBox* remark_blank_ = nullptr;
  QCheckBox* remark_code_ = nullptr;
  QCheckBox* labor_quan_ = nullptr;
  QCheckBox* input_class_ = nullptr;
  QCheckBox* sheets_ = nullptr;
  QCheckBox* division_rows_ = nullptr;
  QCheckBox* division_page_ = nullptr;
  QCheckBox* division_total_ = nullptr;
};

// Helpers the report windows share.
QCheckBox* AddCheckBox(QWidget* parent, const char* name, const char* caption, bool checked);
QRadioButton* AddRadioButton(QWidget* parent, const char* name, const char* caption, bool checked);

}  // namespace tavrel::reports::ui
