#include "textio/ProjectCursor.h"

#include <filesystem>
#include <string>

#include "data/FileRoutines.h"
#include "xbase/File.h"

namespace tavrel::textio {

namespace {

// The table's file as spelled on disk, or as asked when it is missing (the
// open then fails with the name the user expects).
std::filesystem::path TablePath(data::DataModuleTav10& module, std::string_view table) {
  std::filesystem::path path = module.project().work_dir / (std::string(table) + ".DBF");
  auto found = xbase::FileSystem::Default()->FindIgnoringCase(path);
  return found.ok() ? *found : path;
}

}  // namespace

bool ProjectTableExists(data::DataModuleTav10& module, std::string_view table) {
  std::filesystem::path path = module.project().work_dir / (std::string(table) + ".DBF");
  return xbase::FileSystem::Default()->FindIgnoringCase(path).ok();
}

std::unique_ptr<xbase::Table> OpenProjectCursor(data::DataModuleTav10& module,
                                                std::string_view table, std::string_view order) {
  std::unique_ptr<xbase::Table> cursor = module.NewHandle(table);
  std::filesystem::path path = TablePath(module, table);
  if (!cursor->SetOrder(order).ok() || !data::OpenTable(*cursor, path, "F", module.interaction())) {
    return nullptr;
  }
  return cursor;
}

}  // namespace tavrel::textio
