// TableWalk: visiting every visible record of a table in its current order,
// with a failed move reported like a failed visit, so a scan that stops
// half-way is never taken for a finished one.
#pragma once

#include "xbase/Status.h"
#include "xbase/Table.h"

namespace tavrel::data {

// Calls `visit` (returning Status) on every visible record from the first;
// stops at the first failure of a visit or a move and returns it. `visit`
// may move the cursor as long as it puts it back.
template <typename Visit>
Status ForEachRecord(xbase::Table& table, Visit visit) {
  Status status = table.First();
  while (status.ok() && table.RecNo() != 0 && !table.Eof()) {
    status = visit();
    if (status.ok()) status = table.Next();
  }
  return status;
}

}  // namespace tavrel::data
