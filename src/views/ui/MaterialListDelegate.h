// MaterialListDelegate: how the cells of the batch price grid are drawn and
// edited — the current row tinted, and the prices typed through a mask that
// takes at most 11 whole digits and 2 decimals.
#pragma once

#include "views/ui/GridEditDelegate.h"

class QAbstractItemView;

namespace tavrel::views::ui {

class MaterialListDelegate : public GridEditDelegate {
  Q_OBJECT

 public:
  // `view` shows the cells; it owns the delegate.
  explicit MaterialListDelegate(QAbstractItemView* view);

  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override;

 protected:
  QWidget* CreateCellEditor(QWidget* parent, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const override;
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

 private:
  QAbstractItemView* view_;
};

}  // namespace tavrel::views::ui
