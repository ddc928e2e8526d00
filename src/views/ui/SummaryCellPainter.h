// SummaryCellPainter: the summary grid's cells drawn as the estimate grids
// draw theirs, and edited in editors that take no more than the field
// holds: names and remarks up to their width in code page 949 bytes (a
// Korean character is two), amounts as digits with thousands separators.
#pragma once

#include "views/ui/GridCellPainter.h"

namespace tavrel::views::ui {

class SummaryCellPainter : public GridCellPainter {
  Q_OBJECT

 public:
  using GridCellPainter::GridCellPainter;

 protected:
  QWidget* CreateCellEditor(QWidget* parent, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const override;
};

}  // namespace tavrel::views::ui
