/*
 * Turns mouse and key events on a list grid into marking signals, and builds the window actions
 * that apply mark steps. MarkGestures filters the grid for keys and its viewport for mouse events.
 * It lets every key through and consumes only the mouse events it turns into signals, keeping drag
 * state across press, move and release. AddWindowAction, AddBlockActions and ShowMenuOnContext put
 * the marking commands on the window's shortcuts and the grid's pop-up menu.
 */
#include "views/ui/MarkGestures.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTableView>

#include "views/ui/CoreText.h"

namespace tavrel::views::ui {

MarkGestures::MarkGestures(QTableView* grid) : QObject(grid), grid_(grid), viewport_(grid->viewport()) {
  grid->installEventFilter(this);
  // The viewport is filtered separately because mouse events go to it, not to the table view.
  viewport_->installEventFilter(this);
}

bool MarkGestures::eventFilter(QObject* watched, QEvent* event) {
  // Every viewport event goes to the mouse handler, which passes on whatever it does not use.
  if (watched == viewport_) return MouseEvent(event);
  if (watched == grid_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    // Pressing Shift itself counts, as does any key held with Shift alone; e.g. Shift+Down reports
    // vertical, while Shift on its own reports not vertical.
    if (modifiers == Qt::ShiftModifier || key->key() == Qt::Key_Shift) {
      int row = grid_->currentIndex().row();
      if (row >= 0) emit ShiftKey(row, key->key() == Qt::Key_Up || key->key() == Qt::Key_Down);
    }
  }
  // Keys are only reported, never consumed, so the grid still moves its cursor.
  return false;
}

bool MarkGestures::MouseEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton) return false;
      QModelIndex index = grid_->indexAt(mouse->position().toPoint());
      if (!index.isValid()) return false;
      bool shift = mouse->modifiers() & Qt::ShiftModifier;
      bool ctrl = mouse->modifiers() & Qt::ControlModifier;
      if (shift || ctrl) {
        // The row becomes current without the grid's own range or toggle of
        // its selection: marks are the window's selection.
        grid_->setCurrentIndex(index);
        // The press is consumed so the grid's selection never changes on a Shift or Ctrl click.
        emit Pressed(index.row(), shift, ctrl);
        return true;
      }
      // A plain press only records where a drag may begin; the grid still handles the press and
      // makes the row current.
      if (drag_rows_) {
        drag_row_ = index.row();
        drag_start_ = mouse->position().toPoint();
      }
      return false;
    }
    case QEvent::MouseMove: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (drag_row_ < 0 || !(mouse->buttons() & Qt::LeftButton)) return false;
      // The drag starts only once the pointer has moved the application's drag distance, measured
      // as the Manhattan distance, so small jitter during a click never starts one.
      if (!dragging_ &&
          (mouse->position().toPoint() - drag_start_).manhattanLength() >= QApplication::startDragDistance()) {
        dragging_ = true;
        viewport_->setCursor(Qt::DragMoveCursor);
      }
      // While a row is dragged the grid's own cursor stays on it.
      return dragging_;
    }
    case QEvent::MouseButtonRelease: {
      // A release without a started drag clears the pressed row and lets the grid handle the
      // release.
      if (!dragging_) {
        EndDrag();
        return false;
      }
      auto* mouse = static_cast<QMouseEvent*>(event);
      int from = drag_row_;
      QModelIndex onto = grid_->indexAt(mouse->position().toPoint());
      EndDrag();
      // Dropping outside every row, or back on the starting row, emits nothing, but the release is
      // still consumed.
      if (onto.isValid() && onto.row() != from) emit Dropped(from, onto.row());
      return true;
    }
    case QEvent::MouseButtonDblClick: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      QModelIndex index = grid_->indexAt(mouse->position().toPoint());
      if (mouse->button() != Qt::LeftButton || !index.isValid()) return false;
      emit DoubleClicked(index.row());
      return true;  // a double click marks; it never opens an editor
    }
    default:
      return false;
  }
}

void MarkGestures::EndDrag() {
  // viewport_ is a guarded pointer, so the cursor is reset only while the viewport still exists.
  if (dragging_ && viewport_) viewport_->unsetCursor();
  dragging_ = false;
  drag_row_ = -1;
}

QAction* AddWindowAction(QWidget* window, const char* name, const char* caption, const QKeySequence& key,
                         const char* hint) {
  auto* action = new QAction(Utf8(caption), window);
  action->setObjectName(QString::fromLatin1(name));
  action->setShortcut(key);
  // With window scope the shortcut fires from any child of the window, not only the focused
  // widget.
  action->setShortcutContext(Qt::WindowShortcut);
  if (hint) {
    action->setToolTip(Utf8(hint));
    action->setStatusTip(Utf8(hint));
  }
  window->addAction(action);
  return action;
}

BlockActions AddBlockActions(QWidget* window, QMenu* menu, std::map<std::string, QAction*>& actions,
                             const std::function<void(MarkStep)>& mark) {
  auto add = [&](const char* name, const char* caption, const char* key, MarkStep step) {
    QAction* action = AddWindowAction(window, name, caption, QKeySequence(key), nullptr);
    // mark and step are captured by value, because the lambda outlives this call.
    QObject::connect(action, &QAction::triggered, window, [mark, step] { mark(step); });
    menu->addAction(action);
    actions[name] = action;
    return action;
  };
  BlockActions block;
  block.range = add("BlockRangeMenuItem", "블럭시작/끝", "Ctrl+L",
                    [](RowMarks& m, const RowCodes& rows, size_t row) { m.Shift(rows, row); });
  block.toggle = add("BlockToggleMenuItem", "블럭선택/해제", "Ctrl+B",
                     [](RowMarks& m, const RowCodes& rows, size_t row) { m.Toggle(rows, row); });
  block.all = add("BlockAllMarkMenuItem", "전체블럭", "Ctrl+A",
                  [](RowMarks& m, const RowCodes& rows, size_t) { m.MarkAll(rows); });
  block.free = add("BlockFreeMenuItem", "블럭전체해제", "Ctrl+U", [](RowMarks& m, const RowCodes&, size_t) { m.Free(); });
  return block;
}

void ShowMenuOnContext(QTableView* grid, QMenu* menu) {
  grid->setContextMenuPolicy(Qt::CustomContextMenu);
  // The menu is the connection's context object, so the connection ends when the menu is deleted.
  // The position is mapped from viewport coordinates, which is what a scroll area's context-menu
  // signal reports.
  QObject::connect(grid, &QWidget::customContextMenuRequested, menu, [grid, menu](const QPoint& at) {
    menu->exec(grid->viewport()->mapToGlobal(at));
  });
}

}  // namespace tavrel::views::ui
