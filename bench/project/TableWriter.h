// TableWriter: rows appended in bulk to a fresh copy of a table's template in
// a project's working directory, for the generators of large projects.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "data/DataModule.h"
#include "xbase/Status.h"
#include "xbase/Table.h"

namespace tavrel::bench {

// The first failure sticks, so callers write row after row and check once, at
// Finish.
class TableWriter {
 public:
  // Copies the template of `file_name` (and its memo file) from the module's
  // master directory into module.project().work_dir, over any file there,
  // and opens the copy exclusively.
  TableWriter(data::DataModuleTav10& module, const std::string& file_name);

  // A new row, edited until the next one (memo fields go through Insert and
  // Post, which write the memo at once).
  void Row(bool with_memo = false);
  void Text(std::string_view field, std::string_view value);
  void Number(std::string_view field, double value);
  // Commits and closes the table; the first failure met, if any.
  Status Finish();

 private:
  int Index(std::string_view field);

  xbase::Table table_;
  Status status_;
  std::unordered_map<std::string, int> indexes_;
};

}  // namespace tavrel::bench
