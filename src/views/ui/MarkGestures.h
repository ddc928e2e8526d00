// MarkGestures: how the user marks rows in a list window's grid — a left
// press with Shift or Ctrl, Shift on the keyboard, a double click, and in
// the summary editor a row dragged onto another — seen before the grid sees
// them and handed to the window as signals; and the marking commands as
// actions of the window with their keys, listed in the grid's pop-up menu.
#pragma once

#include <QKeySequence>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <functional>
#include <map>
#include <string>

#include "views/RowMarks.h"

class QAction;
class QMenu;
class QTableView;
class QWidget;

namespace tavrel::views::ui {

class MarkGestures : public QObject {
  Q_OBJECT

 public:
  // Watches `grid` and its viewport for as long as the grid lives.
  explicit MarkGestures(QTableView* grid);

  // Whether a plain left press may drag a row onto another (off by default).
  void SetDragRows(bool on) { drag_rows_ = on; }

 signals:
  // A left press with Shift and/or Ctrl on row `row`, which is current now.
  void Pressed(int row, bool shift, bool ctrl);
  // A key went down with Shift as its only modifier on the current row
  // `row`; `vertical` for Up and Down, which then move the grid.
  void ShiftKey(int row, bool vertical);
  void DoubleClicked(int row);
  // Row `from` was dragged and dropped on row `onto`.
  void Dropped(int from, int onto);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool MouseEvent(QEvent* event);
  void EndDrag();

  QTableView* grid_;
  // Kept apart: events reach the filter while the grid is being destroyed,
  // when it can no longer be asked for its viewport.
  QPointer<QWidget> viewport_;
  bool drag_rows_ = false;
  int drag_row_ = -1;
  QPoint drag_start_;
  bool dragging_ = false;
};

// An action of `window` with its objectName, caption, key and hint (the hint
// is its tool tip and status tip). Its key works anywhere in the window.
QAction* AddWindowAction(QWidget* window, const char* name, const char* caption, const QKeySequence& key,
                         const char* hint);

// The four marking commands every list window has, as actions of `window`
// added to `menu` in this order: "블럭시작/끝" (Ctrl+L), "블럭선택/해제"
// (Ctrl+B), "전체블럭" (Ctrl+A), "블럭전체해제" (Ctrl+U). Each is kept in
// `actions` under its name and hands its step to `mark`, which applies it to
// the window's marks at the current row.
struct BlockActions {
  QAction* range = nullptr;   // BlockRangeMenuItem
  QAction* toggle = nullptr;  // BlockToggleMenuItem
  QAction* all = nullptr;     // BlockAllMarkMenuItem
  QAction* free = nullptr;    // BlockFreeMenuItem
};
using MarkStep = void (*)(RowMarks&, const RowCodes&, size_t);
BlockActions AddBlockActions(QWidget* window, QMenu* menu, std::map<std::string, QAction*>& actions,
                             const std::function<void(MarkStep)>& mark);

// Shows `menu` where the grid's context menu was asked for.
void ShowMenuOnContext(QTableView* grid, QMenu* menu);

}  // namespace tavrel::views::ui
