// SummaryTables: the tables the overall summary editor holds while it is
// shown — the project's summary (ECODW0), prepared and opened on the
// module's handle, which the summary report reads too, and the block table
// (ETMPW0), made afresh from its template in the project's temporary
// directory and removed when the editor closes.
#pragma once

#include "data/DataModule.h"
#include "xbase/Table.h"

namespace tavrel::views {

class SummaryTables {
 public:
  // `module` must outlive the tables.
  explicit SummaryTables(data::DataModuleTav10& module) : module_(module) {}
  ~SummaryTables() { Close(); }
  SummaryTables(const SummaryTables&) = delete;
  SummaryTables& operator=(const SummaryTables&) = delete;

  // Opens both, the summary in row-number order. False, with the reason
  // shown, when either cannot be opened (nothing stays open then).
  bool Open();
  // Closes both and removes the block table's files.
  void Close();
  bool IsOpen() const { return summary().IsActive() && block().IsActive(); }

  xbase::Table& summary() const { return module_.Main("ECODW0"); }
  xbase::Table& block() const { return module_.Main("ETMPW0"); }

 private:
  bool OpenBlock();

  data::DataModuleTav10& module_;
};

}  // namespace tavrel::views
