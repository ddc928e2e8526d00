// GridEditDelegate: how a data grid's cell editor ends on Enter, Tab and
// Shift+Tab. The editor is closed before its value is written, so that the
// recalculation the write may start (which rereads the grid) never meets an
// open editor; the grid then hears which key it was, and moves as that key
// moves without an edit.
#pragma once

#include <QPersistentModelIndex>
#include <QPointer>
#include <QStyledItemDelegate>

namespace tavrel::views::ui {

class GridEditDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // Remembers the cell of every editor the subclass makes.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const final;
  void destroyEditor(QWidget* editor, const QModelIndex& index) const override;

  // Writes what an open editor holds and closes it, so that a command run
  // from elsewhere sees the value the user was typing.
  void FinishEditing();

 signals:
  // `key` (Qt::Key_Return, Qt::Key_Tab or Qt::Key_Backtab) ended the edit of
  // the cell at `row` and model column `column`; its value has been written.
  void EditEndedByKey(int row, int column, int key);

 protected:
  // The editor of the cell at `index`, or null when it is not edited.
  virtual QWidget* CreateCellEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const = 0;
  bool eventFilter(QObject* object, QEvent* event) override;

 private:
  // Closes the open editor and writes its value into the model.
  void CloseAndWrite(QWidget* editor);

  mutable QPointer<QWidget> editor_;
  mutable QPersistentModelIndex cell_;
};

}  // namespace tavrel::views::ui
