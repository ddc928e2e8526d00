#include "views/ui/GridEditDelegate.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace tavrel::views::ui {

namespace {

// The key as the grid hears it: Enter and Return alike.
int EndingKey(const QKeyEvent& key) {
  Qt::KeyboardModifiers modifiers = key.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
  if (modifiers != Qt::NoModifier) return 0;
  switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return Qt::Key_Return;
    case Qt::Key_Tab: return (key.modifiers() & Qt::ShiftModifier) ? Qt::Key_Backtab : Qt::Key_Tab;
    case Qt::Key_Backtab: return Qt::Key_Backtab;
    default: return 0;
  }
}

// A text the editor's mask does not accept yet keeps the editor open, as it
// does in Qt's own delegates.
bool Acceptable(QWidget* editor) {
  auto* line = qobject_cast<QLineEdit*>(editor);
  if (!line || line->hasAcceptableInput()) return true;
  QString text = line->text();
  if (const QValidator* validator = line->validator()) validator->fixup(text);
  line->setText(text);
  return line->hasAcceptableInput();
}

}  // namespace

QWidget* GridEditDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const {
  QWidget* editor = CreateCellEditor(parent, option, index);
  if (editor) {
    editor_ = editor;
    cell_ = index;
  }
  return editor;
}

void GridEditDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const {
  if (editor == editor_) {
    editor_.clear();
    cell_ = QPersistentModelIndex();
  }
  QStyledItemDelegate::destroyEditor(editor, index);
}

void GridEditDelegate::FinishEditing() {
  if (QWidget* editor = editor_) CloseAndWrite(editor);
}

void GridEditDelegate::CloseAndWrite(QWidget* editor) {
  QPersistentModelIndex cell = cell_;
  // The editor object lives on until the event loop deletes it, so its value
  // can still be read once the grid has let go of it.
  emit closeEditor(editor, QAbstractItemDelegate::NoHint);
  if (cell.isValid()) setModelData(editor, const_cast<QAbstractItemModel*>(cell.model()), cell);
}

bool GridEditDelegate::eventFilter(QObject* object, QEvent* event) {
  auto* editor = qobject_cast<QWidget*>(object);
  if (!editor || editor != editor_ || event->type() != QEvent::KeyPress) {
    return QStyledItemDelegate::eventFilter(object, event);
  }
  int key = EndingKey(*static_cast<QKeyEvent*>(event));
  if (key == 0) return QStyledItemDelegate::eventFilter(object, event);
  if (!Acceptable(editor)) return true;
  int row = cell_.row();
  int column = cell_.column();
  CloseAndWrite(editor);
  emit EditEndedByKey(row, column, key);
  return true;
}

}  // namespace tavrel::views::ui
