// PrinterOutput: recorded pages sent to a printer, each page in its
// orientation (or the printer's own), at the printer's resolution.
#pragma once

#include <QPrinter>
#include <functional>

#include "reports/PageRecorder.h"
#include "reports/render/FontResolver.h"
#include "xbase/Status.h"

namespace tavrel::reports::ui {

// Prints every page of `pages` on `printer`, telling `on_page` the number
// of each page as it goes. Fails when the printer cannot be started.
Status PrintPages(const PageRecorder& pages, QPrinter& printer, render::FontResolver& fonts,
                  const std::function<void(int)>& on_page = {});

}  // namespace tavrel::reports::ui
