// CategorySelectionDialog: the category selection dialog "공종코드선택" —
// the project's categories in code order, from which the category reports
// let the user choose: one category, the sub-categories of one, or any set
// of them, as the caller's mode says. The caller's list of codes holds the
// choice when the dialog closes.
#pragma once

#include <QDialog>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "data/DataModule.h"
#include "views/CategorySelection.h"

class QAction;
class QLabel;
class QMenu;
class QTableView;

namespace tavrel::views::ui {

class EstimateGridModel;

class CategorySelectionDialog : public QDialog {
  Q_OBJECT

 public:
  // objectName "TEka10_SelectForm1". `mode` is "ONE_SELECT" (also for an
  // empty or unknown text), "SANGWI_SELECT" or "MULTI_SELECT", in any case.
  // `chosen` is the caller's sorted list of category codes (code page 949,
  // without trailing blanks), which it keeps; null gives the dialog an empty
  // list of its own. `module` and `chosen` must outlive the dialog.
  CategorySelectionDialog(data::DataModuleTav10& module, std::string_view mode, std::set<std::string>* chosen,
                          QWidget* parent = nullptr);
  ~CategorySelectionDialog() override;

  // The category the cursor starts on (empty: the first).
  void SetInitialCode(std::string code) { initial_code_ = std::move(code); }
  // Shows the dialog modally until it closes.
  int Run();
  // The opening, once the dialog is shown: false when there is no project
  // or its categories cannot be read (the dialog then closes).
  bool Open();

  // The code "선택" chose, when it was used.
  std::optional<std::string> single_result() const;
  const std::set<std::string>& chosen() const { return *chosen_; }

  QAction* Action(const char* name) const;
  QTableView* grid() const { return grid_; }
  EstimateGridModel* model() const { return model_; }
  QMenu* popup() const { return popup_; }

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateActions();
  void CreateGrid();
  int CurrentRow() const;
  void Mark(void (*command)(RowMarks&, const RowCodes&, size_t));
  // Redraws the marks and offers the toggle as the marks allow.
  void ShowMarks();
  void Select();
  void DoubleClick(int row);
  void Finish(CategorySelection::Outcome outcome);

  data::DataModuleTav10& module_;
  SelectionMode mode_;
  std::set<std::string> own_list_;
  std::set<std::string>* chosen_;
  std::string initial_code_;
  std::unique_ptr<CategorySelection> selection_;
  std::optional<std::string> single_result_;
  QTableView* grid_ = nullptr;
  EstimateGridModel* model_ = nullptr;
  QMenu* popup_ = nullptr;
  QLabel* hint_ = nullptr;
  std::map<std::string, QAction*> actions_;
  bool opened_ = false;
};

}  // namespace tavrel::views::ui
