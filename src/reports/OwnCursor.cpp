#include "reports/OwnCursor.h"

#include "data/FileRoutines.h"

namespace tavrel::reports {

std::unique_ptr<xbase::Table> OpenOwnCursor(data::DataModuleTav10& module, std::string_view table,
                                            std::string_view order) {
  xbase::Table& main = module.Main(table);
  if (!main.IsActive()) return nullptr;
  std::unique_ptr<xbase::Table> cursor = module.NewHandle(table);
  if (!data::OpenTable(*cursor, main.path(), "F", module.interaction())) return nullptr;
  if (!order.empty() && !cursor->SetOrder(order).ok()) {
    cursor->Close();
    data::ShowOpenError(main.path(), module.interaction());
    return nullptr;
  }
  return cursor;
}

std::string TrimEnd(std::string_view text) {
  size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string() : std::string(text.substr(0, end + 1));
}

}  // namespace tavrel::reports
