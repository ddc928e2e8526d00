#include "views/AnalysisList.h"

#include "data/FileRoutines.h"
#include "views/MarkColumn.h"

namespace tavrel::views {

AnalysisList::AnalysisList(data::DataModuleTav10& module)
    : module_(module), handle_(module.NewHandle("ECOD30")) {
  InstallMarkRule(*handle_, marked_);
}

AnalysisList::~AnalysisList() { Close(); }

std::unique_ptr<xbase::Table> AnalysisList::NewReader() const {
  std::unique_ptr<xbase::Table> reader = module_.NewHandle("ECOD30");
  InstallMarkRule(*reader, marked_);
  return reader;
}

AnalysisList::Opened AnalysisList::Activate() {
  marks_.ClearAnchor();
  xbase::Table& project_headings = module_.Main("ECOD30");
  if (!project_headings.IsActive()) return Opened::kNoProject;
  if (handle_->IsActive()) return Opened::kOk;
  // The order is named before the open, so a file without the tag fails
  // the open with its message like any file that cannot be opened.
  (void)handle_->SetOrder("CODE");
  if (!data::OpenTable(*handle_, project_headings.path(), "F", module_.interaction())) return Opened::kFailed;
  Result<RowCodes> codes = ReadRowCodes(*handle_);
  if (!codes.ok()) {
    handle_->Close();
    data::ShowOpenError(project_headings.path(), module_.interaction());
    return Opened::kFailed;
  }
  rows_ = std::move(*codes);
  return Opened::kOk;
}

void AnalysisList::Close() {
  handle_->Close();
  rows_.clear();
}

}  // namespace tavrel::views
