#include "views/SummaryTables.h"

#include "data/FileRoutines.h"
#include "data/WorkingSetPreparation.h"

namespace tavrel::views {

namespace {

constexpr const char* kBlockName = "ETMPW0";

}  // namespace

bool SummaryTables::Open() {
  // Shared, not exclusive: the grid reads the rows through a handle of its
  // own, and the project is held by this program, so no other opens it.
  if (!summary().IsActive() && !data::PrepareTable(module_, "ECODW0.DBF", "F", "Y")) return false;
  if (OpenBlock()) return true;
  summary().Close();
  return false;
}

bool SummaryTables::OpenBlock() {
  const std::filesystem::path& temp = module_.project().temp_dir;
  if (temp.empty()) {
    data::ShowOpenError("ETMPW0.DBF", module_.interaction());
    return false;
  }
  xbase::Table& table = block();
  table.Close();
  // A block left by an editor that never closed must not mark today's rows.
  data::DeleteFiles(temp, kBlockName, "*");
  if (!data::CopyFiles(module_.MasterDir(), kBlockName, temp, "*", "DBF", module_.interaction())) return false;
  (void)table.SetOrder("");
  if (!data::OpenTable(table, temp / "ETMPW0.DBF", "T", module_.interaction())) return false;
  Status status = table.CreateTag("CODE", "STR(SEQ, 3, 0)");
  if (status.ok()) status = table.SetOrder("CODE");
  if (status.ok()) return true;
  table.Close();
  module_.interaction().ShowMessage(status.message(), "", data::Icon::kError);
  return false;
}

void SummaryTables::Close() {
  if (block().IsActive()) {
    block().Close();
    data::DeleteFiles(module_.project().temp_dir, kBlockName, "*");
  }
  summary().Close();
}

}  // namespace tavrel::views
