// GridCellPainter: how the estimate grids draw and edit their cells — the
// current row tinted, a selected cell white on the highlight, the marked rows
// of the list windows red on light green, the text cut to the cell by whole
// characters, prices edited as 1 to 11 digits.
#pragma once

#include "views/ui/GridEditDelegate.h"

namespace tavrel::views::ui {

class GridCellPainter : public GridEditDelegate {
  Q_OBJECT

 public:
  using GridEditDelegate::GridEditDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 protected:
  QWidget* CreateCellEditor(QWidget* parent, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const override;
};

}  // namespace tavrel::views::ui
