// SummaryWindow: the overall summary editor "산출내역 집계표" — the numbered
// rows of the cost summary the agency reads first, each a name, an amount
// and a remark, typed in, added, deleted, marked and moved in blocks,
// dragged, taken over from the category amounts, and printed.
#pragma once

#include <QDialog>
#include <QModelIndex>
#include <map>
#include <memory>
#include <string>

#include "data/DataModule.h"
#include "views/SummaryEditor.h"
#include "views/SummaryTables.h"
#include "views/ui/ListReports.h"

class QAction;
class QMenu;
class QTableView;

namespace tavrel::views::ui {

class SummaryCellPainter;
class SummaryGridModel;

class SummaryWindow : public QDialog {
  Q_OBJECT

 public:
  // objectName "TEmtW0_00Form". `module` must outlive the window; the
  // reports are copied.
  SummaryWindow(data::DataModuleTav10& module, ListReports reports, QWidget* parent = nullptr);
  ~SummaryWindow() override;

  // Shows the window modally until the user closes it.
  int Run();
  // Opens the summary and its block table, once, when the window is first
  // shown: false, and the window closes, when they cannot be opened (the
  // reason has been shown). The window stays open when it is activated
  // again after a question or a report it opened.
  bool Open();

  QAction* Action(const char* name) const;
  QTableView* grid() const { return grid_; }
  SummaryGridModel* model() const { return model_; }
  SummaryEditor* editor() const { return editor_.get(); }
  QMenu* popup() const { return popup_; }

 signals:
  // Text for panel `panel` of the main window's status bar: 1 the input
  // language, 2 the hint (cleared).
  void StatusPanelText(int panel, const QString& text);

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateActions();
  void CreateBlockActions();
  void CreateGrid();
  int CurrentRow() const;
  // Ends a pending cell edit, runs `command` on the current row and, when it
  // changed the summary, marks the project modified.
  void RunCommand(bool (SummaryEditor::*command)(int));
  void Changed(bool changed);
  void Mark(void (*command)(RowMarks&, const RowCodes&, size_t));
  void ShowMarks();
  void TakeOverCategoryAmounts();
  void Print();
  void MoveAfterEnter(const QModelIndex& from);
  void ShowInputLanguage();

  data::DataModuleTav10& module_;
  ListReports reports_;
  SummaryTables tables_;
  std::unique_ptr<SummaryEditor> editor_;
  QTableView* grid_ = nullptr;
  SummaryGridModel* model_ = nullptr;
  SummaryCellPainter* painter_ = nullptr;
  QMenu* popup_ = nullptr;
  std::map<std::string, QAction*> actions_;
  bool opened_ = false;
};

}  // namespace tavrel::views::ui
