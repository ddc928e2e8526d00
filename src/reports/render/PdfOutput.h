// PdfOutput: recorded pages written as a PDF file — A4, each page in its
// orientation, the fonts embedded as subsets. The file is written whole or
// not at all.
#pragma once

#include <filesystem>

#include "reports/PageRecorder.h"
#include "reports/render/FontResolver.h"
#include "xbase/Status.h"

namespace tavrel::reports::render {

// Writes every page of `pages` into `path`, replacing it only once the new
// file is complete. Fails (the old file untouched) when there is no page or
// the file cannot be written. Needs a QGuiApplication.
Status WritePdf(const PageRecorder& pages, const std::filesystem::path& path, FontResolver& resolver);

}  // namespace tavrel::reports::render
