// EstimateWindow: the estimate window — the category tree, the items of the
// current category and the analysis lines of the current item — the main
// window's only long-lived child. Showing it opens the working set; closing
// it stores or closes it, as the project state says.
#pragma once

#include <QWidget>

#include "calc/Recalculation.h"
#include "data/DataModule.h"

namespace tavrel::views::ui {

class EstimateWindow : public QWidget {
  Q_OBJECT

 public:
  // objectName "TTav10_00Form". `module` and `recalculation` must outlive
  // the window.
  EstimateWindow(data::DataModuleTav10& module, calc::Recalculation& recalculation,
                 QWidget* parent = nullptr);
  ~EstimateWindow() override;

  // Opens the working set (the project must be open); false when it could
  // not be opened (the reason has been shown).
  bool OpenWorkingSet();

  // The view commands of the main window.
  void SetTreeVisible(bool visible);
  void SetAnalysisVisible(bool visible);
  bool IsTreeVisible() const;

  // Rereads every shown table (after a recalculation or a save).
  void RefreshViews();

 signals:
  // The current category changed or its amounts may have.
  void CategoryAmountsChanged();
  // The record count to show in the status bar (panel 0).
  void RecordCountText(const QString& text);

 private:
  struct Parts;
  Parts* parts_;
  data::DataModuleTav10& module_;
  calc::Recalculation& recalculation_;
};

}  // namespace tavrel::views::ui
