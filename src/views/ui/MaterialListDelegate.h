// MaterialListDelegate: how the cells of the batch price grid are drawn and
// edited — the current row tinted, and the prices typed through a mask that
// takes at most 11 whole digits and 2 decimals.
#pragma once

#include <QPointer>
#include <QStyledItemDelegate>

class QAbstractItemView;

namespace tavrel::views::ui {

class MaterialListDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  // `view` shows the cells; it owns the delegate.
  explicit MaterialListDelegate(QAbstractItemView* view);

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override;
  void destroyEditor(QWidget* editor, const QModelIndex& index) const override;

  // Writes what an open editor holds and closes it, so that a command run
  // from the toolbar sees the price the user was typing.
  void FinishEditing();

 signals:
  // Enter ended an edit; the grid moves on as the options say.
  void EnterPressed();

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
  bool eventFilter(QObject* object, QEvent* event) override;

 private:
  QAbstractItemView* view_;
  mutable QPointer<QWidget> editor_;
};

}  // namespace tavrel::views::ui
