// PagePainter: recorded pages drawn on a QPainter — the PDF writer, the
// printer and the preview all paint through it, so a page looks the same
// in each. The painter's world is points; each text is placed in its tab
// by its justification, with the fonts' own widths.
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <memory>
#include <vector>

#include "reports/PageRecorder.h"
#include "reports/render/FontResolver.h"

namespace tavrel::reports::render {

// The width of the default pen, points: thin enough that a line drawn
// again a tenth of a point along (the forms' heavier lines) shows as heavier.
inline constexpr double kPenWidth = 0.25;

class PagePainter {
 public:
  // `resolver` must outlive the painter.
  explicit PagePainter(FontResolver& resolver) : resolver_(resolver) {}

  // On a screen a line is at least one pixel wide, so thin lines do not
  // fade at small zooms; paper and PDFs keep the pen's width in points.
  void SetScreenLines(bool screen) { screen_lines_ = screen; }

  // Paints `page` (fonts from `fonts`) with `painter`, whose world must be
  // scaled to points; `dpi` is its device's resolution.
  void Paint(QPainter& painter, const RecordedPage& page, const std::vector<FontSpec>& fonts, double dpi);

 private:
  struct Prepared {
    QFont font;
    std::unique_ptr<QFontMetricsF> metrics;
    QRawFont raw;  // the font's one face, sized in points
    QColor color;
  };
  // Draws `text` in `tab` by its justification, its baseline at `baseline`.
  void DrawText(QPainter& painter, const Prepared& prepared, const TabStop& tab, double baseline, const QString& text);
  static void DrawRuns(QPainter& painter, const QFontMetricsF& metrics, QPointF at, const QString& text);
  const Prepared& PreparedFont(QPainter& painter, const std::vector<FontSpec>& fonts, uint32_t index, double dpi);

  FontResolver& resolver_;
  std::vector<Prepared> prepared_;
  const std::vector<FontSpec>* prepared_for_ = nullptr;
  double prepared_dpi_ = 0;
  std::vector<QLineF> lines_;
  QGlyphRun run_;
  QList<quint32> glyphs_;
  QList<QPointF> positions_;
  bool screen_lines_ = false;
};

// Appends `recorded` to `lines` with every horizontal and vertical line
// joined to the collinear lines it touches or overlaps (the same ink in
// fewer strokes); other lines as they are.
void JoinLines(const std::vector<RecordedLine>& recorded, std::vector<QLineF>& lines);

// A4 in points, as a page of the given orientation lies.
QSizeF PageSizePoints(PaperOrientation orientation);

}  // namespace tavrel::reports::render
