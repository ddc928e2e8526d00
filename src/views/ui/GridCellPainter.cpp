/*
 * Paints the estimate grids' cells itself and creates their line-edit editors. Backgrounds depend
 * on selection, a row mark and the current row. Cell text arrives as bytes under kCoreTextRole, is
 * fitted to the cell width by GridCellText and then converted for drawing.
 */
#include "views/ui/GridCellPainter.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>

#include "data/WindowLayout.h"
#include "views/ui/CoreText.h"
#include "views/ui/EstimateGridModel.h"

namespace tavrel::views::ui {

namespace {

const QColor kCurrentRow(215, 227, 234);
// A marked row of the list windows: red text on light green.
const QColor kMarkedRow(215, 225, 185);
const QColor kMarkedText(Qt::red);

data::CellAlignment AlignmentOf(const QModelIndex& index) {
  int alignment = index.data(Qt::TextAlignmentRole).toInt();
  if (alignment & Qt::AlignRight) return data::CellAlignment::kRight;
  if (alignment & Qt::AlignHCenter) return data::CellAlignment::kCenter;
  return data::CellAlignment::kLeft;
}

}  // namespace

void GridCellPainter::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
  bool selected = option.state & QStyle::State_Selected;
  bool current_row = view && view->currentIndex().row() == index.row();
  // The mark shows on the current row too, or a row marked by the keyboard
  // would not change until the cursor left it.
  bool marked = index.data(EstimateGridModel::kMarkedRole).toBool();
  // Priority runs selection, then mark, then current row, then the base colour.
  QColor back = selected     ? option.palette.color(QPalette::Active, QPalette::Highlight)
                : marked      ? kMarkedRow
                : current_row ? kCurrentRow
                              : option.palette.color(QPalette::Base);
  painter->fillRect(option.rect, back);
  // Cells of the SEQNO field get only their background.
  if (index.data(EstimateGridModel::kFieldRole).toString() == QLatin1String("SEQNO")) return;

  QByteArray bytes = index.data(EstimateGridModel::kCoreTextRole).toByteArray();
  data::CellAlignment alignment = AlignmentOf(index);
  QString text = FromCore(data::GridCellText(std::string_view(bytes.constData(), bytes.size()),
                                             option.rect.width(), alignment));
  QFontMetrics metrics(option.font);
  int x = option.rect.left() + 2;
  if (alignment == data::CellAlignment::kRight) {
    x = option.rect.right() - 2 - metrics.horizontalAdvance(text);
  } else if (alignment == data::CellAlignment::kCenter) {
    QString full = FromCore(std::string_view(bytes.constData(), bytes.size()));
    // Centring uses the width of the full text, not the fitted text.
    x = option.rect.left() + (option.rect.width() - metrics.horizontalAdvance(full)) / 2;
  }
  painter->save();
  painter->setFont(option.font);
  QColor pen = selected ? QColor(Qt::white) : option.palette.color(QPalette::Text);
  // Marked text is red, or light red on a selected row.
  if (marked) pen = selected ? QColor(255, 200, 200) : kMarkedText;
  painter->setPen(pen);
  painter->setClipRect(option.rect);
  // The text baseline sits 4 pixels below the cell top plus the font ascent, clipped to the cell.
  painter->drawText(QPoint(x, option.rect.top() + 4 + metrics.ascent()), text);
  painter->restore();
}

QWidget* GridCellPainter::CreateCellEditor(QWidget* parent, const QStyleOptionViewItem&,
                                           const QModelIndex& index) const {
  auto* editor = new QLineEdit(parent);
  editor->setFrame(false);
  int decimals = index.data(EstimateGridModel::kDecimalsRole).toInt();
  // Cells with 0 decimals accept up to 11 digits, right-aligned; all others take any text of up to
  // 10 characters.
  if (decimals == 0) {
    editor->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,11}")), editor));
    editor->setAlignment(Qt::AlignRight);
  } else {
    editor->setMaxLength(10);  // a quantity text
  }
  return editor;
}

}  // namespace tavrel::views::ui
