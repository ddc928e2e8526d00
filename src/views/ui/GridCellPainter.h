// GridCellPainter: how the estimate grids draw and edit their cells — the
// current row tinted, a selected cell white on the highlight, the text cut to
// the cell by whole characters, prices edited as 1 to 11 digits.
#pragma once

#include <QStyledItemDelegate>

namespace tavrel::views::ui {

class GridCellPainter : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;

 signals:
  // Enter ended an edit (the value has been committed).
  void EnterPressed();

 protected:
  bool eventFilter(QObject* object, QEvent* event) override;
};

}  // namespace tavrel::views::ui
