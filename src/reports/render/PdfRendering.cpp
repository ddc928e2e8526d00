/*
 * Keeps a Qt Gui application, a font resolver and a text measure built on that resolver together
 * in one heap-held Parts, so that texts are measured with the same fonts the PDF writer draws
 * with. The application is created only when no Qt application exists yet. Parts' members are
 * built in the order they are declared, so the application is started before the resolver and the
 * measure, and it is destroyed after them.
 */
#include "reports/render/PdfRendering.h"

#include <QGuiApplication>

#include "reports/render/FontResolver.h"
#include "reports/render/OffscreenPlatform.h"
#include "reports/render/PdfOutput.h"
#include "reports/render/QtTextMeasure.h"

namespace tavrel::reports::render {

namespace {

// QGuiApplication keeps references to its arguments for its whole life.
int argument_count = 1;
// Static storage, so the name and the argument list outlive the application.
char program_name[] = "tavrel";
// Like C's argv, the list ends with a null pointer after its one real argument.
char* arguments[] = {program_name, nullptr};

std::unique_ptr<QGuiApplication> StartGui() {
  // When an application already runs, Parts owns none and uses that one, and destroying Parts
  // leaves it running.
  if (QCoreApplication::instance()) return nullptr;
  // Qt picks its platform when the QGuiApplication is constructed, so the choice has to be made
  // first.
  UseOffscreenWithoutDisplay();
  return std::make_unique<QGuiApplication>(argument_count, arguments);
}

}  // namespace

struct PdfRendering::Parts {
  std::unique_ptr<QGuiApplication> application = StartGui();
  FontResolver fonts;
  QtTextMeasure measure{fonts};
};

PdfRendering::PdfRendering() : parts_(std::make_unique<Parts>()) {}

PdfRendering::~PdfRendering() = default;

TextMeasure& PdfRendering::measure() { return parts_->measure; }

Status PdfRendering::Write(const PageRecorder& pages, const std::filesystem::path& path) {
  return WritePdf(pages, path, parts_->fonts);
}

}  // namespace tavrel::reports::render
