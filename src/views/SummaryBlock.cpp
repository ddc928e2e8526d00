/*
 * Keeps the mark copies in the block table, keyed by the summary row's number. Keys reads them
 * back, and Add and Remove change one copy each. HoldMarked rebuilds the whole block from a list
 * of rows after the rows are renumbered.
 */
#include "views/SummaryBlock.h"

#include "data/TableWalk.h"
#include "views/SummaryFields.h"

namespace tavrel::views {

Result<std::set<std::string>> SummaryBlock::Keys() {
  std::set<std::string> keys;
  Status walked = data::ForEachRecord(block_, [&] {
    // The key is built from the copy's own SEQ, so it matches SummaryKey of the row number it was
    // copied with.
    keys.insert(SummaryKey(static_cast<int>(block_.GetInteger("SEQ"))));
    return Status::Ok();
  });
  // On a failed walk, the keys gathered so far are discarded and only the error is returned.
  if (!walked.ok()) return walked;
  return keys;
}

Status SummaryBlock::Add(const SummaryRow& row) {
  TAVREL_RETURN_IF_ERROR(block_.Insert());
  Status status = WriteSummaryRow(block_, row, nullptr);
  if (status.ok()) status = block_.Post();
  // The insert is cancelled after a failed write or post, so the block is not left in the middle
  // of an insert.
  if (!status.ok()) block_.Cancel();
  return status;
}

Status SummaryBlock::Remove(const std::string& key) {
  Result<bool> found = block_.FindKey(key);
  if (!found.ok()) return found.status();
  // A key that is not held counts as success, so removing a row that has no copy is harmless.
  if (!*found) return Status::Ok();
  return block_.Delete();
}

Status SummaryBlock::Clear() { return block_.Zap(); }

Status SummaryBlock::HoldMarked(const SummaryRows& rows) {
  // Emptying the block first drops the copies under the old numbers. A failure partway leaves only
  // some rows copied, so the caller must handle it.
  TAVREL_RETURN_IF_ERROR(Clear());
  for (const SummaryRow& row : rows) {
    if (row.marked) TAVREL_RETURN_IF_ERROR(Add(row));
  }
  return Status::Ok();
}

}  // namespace tavrel::views
