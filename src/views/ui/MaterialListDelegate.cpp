/*
 * Draws and edits the cells of a material price grid. Only columns the model calls price columns
 * get an editor: a frameless, right-aligned line edit whose validator uses the model's own price
 * pattern. The view's current row is tinted wherever a cell is not selected. Values pass as
 * EditRole text in both directions, so the model does the parsing.
 */
#include "views/ui/MaterialListDelegate.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "views/ui/MaterialListModel.h"

namespace tavrel::views::ui {

namespace {

const QColor kCurrentRowColour(215, 227, 234);

}  // namespace

MaterialListDelegate::MaterialListDelegate(QAbstractItemView* view)
    : GridEditDelegate(view), view_(view) {}

QWidget* MaterialListDelegate::CreateCellEditor(QWidget* parent, const QStyleOptionViewItem&,
                                                const QModelIndex& index) const {
  // Other columns get no editor, which GridEditDelegate takes to mean the cell is not edited.
  if (!MaterialListModel::IsPriceColumn(index.column())) return nullptr;
  auto* editor = new QLineEdit(parent);
  editor->setObjectName(QStringLiteral("PriceEditor"));
  editor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  editor->setFrame(false);
  QRegularExpression pattern(
      QRegularExpression::anchoredPattern(MaterialListModel::PricePattern()));
  editor->setValidator(new QRegularExpressionValidator(pattern, editor));
  return editor;
}

void MaterialListDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  if (auto* line = qobject_cast<QLineEdit*>(editor)) {
    line->setText(index.data(Qt::EditRole).toString());
    // The old price is selected so typing replaces it.
    line->selectAll();
  }
}

void MaterialListDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                        const QModelIndex& index) const {
  if (auto* line = qobject_cast<QLineEdit*>(editor))
    model->setData(index, line->text(), Qt::EditRole);
}

void MaterialListDelegate::initStyleOption(QStyleOptionViewItem* option,
                                           const QModelIndex& index) const {
  GridEditDelegate::initStyleOption(option, index);
  bool selected = option->state & QStyle::State_Selected;
  // Selected cells keep the style's highlight; the tint goes only behind unselected cells of the
  // current row.
  if (!selected && view_->currentIndex().row() == index.row())
    option->backgroundBrush = kCurrentRowColour;
}

}  // namespace tavrel::views::ui
