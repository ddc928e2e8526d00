// AnalysisListWindow: the applied analysis list "내역적용 일위대가 " — the
// project's unit price analyses, read-only, on a handle of the window's own,
// where the user marks analyses and prints the list or the full analyses of
// those marked (of all, with none marked).
#pragma once

#include <QDialog>
#include <map>
#include <string>

#include "data/DataModule.h"
#include "views/AnalysisList.h"
#include "views/ui/ListReports.h"

class QAction;
class QMenu;
class QTableView;

namespace tavrel::views::ui {

class EstimateGridModel;

class AnalysisListWindow : public QDialog {
  Q_OBJECT

 public:
  // objectName "TEmt10_00Form". `module` must outlive the window; the
  // reports are copied.
  AnalysisListWindow(data::DataModuleTav10& module, ListReports reports, QWidget* parent = nullptr);
  ~AnalysisListWindow() override;

  // Shows the window modally until the user closes it.
  int Run();
  // The activation, on showing the window and whenever it becomes active
  // again (after a report closes): false when the list cannot be shown, and
  // the window then closes — the rest of the program goes on.
  bool Activate();

  QAction* Action(const char* name) const;
  QTableView* grid() const { return grid_; }
  EstimateGridModel* model() const { return model_; }
  QMenu* popup() const { return popup_; }
  const AnalysisList& list() const { return list_; }

 signals:
  // Text for panel `panel` of the main window's status bar: 0 the record
  // count, 1 the input language.
  void StatusPanelText(int panel, const QString& text);

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateActions();
  void CreateGrid();
  void CreateModel();
  int CurrentRow() const;
  void Mark(void (*command)(RowMarks&, const RowCodes&, size_t));
  void ShowMarks();
  void Print(const ListReports::AnalysisReport& report);
  void ShowRecordCount();

  data::DataModuleTav10& module_;
  ListReports reports_;
  AnalysisList list_;
  QTableView* grid_ = nullptr;
  EstimateGridModel* model_ = nullptr;
  QMenu* popup_ = nullptr;
  std::map<std::string, QAction*> actions_;
  bool closing_ = false;
};

}  // namespace tavrel::views::ui
