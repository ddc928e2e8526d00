// PdfRendering: what a program without windows (tavrel-cli) needs to print
// reports to PDF files — Qt Gui started on the offscreen platform where no
// display is, the fonts resolved through the face map, texts measured with
// them — behind a header free of Qt.
#pragma once

#include <filesystem>
#include <memory>

#include "reports/PageRecorder.h"
#include "reports/PageSink.h"
#include "xbase/Status.h"

namespace tavrel::reports::render {

class PdfRendering {
 public:
  // Starts Qt Gui unless the program already has it running.
  PdfRendering();
  ~PdfRendering();
  PdfRendering(const PdfRendering&) = delete;
  PdfRendering& operator=(const PdfRendering&) = delete;

  // Measures texts as the PDF will draw them.
  TextMeasure& measure();
  // Writes `pages` as a PDF file, whole or not at all.
  Status Write(const PageRecorder& pages, const std::filesystem::path& path);

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace tavrel::reports::render
