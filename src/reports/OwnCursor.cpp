/*
 * Opens a second handle on the file that the module's main handle of a table already has open, so
 * a report can walk it without moving the main handle. It needs the main handle to be active,
 * opens the new handle in mode "F", and closes it again with an open error when its order tag
 * cannot be set.
 */
#include "reports/OwnCursor.h"

#include "data/FileRoutines.h"
#include "xbase/Blanks.h"

namespace tavrel::reports {

std::unique_ptr<xbase::Table> OpenOwnCursor(data::DataModuleTav10& module, std::string_view table,
                                            std::string_view order) {
  xbase::Table& main = module.Main(table);
  if (!main.IsActive()) return nullptr;
  std::unique_ptr<xbase::Table> cursor = module.NewHandle(table);
  if (!data::OpenTable(*cursor, main.path(), "F", module.interaction())) return nullptr;
  // An empty order skips SetOrder and keeps the handle's own order.
  if (!order.empty() && !cursor->SetOrder(order).ok()) {
    cursor->Close();
    data::ShowOpenError(main.path(), module.interaction());
    return nullptr;
  }
  return cursor;
}

std::string TrimEnd(std::string_view text) { return std::string(xbase::TrimTrailingBlanks(text)); }

}  // namespace tavrel::reports
