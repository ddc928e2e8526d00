// PagePainter: fonts and their metrics are made once per font of the
// recording, not once per text; lines go to the painter in one call a page.
// Texts are drawn as runs of glyphs of the font's own face: Hangul, digits
// and the symbols of bid documents need no shaping, and laying out every
// text through Qt's full text engine took most of the time of a long PDF.
// A text with a character the face lacks goes through the text engine,
// which finds another face for it.
#include "reports/render/PagePainter.h"

#include <QPen>
#include <algorithm>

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
    prepared.raw = QRawFont::fromFont(prepared.font);
    prepared.raw.setPixelSize(fonts[index].size);
  }
  return prepared;
}

// Box edges of neighbouring items meet end to end: a row's bottom edges are
// one line across the page, a column's left edges one line down it. Drawn
// as such they look the same and make a page (and its PDF) much smaller.
void JoinLines(const std::vector<RecordedLine>& recorded, std::vector<QLineF>& lines) {
  std::vector<QLineF> across, down;
  for (const RecordedLine& line : recorded) {
    if (line.y1 == line.y2) {
      across.emplace_back(std::min(line.x1, line.x2), line.y1, std::max(line.x1, line.x2), line.y1);
    } else if (line.x1 == line.x2) {
      down.emplace_back(line.x1, std::min(line.y1, line.y2), line.x1, std::max(line.y1, line.y2));
    } else {
      lines.emplace_back(line.x1, line.y1, line.x2, line.y2);
    }
  }
  auto join = [&lines](std::vector<QLineF>& group, bool horizontal) {
    auto along = [horizontal](const QLineF& l) { return horizontal ? l.y1() : l.x1(); };
    auto from = [horizontal](const QLineF& l) { return horizontal ? l.x1() : l.y1(); };
    auto to = [horizontal](const QLineF& l) { return horizontal ? l.x2() : l.y2(); };
    std::sort(group.begin(), group.end(), [&](const QLineF& a, const QLineF& b) {
      return along(a) != along(b) ? along(a) < along(b) : from(a) < from(b);
    });
    for (size_t i = 0; i < group.size();) {
      QLineF joined = group[i];
      size_t j = i + 1;
      for (; j < group.size() && along(group[j]) == along(joined) && from(group[j]) <= to(joined); ++j) {
        if (to(group[j]) > to(joined)) {
          horizontal ? joined.setP2(QPointF(to(group[j]), joined.y2())) : joined.setP2(QPointF(joined.x2(), to(group[j])));
        }
      }
      lines.push_back(joined);
      i = j;
    }
  };
  join(across, true);
  join(down, false);
}

void PagePainter::Paint(QPainter& painter, const RecordedPage& page, const std::vector<FontSpec>& fonts,
                        double dpi) {
  lines_.clear();
  JoinLines(page.lines, lines_);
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
    DrawText(painter, *prepared, text.tab, text.baseline, FromCp949(page.Text(text)));
  }
}

void PagePainter::DrawText(QPainter& painter, const Prepared& prepared, const TabStop& tab, double baseline,
                           const QString& text) {
  double margin = tab.MarginPoints();
  glyphs_ = prepared.raw.isValid() ? prepared.raw.glyphIndexesForString(text) : QList<quint32>();
  bool whole = prepared.raw.isValid() && glyphs_.size() == text.size();
  for (qsizetype i = 0; whole && i < glyphs_.size(); ++i) whole = glyphs_[i] != 0 || text[i].isSpace();
  if (!whole) {
    // The text engine finds a face for what this one lacks.
    double width = prepared.metrics->horizontalAdvance(text);
    double x = tab.justify == Justify::kLeft    ? tab.left + margin
               : tab.justify == Justify::kRight ? tab.left + tab.width - margin - width
                                                : tab.left + (tab.width - width) / 2;
    DrawRuns(painter, *prepared.metrics, QPointF(x, baseline), text);
    return;
  }
  QList<QPointF> advances = prepared.raw.advancesForGlyphIndexes(glyphs_, QRawFont::UseDesignMetrics);
  double width = 0;
  for (const QPointF& advance : advances) width += advance.x();
  double x = tab.justify == Justify::kLeft    ? tab.left + margin
             : tab.justify == Justify::kRight ? tab.left + tab.width - margin - width
                                              : tab.left + (tab.width - width) / 2;
  // Blanks are left out and their width skipped, as in DrawRuns.
  QList<quint32> drawn;
  positions_.clear();
  double pen = 0;
  for (qsizetype i = 0; i < glyphs_.size(); ++i) {
    if (text[i] != QLatin1Char(' ')) {
      drawn.append(glyphs_[i]);
      positions_.append(QPointF(pen, 0));
    }
    pen += advances[i].x();
  }
  if (drawn.isEmpty()) return;
  run_.setRawFont(prepared.raw);
  run_.setGlyphIndexes(drawn);
  run_.setPositions(positions_);
  run_.setUnderline(prepared.font.underline());
  run_.setStrikeOut(prepared.font.strikeOut());
  painter.drawGlyphRun(QPointF(x, baseline), run_);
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
