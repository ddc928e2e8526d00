// DeferredWrites: the tables a command changes record by record, their writes
// gathered in the cache and written in bulk when the command ends.
#pragma once

#include <initializer_list>
#include <vector>

#include "xbase/Table.h"

namespace tavrel::xbase {

class DeferredWrites {
 public:
  // Defers the writes of each active table; the tables must outlive this.
  explicit DeferredWrites(std::initializer_list<Table*> tables);
  // A command that stopped before Commit has what it wrote committed here;
  // a failure then is left for the table's next Commit or Close to meet.
  ~DeferredWrites();
  DeferredWrites(const DeferredWrites&) = delete;
  DeferredWrites& operator=(const DeferredWrites&) = delete;

  // Writes what every table gathered and ends the deferral; the first
  // failure, after every table was tried.
  [[nodiscard]] Status Commit();

 private:
  std::vector<Table*> tables_;
  bool committed_ = false;
};

}  // namespace tavrel::xbase
