// CoverWindow: "표지출력" (TEtrga_00Form) — the cover sheet of the bid
// documents. The user types the title, management number, project name,
// bid amount, company and representative; the bid total is held until an
// amount is typed.
#pragma once

#include <QLineEdit>

#include "reports/CoverReport.h"
#include "reports/ui/ReportWindow.h"

namespace tavrel::reports::ui {

class CoverWindow : public ReportWindow {
  Q_OBJECT

 public:
  explicit CoverWindow(data::DataModuleTav10& module, QWidget* parent = nullptr);

  CoverReport& cover() { return cover_; }

 protected:
  bool Opened() override;
  bool CheckEntries() override;

 private:
  QLineEdit* Edit(const char* name, const char* label, int row, QString text = {});
  void TakeEntries();

  data::DataModuleTav10& module_;
  // The frame of the base holds it by reference and uses it only to print.
  CoverReport cover_;
  QLineEdit* title_ = nullptr;
  QLineEdit* mng_no_ = nullptr;
  QLineEdit* gongsa_name_ = nullptr;
  QLineEdit* sum_ = nullptr;
  QLineEdit* company_ = nullptr;
  QLineEdit* owner_ = nullptr;
};

}  // namespace tavrel::reports::ui
