// MasterTemplates: tables are created only here, at build and install time;
// the program itself only copies them.
#include "data/MasterTemplates.h"

#include <system_error>

#include "data/TableCatalogue.h"
#include "xbase/DbfFile.h"

namespace tavrel::data {

Status WriteMasterTemplates(const std::filesystem::path& directory) {
  // The first template that cannot be created ends the run, its template name added to the status;
  // templates written before it stay in place.
  for (const TableSpec& table : Catalogue()) {
    Status status = xbase::DbfFile::Create(*xbase::FileSystem::Default(),
                                           directory / table.template_name, table.fields);
    if (!status.ok()) return status.WithContext(table.template_name);
  }
  return Status::Ok();
}

Status WriteProgramDirectory(const std::filesystem::path& root) {
  // create_directories makes _MASTER along the way and reports no error for directories that
  // already exist, so a repeated run passes this step.
  for (const char* sub : {"_MASTER/_MST", "_MASTER/_RPTFORM", "_MASTER/_STROOM", "_MASTER/_TMP", "_USER"}) {
    std::error_code error;
    std::filesystem::create_directories(root / sub, error);
    if (error) return Status::IoError((root / sub).string() + ": " + error.message());
  }
  return WriteMasterTemplates(root / "_MASTER" / "_STROOM");
}

}  // namespace tavrel::data
