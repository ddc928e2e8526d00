/*
 * Prints a recorded job on a QPrinter: A4, full page, with the orientation set page by page and
 * each page painted in points scaled to the printer's resolution. The callback receives each
 * page's recorded number just before that page is painted. An empty job fails before the printer
 * is touched.
 */
#include "reports/ui/PrinterOutput.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>

#include "reports/render/PagePainter.h"

namespace tavrel::reports::ui {

namespace {

// A page laid out for the printer's own orientation keeps what the printer
// has.
void Orient(QPrinter& printer, PaperOrientation orientation) {
  if (orientation == PaperOrientation::kPrinterDefault) return;
  printer.setPageOrientation(orientation == PaperOrientation::kLandscape ? QPageLayout::Landscape
                                                                          : QPageLayout::Portrait);
}

}  // namespace

Status PrintPages(const PageRecorder& pages, QPrinter& printer, render::FontResolver& fonts,
                  const std::function<void(int)>& on_page) {
  if (pages.pages().empty()) return Status::InvalidArgument("no page to print");
  // Full page puts the painter's origin at the corner of the paper rather than of the printable
  // area, so page coordinates match the paper.
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setFullPage(true);
  // The first page's orientation must be set before begin, because newPage, which comes after the
  // orientation calls, runs only between pages.
  Orient(printer, pages.pages().front().orientation);
  QPainter painter;
  if (!painter.begin(&printer)) return Status::IoError("the printer could not be started");
  render::PagePainter page_painter(fonts);
  double dpi = printer.resolution();
  bool first = true;
  for (const RecordedPage& page : pages.pages()) {
    if (!first) {
      Orient(printer, page.orientation);
      printer.newPage();
    }
    first = false;
    if (on_page) on_page(page.number);
    // Resetting the transform first keeps the scale from stacking from page to page.
    painter.resetTransform();
    // Page content is in points, and dpi/72 maps it to device pixels; at 600 dpi, for example, one
    // point is about 8.33 pixels.
    painter.scale(dpi / 72.0, dpi / 72.0);
    page_painter.Paint(painter, page, pages.fonts(), dpi);
  }
  painter.end();
  return Status::Ok();
}

}  // namespace tavrel::reports::ui
