// BatchPriceWindow: the batch unit price window — the project's materials
// collected once each into the material list (ELST20), priced there, and the
// prices applied to the whole bill with a full recalculation. Building and
// applying the list are recalculation commands; this window drives them and
// shows their progress on its own panel.
#pragma once

#include <QDialog>
#include <QModelIndex>
#include <map>
#include <string>

#include "calc/Recalculation.h"
#include "data/DataModule.h"

class QAction;
class QTableView;

namespace tavrel::views::ui {

class ProgressPanel;
class MaterialListDelegate;
class MaterialListModel;

class BatchPriceWindow : public QDialog {
  Q_OBJECT

 public:
  // objectName "TTav11_00Form". `module` and `recalculation` must outlive the
  // window. The grid's column layout is read from TavFormSet.ini here and
  // written back when the window is destroyed.
  BatchPriceWindow(data::DataModuleTav10& module, calc::Recalculation& recalculation,
                   QWidget* parent = nullptr);
  ~BatchPriceWindow() override;

  // Shows the window modally until the user closes it (the main window's
  // batch input command). The activation runs once it is shown.
  int Run();

  // The activation: closes the window when the bill is not open (false);
  // otherwise collects the material list, asking first when it has rows.
  // Runs once per window; later calls return whether the window is usable.
  bool Activate();
  bool activated() const { return activated_; }

  QAction* Action(const char* name) const;
  QTableView* grid() const { return grid_; }
  MaterialListModel* model() const { return model_; }
  ProgressPanel* progress_panel() const { return progress_; }

 signals:
  // Text for panel `panel` of the main window's status bar: 0 the record
  // count of the list, 1 the input language, 2 the hint (cleared).
  void StatusPanelText(int panel, const QString& text);
  // The prices went into the bill and the project was recalculated; the
  // windows over the bill should reread it.
  void PricesApplied();

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* object, QEvent* event) override;

 private:
  void CreateActions();
  void CreateGrid();
  QAction* AddAction(const char* name, const char* caption, const char* hint);

  // Commands.
  void NaeyukUpdate();
  void JajeCreate();

  // Collects the list with the model suspended, then shows its first row.
  void Collect(calc::ListCollection when);
  void SelectRecord(uint32_t record, int column);
  void FitColumnsToContent();
  void MoveAfterKey(const QModelIndex& from, int key);
  void ShowRecordCount();
  void ShowInputLanguage();
  void LoadGridLayout();
  void SaveGridLayout() const;
  int CharacterWidth() const;

  data::DataModuleTav10& module_;
  calc::Recalculation& recalculation_;
  QTableView* grid_ = nullptr;
  MaterialListModel* model_ = nullptr;
  MaterialListDelegate* delegate_ = nullptr;
  ProgressPanel* progress_ = nullptr;
  std::map<std::string, QAction*> actions_;
  // Activates the window once the system shows it: the collection's
  // progress can only be drawn on a window that is on the screen.
  void ActivateWhenShown(int tries_left);

  bool activated_ = false;
  bool usable_ = false;
};

}  // namespace tavrel::views::ui
