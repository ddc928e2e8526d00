// PrintSettings: what the user chose in the print setup dialog — to the
// preview or straight to the printer, and the printer's own settings
// (copies, collation, duplex, which printer) in a QPrinter.
#pragma once

#include <QPrinter>
#include <memory>

namespace tavrel::reports::ui {

struct PrintSettings {
  bool preview = true;
  std::shared_ptr<QPrinter> printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
};

}  // namespace tavrel::reports::ui
