// PagePainter: fonts and their metrics are made once per font of the
// recording, not once per text; lines go to the painter in one call a page.
#include "reports/render/PagePainter.h"

#include <QPen>

#include "reports/render/QtTextMeasure.h"

namespace tavrel::reports::render {

QSizeF PageSizePoints(PaperOrientation orientation) {
  QSizeF portrait(595.2756, 841.8898);  // 210 × 297 mm
  return orientation == PaperOrientation::kLandscape ? portrait.transposed() : portrait;
}

const PagePainter::Prepared& PagePainter::PreparedFont(QPainter& painter, const std::vector<FontSpec>& fonts,
                                                       uint32_t index, double dpi) {
  if (prepared_for_ != &fonts || prepared_dpi_ != dpi || prepared_.size() != fonts.size()) {
    prepared_.clear();
    prepared_.resize(fonts.size());
    prepared_for_ = &fonts;
    prepared_dpi_ = dpi;
  }
  Prepared& prepared = prepared_[index];
  if (!prepared.metrics) {
    prepared.font = resolver_.Font(fonts[index], dpi);
    prepared.metrics = std::make_unique<QFontMetricsF>(prepared.font, painter.device());
    prepared.color = ColorOf(fonts[index].color);
  }
  return prepared;
}

void PagePainter::Paint(QPainter& painter, const RecordedPage& page, const std::vector<FontSpec>& fonts,
                        double dpi) {
  lines_.clear();
  for (const RecordedLine& line : page.lines) lines_.emplace_back(line.x1, line.y1, line.x2, line.y2);
  QPen pen(Qt::black, screen_lines_ ? 0 : kPenWidth);
  pen.setCapStyle(Qt::FlatCap);
  painter.setPen(pen);
  painter.drawLines(lines_.data(), static_cast<int>(lines_.size()));
  uint32_t current = UINT32_MAX;
  const Prepared* prepared = nullptr;
  for (const RecordedText& text : page.texts) {
    if (text.font >= fonts.size()) continue;
    if (text.font != current) {
      current = text.font;
      prepared = &PreparedFont(painter, fonts, current, dpi);
      painter.setFont(prepared->font);
      painter.setPen(prepared->color);
    }
    QString string = FromCp949(page.Text(text));
    double margin = text.tab.MarginPoints();
    double x = text.tab.left + margin;
    if (text.tab.justify != Justify::kLeft) {
      double width = prepared->metrics->horizontalAdvance(string);
      x = text.tab.justify == Justify::kRight ? text.tab.left + text.tab.width - margin - width
                                              : text.tab.left + (text.tab.width - width) / 2;
    }
    DrawRuns(painter, *prepared->metrics, QPointF(x, text.baseline), string);
  }
}

void PagePainter::DrawRuns(QPainter& painter, const QFontMetricsF& metrics, QPointF at, const QString& text) {
  if (!text.contains(QLatin1Char(' '))) {
    painter.drawText(at, text);
    return;
  }
  // Blanks are left out of the page and their width skipped: Qt writes a
  // blank of the Nanum faces into a PDF as a control character, which is
  // what a reader of the PDF would then copy out ("관\x01리").
  qsizetype start = 0;
  while (start < text.size()) {
    while (start < text.size() && text[start] == QLatin1Char(' ')) ++start;
    qsizetype end = text.indexOf(QLatin1Char(' '), start);
    if (end < 0) end = text.size();
    if (end > start) {
      double offset = metrics.horizontalAdvance(text.left(start));
      painter.drawText(QPointF(at.x() + offset, at.y()), text.mid(start, end - start));
    }
    start = end;
  }
}

}  // namespace tavrel::reports::render
