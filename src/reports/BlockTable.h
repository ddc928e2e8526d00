// BlockTable: a report's private copy of the block table template, in the
// project's temporary directory — the summary rows and the amounts of the
// row being printed, which print forms read under the name "ETMP24".
#pragma once

#include <filesystem>
#include <string>

#include "data/DataModule.h"
#include "xbase/Table.h"

namespace tavrel::reports {

class BlockTable {
 public:
  BlockTable() = default;
  ~BlockTable() { Remove(); }
  BlockTable(const BlockTable&) = delete;
  BlockTable& operator=(const BlockTable&) = delete;

  // Copies the template to the first free name ETMP241 .. ETMP249 of the
  // temporary directory, opens it exclusively and orders it by a tag SEQ.
  // False, said, when all nine names are taken or the copy or open fails.
  bool Create(data::DataModuleTav10& module);
  // "ETMP24" and the number taken ("ETMP243").
  const std::string& name() const { return name_; }
  xbase::Table& table() { return table_; }

  // Removes every row.
  Status Empty();
  // Appends a row numbered one more than the rows before it, left in the
  // edit state for its other columns; Post it.
  Status AppendRow();
  // Closes the table and deletes every file of its name.
  void Remove();

 private:
  xbase::Table table_;
  std::string name_;
  std::filesystem::path directory_;
  int rows_ = 0;
};

}  // namespace tavrel::reports
