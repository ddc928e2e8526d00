/*
 * Works out each summary editor command on a copy of the rows, without touching any table. Each
 * With* function builds a new row vector, chooses the row to be current, and passes the vector
 * through Renumbered so that the rows are numbered 1..n and each keeps its previous number as
 * OLDSEQ. A position in the old rows is mapped into the new ones by subtracting the marked rows
 * above it (MarkedBefore). Clamped keeps the current row inside the result, or makes it -1 when
 * the result is empty.
 */
#include "views/SummaryPlan.h"

#include <algorithm>

namespace tavrel::views {

namespace {

// How many rows before position `end` are marked.
int MarkedBefore(const SummaryRows& rows, size_t end) {
  // Counts the marks among the first min(end, size) rows, so an end past the last row counts them
  // all; with rows 0 and 2 marked, end 3 gives 2.
  return static_cast<int>(std::count_if(rows.begin(), rows.begin() + static_cast<long>(std::min(end, rows.size())),
                                        [](const SummaryRow& row) { return row.marked; }));
}

int Clamped(int position, size_t size) {
  // std::clamp needs a low bound no greater than the high bound, and size - 1 would be -1 here, so
  // an empty vector returns -1 before the clamp.
  if (size == 0) return -1;
  return std::clamp(position, 0, static_cast<int>(size) - 1);
}

SummaryRow EmptyRow() { return SummaryRow{}; }

}  // namespace

std::string SummaryKey(int seq) {
  std::string key = std::to_string(seq);
  if (key.size() < 3) key.insert(0, 3 - key.size(), ' ');
  return key;
}

SummaryRows Renumbered(SummaryRows rows) {
  int seq = 0;
  for (SummaryRow& row : rows) {
    // A row the command adds had no number before it.
    row.old_seq = row.record == 0 ? 0 : row.seq;
    // Numbers start at 1 and follow the vector's order, so three rows become 1, 2 and 3 whatever
    // their old numbers were.
    row.seq = ++seq;
  }
  return rows;
}

SummaryPlan WithRowInserted(const SummaryRows& rows, size_t at) {
  // An `at` past the end appends the empty row after the last row.
  at = std::min(at, rows.size());
  SummaryRows planned = rows;
  planned.insert(planned.begin() + static_cast<long>(at), EmptyRow());
  return {Renumbered(std::move(planned)), static_cast<int>(at)};
}

SummaryPlan WithRowDeleted(const SummaryRows& rows, size_t at) {
  // With `at` out of range the rows are unchanged and the current row is clamped to the last row,
  // or -1 when there are no rows.
  if (at >= rows.size()) return {rows, Clamped(static_cast<int>(at), rows.size())};
  SummaryRows planned = rows;
  if (at == 0) {
    // The first row is never removed: it is where the summary begins.
    SummaryRow& first = planned.front();
    first.name.clear();
    first.formula.clear();
    first.code.clear();
    first.remark.clear();
    first.amount = 0;
    first.marked = false;
  } else {
    planned.erase(planned.begin() + static_cast<long>(at));
  }
  // The row that moved up into `at` becomes current; removing the last of 4 rows (at 3) leaves 3
  // rows, and current is clamped to 2.
  int current = Clamped(static_cast<int>(at), planned.size());
  return {Renumbered(std::move(planned)), current};
}

SummaryPlan WithBlockDeleted(const SummaryRows& rows, size_t current) {
  SummaryRows planned;
  for (const SummaryRow& row : rows) {
    if (!row.marked) planned.push_back(row);
  }
  bool went = current < rows.size() && rows[current].marked;
  // A marked current row is gone, so its index now names the row that took its place; an unmarked
  // one moves up by the marks above it. With current 5 and rows 1 and 3 marked, it stays at 3.
  int stays = went ? static_cast<int>(current) : static_cast<int>(current) - MarkedBefore(rows, current);
  // Needed when the marked rows at or after the current one shrink the vector below that index.
  stays = Clamped(stays, planned.size());
  return {Renumbered(std::move(planned)), stays};
}

SummaryPlan WithBlockMoved(const SummaryRows& rows, size_t before) {
  SummaryRows moved;
  SummaryRows planned;
  for (const SummaryRow& row : rows) (row.marked ? moved : planned).push_back(row);
  // `before` is mapped into the unmarked rows by subtracting the marks above it, and past the end
  // the block goes after the last row. With rows 0..5, rows 1 and 2 marked and before 4, at is 2.
  int at = before < rows.size() ? static_cast<int>(before) - MarkedBefore(rows, before)
                                 : static_cast<int>(planned.size());
  planned.insert(planned.begin() + at, moved.begin(), moved.end());
  for (SummaryRow& row : planned) row.marked = false;
  // The row that was at `before` now sits after the inserted block, at `at` plus the block's size.
  return {Renumbered(std::move(planned)), at + static_cast<int>(moved.size())};
}

SummaryPlan WithRowDragged(const SummaryRows& rows, size_t from, size_t onto) {
  // If either index is out of range, the rows are unchanged and `from` is clamped to be current.
  if (from >= rows.size() || onto >= rows.size()) return {rows, Clamped(static_cast<int>(from), rows.size())};
  SummaryRows planned = rows;
  SummaryRow dragged = planned[from];
  planned.erase(planned.begin() + static_cast<long>(from));
  // Dropped on a row below it, the row lands one place higher than `onto`
  // once it has left its own place.
  size_t at = from < onto ? onto - 1 : onto;
  // With from 1 onto 4, the erase moves the `onto` row to index 3, so the dragged row is inserted
  // at 3, just before it.
  planned.insert(planned.begin() + static_cast<long>(at), dragged);
  return {Renumbered(std::move(planned)), static_cast<int>(at)};
}

SummaryPlan WithGroupsInserted(const SummaryRows& rows, int current, const std::vector<CategoryGroup>& groups) {
  size_t at = 0;
  if (!rows.empty()) {
    // Clamping turns a current of -1, or one past the end, into a valid row index.
    size_t row = static_cast<size_t>(Clamped(current, rows.size()));
    // After the current row; before it when it is the last one.
    at = row + 1 < rows.size() ? row + 1 : row;
  }
  SummaryRows added;
  int n = 0;
  for (const CategoryGroup& group : groups) {
    SummaryRow row = EmptyRow();
    // Groups are numbered from 1 in the order given, so the second group's name gets "  2)" in
    // front of it.
    row.name = "  " + std::to_string(++n) + ")" + group.name;
    row.amount = group.Total();
    added.push_back(std::move(row));
  }
  SummaryRows planned = rows;
  planned.insert(planned.begin() + static_cast<long>(at), added.begin(), added.end());
  int stays = rows.empty() ? 0 : Clamped(current, rows.size());
  // The current row moves down by the number of added rows only when it is at or after the insert
  // point, which happens only for the last row. With 3 rows, current 2 and three groups, at is 2
  // and current becomes 5.
  if (!rows.empty() && static_cast<size_t>(stays) >= at) stays += static_cast<int>(added.size());
  // With no rows and no groups there is nothing to make current.
  if (planned.empty()) stays = -1;
  return {Renumbered(std::move(planned)), stays};
}

}  // namespace tavrel::views
