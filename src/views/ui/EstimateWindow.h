// EstimateWindow: the estimate window — the category tree, the items of the
// current category and the analysis lines of the current item — the main
// window's only long-lived child. Showing it opens the working set; closing
// it stores or closes it, as the project state says.
#pragma once

#include <QModelIndex>
#include <QWidget>
#include <string>
#include <string_view>

#include "calc/Recalculation.h"
#include "data/DataModule.h"

namespace tavrel::views::ui {

class EstimateWindow : public QWidget {
  Q_OBJECT

 public:
  // objectName "TTav10_00Form". `module` and `recalculation` must outlive
  // the window. Panel positions and grid layouts come from TavFormSet.ini.
  EstimateWindow(data::DataModuleTav10& module, calc::Recalculation& recalculation,
                 QWidget* parent = nullptr);
  ~EstimateWindow() override;

  // Opens the working set (the project must be open), installs the progress
  // panel and selects the first category to show; false when the working set
  // could not be opened (the reason has been shown).
  bool OpenWorkingSet();

  // The view commands of the main window.
  void SetTreeVisible(bool visible);
  void SetAnalysisVisible(bool visible);
  bool IsTreeVisible() const;

  // Rereads every shown table (after a recalculation or a save).
  void RefreshViews();

  // Where the user works: the current category (code page 949), the item
  // row and the grid column.
  struct Position {
    std::string category;
    int row = -1;
    int column = 0;
  };
  Position CurrentPosition() const;
  // Shows `position` again after work that moved the tables beneath the
  // window (a recalculation) or closed and opened them again (a save): the
  // category reread, with its heading and amounts, on the same item row
  // (the last one when there are fewer) and column.
  void ShowPosition(const Position& position);

  // Selects the tree node whose full code is `code`; false (the selection
  // stays) when there is none.
  bool SelectCategory(std::string_view code);
  // The code of the category whose items the grid shows (code page 949).
  const std::string& current_category() const { return current_category_; }

  // "전공종" and "다음공종".
  void SelectPriorCategory();
  void SelectNextCategory();

 signals:
  // The current category changed or its amounts may have.
  void CategoryAmountsChanged();
  // The record count to show in the status bar (panel 0).
  void RecordCountText(const QString& text);
  // "한글" or "영문", the input language of the keyboard, on every key press
  // in the window and on its activation (status bar panel 1).
  void InputLanguageText(const QString& text);
  // The window became the active one (the hint panel starts empty again).
  void Activated();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  struct Parts;
  void BuildWidgets();
  QWidget* BuildItemBar();
  QWidget* BuildLeftPanel();
  void BuildGrids();
  void CreateModels();
  void BuildTree();
  void SelectInitialCategory();
  void TreeSelectionChanged();
  void MoveCategoryRecord();
  void WriteHeading();
  void ShowAmounts();
  void ItemRowChanged(int row);
  void ShowItemDetails();
  void PlaceNameDisplay();
  static QString InputLanguage();
  void MoveAfterKey(const QModelIndex& from, int key);
  bool HasItems(std::string_view code);
  void InstallProgress();
  void RestoreLayouts();
  void SaveLayouts();

  Parts* parts_;
  data::DataModuleTav10& module_;
  calc::Recalculation& recalculation_;
  std::string current_category_;
};

}  // namespace tavrel::views::ui
