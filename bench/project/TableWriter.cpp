// TableWriter: the rows go straight into the table file without index files;
// preparing the working set builds those, as it does for an opened project.
#include "TableWriter.h"

#include <filesystem>

#include "data/FileRoutines.h"
#include "data/TableCatalogue.h"

namespace tavrel::bench {

namespace fs = std::filesystem;

TableWriter::TableWriter(data::DataModuleTav10& module, const std::string& file_name) {
  // An unknown name leaves status_ failed, and every later call then does nothing until Finish
  // returns that failure.
  const data::TableSpec* spec = data::FindTableSpec(file_name);
  if (!spec) {
    status_ = Status::NotFound(file_name + " is no table of a project");
    return;
  }
  fs::path target = module.project().work_dir / spec->file_name;
  const fs::path master = module.MasterDir();
  // Copying over any earlier file means the rows always go into an empty template.
  bool copied = data::CopyFileOver(master / spec->template_name, target);
  // A memo table's .DBT template is copied beside the table under the same stem, for example a
  // target EMST10.DBF gets EMST10.DBT.
  if (copied && spec->HasMemo()) {
    fs::path memo = fs::path(spec->template_name).replace_extension(".DBT");
    copied = data::CopyFileOver(master / memo, fs::path(target).replace_extension(".DBT"));
  }
  status_ = copied ? table_.Open(target, xbase::ShareMode::kExclusive)
                   : Status::IoError("cannot copy the template of " + file_name);
}

void TableWriter::Row(bool with_memo) {
  // Nothing is done after a failure, so one bad row does not bury the first error under later
  // ones.
  if (status_.ok()) status_ = with_memo ? table_.Insert() : table_.AppendBlank();
}

void TableWriter::Text(std::string_view field, std::string_view value) {
  if (status_.ok()) status_ = table_.SetText(Index(field), value);
}

void TableWriter::Number(std::string_view field, double value) {
  if (status_.ok()) status_ = table_.SetFloat(Index(field), value);
}

Status TableWriter::Finish() {
  if (status_.ok()) status_ = table_.Commit();
  // Close runs even after a failure, so the file is released before the status is returned.
  table_.Close();
  return status_;
}

// Lookups are cached by name. A missing field is cached too, as a negative index, so it is looked
// up once. Only the first missing field is recorded, as NotFound.
int TableWriter::Index(std::string_view field) {
  auto found = indexes_.find(std::string(field));
  if (found != indexes_.end()) return found->second;
  int index = table_.FindField(field);
  if (index < 0 && status_.ok()) status_ = Status::NotFound("no field " + std::string(field));
  indexes_.emplace(std::string(field), index);
  return index;
}

}  // namespace tavrel::bench
