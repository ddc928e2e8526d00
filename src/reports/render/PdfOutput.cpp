// PdfOutput: the PDF goes through QSaveFile, which writes beside the target
// and renames over it at commit, so a failed or interrupted write leaves
// the old file (or none) rather than half a PDF.
#include "reports/render/PdfOutput.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include "reports/render/PagePainter.h"

namespace tavrel::reports::render {

namespace {

// Fine enough that every position of a form (a tenth of a point) is kept.
constexpr int kResolution = 720;

QPageLayout::Orientation QtOrientation(PaperOrientation orientation) {
  return orientation == PaperOrientation::kLandscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

}  // namespace

Status WritePdf(const PageRecorder& pages, const std::filesystem::path& path, FontResolver& resolver) {
  if (pages.pages().empty()) return Status::InvalidArgument("no page to write");
  QString name = QString::fromStdString(path.string());
  QSaveFile file(name);
  if (!file.open(QIODevice::WriteOnly)) return Status::IoError(path.string() + ": " + file.errorString().toStdString());
  QPdfWriter writer(&file);
  writer.setResolution(kResolution);
  writer.setCreator(QStringLiteral("Tavrel"));
  writer.setTitle(QString::fromStdString(path.stem().string()));
  writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QtOrientation(pages.pages().front().orientation),
                                   QMarginsF(0, 0, 0, 0)));
  QPainter painter;
  if (!painter.begin(&writer)) {
    file.cancelWriting();
    return Status::IoError(path.string() + ": the PDF could not be started");
  }
  PagePainter page_painter(resolver);
  bool first = true;
  for (const RecordedPage& page : pages.pages()) {
    if (!first) {
      writer.setPageOrientation(QtOrientation(page.orientation));
      writer.newPage();
    }
    first = false;
    painter.resetTransform();
    painter.scale(kResolution / 72.0, kResolution / 72.0);
    page_painter.Paint(painter, page, pages.fonts(), kResolution);
  }
  painter.end();
  if (!file.commit()) return Status::IoError(path.string() + ": " + file.errorString().toStdString());
  return Status::Ok();
}

}  // namespace tavrel::reports::render
