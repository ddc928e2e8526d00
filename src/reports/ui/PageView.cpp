/*
 * Draws one page of a PageRecorder as a white sheet with a drop shadow on a grey widget
 * background. The widget fixes its own size to the paper at the current zoom plus a border, so a
 * scroll area holding it can scroll over the whole page. SetPage and SetZoom both resize and
 * repaint.
 */
#include "reports/ui/PageView.h"

#include <QPainter>

namespace tavrel::reports::ui {

namespace {
// Grey margin, in pixels, around the sheet on every side.
constexpr int kBorder = 12;
}

PageView::PageView(const PageRecorder& pages, render::FontResolver& fonts, QWidget* parent)
    : QWidget(parent), pages_(pages), painter_(fonts) {
  setObjectName(QStringLiteral("PageView"));
  painter_.SetScreenLines(true);
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, QColor(128, 128, 128));
  setPalette(palette);
  Resize();
}

void PageView::SetPage(int index) {
  // An index outside the recorded pages is ignored, and the current page stays.
  if (index < 0 || index >= static_cast<int>(pages_.pages().size())) return;
  index_ = index;
  Resize();
  update();
}

void PageView::SetZoom(int percent) {
  zoom_ = std::clamp(percent, 10, 800);
  Resize();
  update();
}

// Converts points to pixels. At 100 % on a 96 dpi screen one point is 96/72 ≈ 1.33 pixels, so an
// A4 width of about 595 points becomes about 794 pixels.
double PageView::Scale() const { return zoom_ / 100.0 * logicalDpiX() / 72.0; }

void PageView::Resize() {
  PaperOrientation orientation =
      pages_.pages().empty() ? PaperOrientation::kPortrait : pages_.pages()[static_cast<size_t>(index_)].orientation;
  QSizeF paper = render::PageSizePoints(orientation) * Scale();
  setFixedSize(static_cast<int>(paper.width()) + 2 * kBorder, static_cast<int>(paper.height()) + 2 * kBorder);
}

void PageView::paintEvent(QPaintEvent*) {
  if (pages_.pages().empty()) return;
  const RecordedPage& page = pages_.pages()[static_cast<size_t>(index_)];
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  QSizeF paper = render::PageSizePoints(page.orientation) * Scale();
  QRectF sheet(kBorder, kBorder, paper.width(), paper.height());
  // The shadow is the sheet moved 3 pixels down and right, painted first so the sheet covers most
  // of it.
  painter.fillRect(sheet.translated(3, 3), QColor(60, 60, 60));
  painter.fillRect(sheet, Qt::white);
  painter.translate(kBorder, kBorder);
  painter.scale(Scale(), Scale());
  // The clip is given in page points after the scale, so nothing is drawn past the paper's edge.
  painter.setClipRect(QRectF(QPointF(0, 0), render::PageSizePoints(page.orientation)));
  // The fonts are sized for this screen; the zoom scales the world on top.
  painter_.Paint(painter, page, pages_.fonts(), logicalDpiY());
}

}  // namespace tavrel::reports::ui
