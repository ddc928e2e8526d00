// CategorySummaryWindow: "공종별 집계표 출력" (TEmr11_00Form) — one summary
// sheet of the top-level categories, or of the sub-categories of the one
// chosen in the category selection dialog, priced or blank, with the
// division rows.
#pragma once

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <functional>
#include <set>
#include <string>

#include "reports/CategorySummaryReport.h"
#include "reports/ui/ReportWindow.h"

namespace tavrel::reports::ui {

class CategorySummaryWindow : public ReportWindow {
  Q_OBJECT

 public:
  explicit CategorySummaryWindow(data::DataModuleTav10& module, QWidget* parent = nullptr);

  CategorySummaryReport& summary() { return summary_; }
  // The category selection dialog of 부분자료 (the sub-categories of one
  // category); tests replace it.
  std::function<void(std::set<std::string>&)> choose_categories;

 protected:
  bool Opened() override;
  bool CheckEntries() override;

 private:
  void ChooseCategories();
  void ShowEnabled();

  CategorySummaryReport summary_;
  std::set<std::string> chosen_;
  QCheckBox* all_ = nullptr;
  QRadioButton* priced_ = nullptr;
  QCheckBox* division_rows_ = nullptr;
  QCheckBox* division_page_ = nullptr;
  QCheckBox* division_total_ = nullptr;
};

}  // namespace tavrel::reports::ui
