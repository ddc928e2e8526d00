// ProgramIcon: everything is laid out on a 64-unit square and scaled, so the
// small sizes keep the shapes of the large ones.
#include "platform/ui/ProgramIcon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace tavrel::platform::ui {

namespace {

// kTileTop also fills the tile behind the sheet on the document icon.
const QColor kTileTop(38, 110, 180);
const QColor kTileBottom(20, 62, 120);
const QColor kGridLine(150, 170, 195);
const QColor kAmount(30, 80, 150);
const QColor kCoin(236, 176, 40);
const QColor kCoinEdge(170, 112, 10);

// A square premultiplied ARGB canvas cleared to transparent, so the corners outside the rounded
// tile stay see-through.
QImage Canvas(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

// Maps the 64-unit design square onto `size` pixels: at size 16 each coordinate is multiplied by
// 0.25, so the tile at (3,3,58,58) covers 0.75 to 15.25 pixels.
void Begin(QPainter& painter, int size) {
  painter.setRenderHint(QPainter::Antialiasing);
  painter.scale(size / 64.0, size / 64.0);
}

// The sheet: a white page with a header row, grid lines and amounts.
void DrawSheet(QPainter& painter, const QRectF& page) {
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::white);
  painter.drawRoundedRect(page, 2, 2);
  painter.setBrush(QColor(205, 222, 240));
  painter.drawRect(QRectF(page.left(), page.top() + 2, page.width(), page.height() * 0.16));
  painter.setPen(QPen(kGridLine, 0.9));
  // Five grid lines one header height apart below the header's top: on the program icon's 42-unit
  // page the step is 6.72, so the last line is at 10+2+33.6=45.6, above the page bottom at 52.
  for (int row = 1; row < 6; ++row) {
    double y = page.top() + 2 + page.height() * 0.16 * row;
    painter.drawLine(QPointF(page.left() + 2, y), QPointF(page.right() - 2, y));
  }
  double column = page.left() + page.width() * 0.42;
  painter.drawLine(QPointF(column, page.top() + 2), QPointF(column, page.bottom() - 2));
  painter.setPen(QPen(kAmount, 2.2, Qt::SolidLine, Qt::RoundCap));
  for (int row = 1; row < 5; ++row) {
    // Amount strokes sit halfway between grid lines, end 4 units from the right edge, and
    // alternate 44% and 34% of the page width.
    double y = page.top() + 2 + page.height() * 0.16 * (row + 0.5);
    double length = (row % 2 == 0) ? 0.34 : 0.44;
    painter.drawLine(QPointF(page.right() - 4 - page.width() * length, y),
                     QPointF(page.right() - 4, y));
  }
}

// A coin with the won sign, in the lower right.
void DrawCoin(QPainter& painter, const QPointF& centre, double radius) {
  painter.setPen(QPen(kCoinEdge, 1.6));
  painter.setBrush(kCoin);
  painter.drawEllipse(centre, radius, radius);
  painter.setPen(QPen(Qt::white, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.setBrush(Qt::NoBrush);
  // The won sign is a W of four strokes sized to the radius, crossed by one bar just above the
  // centre and slightly wider than the W.
  double w = radius * 0.62;
  double h = radius * 0.55;
  QPainterPath won;
  won.moveTo(centre + QPointF(-w, -h));
  won.lineTo(centre + QPointF(-w * 0.45, h));
  won.lineTo(centre + QPointF(0, -h * 0.35));
  won.lineTo(centre + QPointF(w * 0.45, h));
  won.lineTo(centre + QPointF(w, -h));
  painter.drawPath(won);
  painter.drawLine(centre + QPointF(-w * 1.05, -h * 0.05), centre + QPointF(w * 1.05, -h * 0.05));
}

}  // namespace

QImage DrawProgramIcon(int size) {
  QImage image = Canvas(size);
  QPainter painter(&image);
  Begin(painter, size);
  QLinearGradient tile(0, 0, 0, 64);
  tile.setColorAt(0, kTileTop);
  tile.setColorAt(1, kTileBottom);
  painter.setPen(Qt::NoPen);
  painter.setBrush(tile);
  // The coin at (46,46) overlaps the lower right corner of the sheet, which ends at (47,52).
  painter.drawRoundedRect(QRectF(3, 3, 58, 58), 11, 11);
  DrawSheet(painter, QRectF(11, 10, 36, 42));
  DrawCoin(painter, QPointF(46, 46), 12);
  return image;
}

QImage DrawDocumentIcon(int size) {
  QImage image = Canvas(size);
  QPainter painter(&image);
  Begin(painter, size);
  QPainterPath page;
  // The outline cuts the upper right corner from (42,3) to (54,15); the triangle drawn next fills
  // that cut as the folded flap.
  page.moveTo(10, 3);
  page.lineTo(42, 3);
  page.lineTo(54, 15);
  page.lineTo(54, 61);
  page.lineTo(10, 61);
  page.closeSubpath();
  painter.setPen(QPen(QColor(120, 130, 145), 1.2));
  painter.setBrush(QColor(250, 251, 253));
  painter.drawPath(page);
  painter.setBrush(QColor(215, 222, 232));
  painter.drawPolygon(QPolygonF({QPointF(42, 3), QPointF(42, 15), QPointF(54, 15)}));
  painter.setPen(Qt::NoPen);
  painter.setBrush(kTileTop);
  painter.drawRoundedRect(QRectF(15, 21, 34, 34), 6, 6);
  DrawSheet(painter, QRectF(19, 25, 20, 24));
  DrawCoin(painter, QPointF(40, 45), 7.5);
  return image;
}

}  // namespace tavrel::platform::ui
