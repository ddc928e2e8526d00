// BlockTable: several report windows (or programs) may print from one
// project at a time, so each takes a table name of its own.
#include "reports/BlockTable.h"

#include <system_error>

#include "data/FileRoutines.h"
#include "xbase/File.h"

namespace tavrel::reports {

namespace fs = std::filesystem;

bool BlockTable::Create(data::DataModuleTav10& module) {
  data::Interaction& interaction = module.interaction();
  directory_ = module.project().temp_dir;
  fs::path file;
  // The loop stops at the first name whose .DBF file is not found in the temporary directory, so a
  // name counts as free only when that file is absent.
  for (int n = 1; n <= 9 && name_.empty(); ++n) {
    std::string candidate = "ETMP24" + std::to_string(n);
    if (!xbase::FileSystem::Default()->FindIgnoringCase(directory_ / (candidate + ".DBF")).ok()) {
      name_ = candidate;
      file = directory_ / (candidate + ".DBF");
    }
  }
  if (name_.empty()) {
    interaction.ShowMessage(data::Cp949Text("블럭 지정 파일 생성 오류"), data::Cp949Text("확인"),
                            data::Icon::kInformation);
    return false;
  }
  // The template is looked up in the master directory without regard to case; when that search
  // fails, the path as written is copied.
  fs::path source = module.MasterDir() / "ETMP24.DBF";
  auto found = xbase::FileSystem::Default()->FindIgnoringCase(source);
  if (!data::CopyFileOver(found.ok() ? *found : source, file)) {
    interaction.ShowMessage("File Copy Error!!!", data::Cp949Text("확인"), data::Icon::kError);
    // Create's name loop runs only while name_ is empty, so clearing the name lets a later Create
    // look for a free name again.
    name_.clear();
    return false;
  }
  if (!data::OpenTable(table_, file, "T", interaction)) {
    // Remove closes the table if it opened, deletes every file of the taken name (the copy
    // included) and clears the name.
    Remove();
    return false;
  }
  // SEQ holds the running number AppendRow writes, so SEQ order and append order agree from the
  // last Empty on.
  if (!table_.CreateTag("SEQ", "STR(SEQ, 6, 0)").ok() || !table_.SetOrder("SEQ").ok()) {
    data::ShowOpenError(file, interaction);
    Remove();
    return false;
  }
  return true;
}

Status BlockTable::Empty() {
  // The counter restarts with the zap, so the next AppendRow gives its row SEQ 1, the one after it
  // 2, and so on.
  rows_ = 0;
  return table_.Zap();
}

Status BlockTable::AppendRow() {
  TAVREL_RETURN_IF_ERROR(table_.AppendBlank());
  return table_.SetInteger("SEQ", ++rows_);
}

void BlockTable::Remove() {
  // The table is closed before its files are deleted; with no name taken there is nothing to
  // delete.
  if (table_.IsActive()) table_.Close();
  if (name_.empty()) return;
  data::DeleteFiles(directory_, name_, "*");
  name_.clear();
}

}  // namespace tavrel::reports
