#include "views/ui/MaterialListDelegate.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "views/ui/MaterialListModel.h"

namespace tavrel::views::ui {

namespace {

const QColor kCurrentRowColour(215, 227, 234);

}  // namespace

MaterialListDelegate::MaterialListDelegate(QAbstractItemView* view)
    : QStyledItemDelegate(view), view_(view) {}

QWidget* MaterialListDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                            const QModelIndex& index) const {
  if (!MaterialListModel::IsPriceColumn(index.column())) return nullptr;
  auto* editor = new QLineEdit(parent);
  editor->setObjectName(QStringLiteral("PriceEditor"));
  editor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  editor->setFrame(false);
  QRegularExpression pattern(
      QRegularExpression::anchoredPattern(MaterialListModel::PricePattern()));
  editor->setValidator(new QRegularExpressionValidator(pattern, editor));
  editor_ = editor;
  return editor;
}

void MaterialListDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  if (auto* line = qobject_cast<QLineEdit*>(editor)) {
    line->setText(index.data(Qt::EditRole).toString());
    line->selectAll();
  }
}

void MaterialListDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                        const QModelIndex& index) const {
  if (auto* line = qobject_cast<QLineEdit*>(editor))
    model->setData(index, line->text(), Qt::EditRole);
}

void MaterialListDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const {
  if (editor == editor_) editor_.clear();
  QStyledItemDelegate::destroyEditor(editor, index);
}

void MaterialListDelegate::FinishEditing() {
  QWidget* editor = editor_;
  if (!editor) return;
  emit commitData(editor);
  emit closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void MaterialListDelegate::initStyleOption(QStyleOptionViewItem* option,
                                           const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  bool selected = option->state & QStyle::State_Selected;
  if (!selected && view_->currentIndex().row() == index.row())
    option->backgroundBrush = kCurrentRowColour;
}

bool MaterialListDelegate::eventFilter(QObject* object, QEvent* event) {
  auto* editor = qobject_cast<QWidget*>(object);
  if (editor && event->type() == QEvent::KeyPress) {
    int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      emit commitData(editor);
      emit closeEditor(editor, QAbstractItemDelegate::NoHint);
      emit EnterPressed();
      return true;
    }
  }
  return QStyledItemDelegate::eventFilter(object, event);
}

}  // namespace tavrel::views::ui
