// SummaryPlan: what each command of the overall summary editor makes of the
// summary rows, worked out in memory before anything is written — rows
// added, emptied, removed and moved, and the rows numbered 1..n again
// without gaps. The editor then writes the difference (SummaryEditor).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "views/CategoryGroups.h"

namespace tavrel::views {

// The row number is a three-digit field and the block table's key three
// characters: a summary holds at most this many rows.
inline constexpr size_t kMostSummaryRows = 999;

// One row of the summary (ECODW0), texts in code page 949 without trailing
// blanks.
struct SummaryRow {
  uint32_t record = 0;  // the row's record; 0 for a row a command adds
  int seq = 0;          // SEQ, the row number
  int old_seq = 0;      // OLDSEQ
  std::string code;
  std::string name;
  std::string formula;  // SANSIK: carried along, never evaluated
  double amount = 0;    // SANKUM
  std::string remark;
  std::string gusb;
  std::string print_name;
  bool marked = false;  // in the block

  bool operator==(const SummaryRow&) const = default;
};

// In row-number order.
using SummaryRows = std::vector<SummaryRow>;

// The rows a command leaves, numbered 1..n, and the row to be current
// afterwards (-1 when there is none).
struct SummaryPlan {
  SummaryRows rows;
  int current = -1;
};

// The block-table key of row number `seq`: right-aligned in three
// characters (row 7 is "  7").
std::string SummaryKey(int seq);

// Renumbering: every row's OLDSEQ becomes the number it had before the
// command (0 for a row the command adds) and the rows are numbered 1..n in
// the order given. Marks stay on their rows.
SummaryRows Renumbered(SummaryRows rows);

// "추가": an empty row before row `at` (at == size: after the last), made
// current.
SummaryPlan WithRowInserted(const SummaryRows& rows, size_t at);
// "삭제": row `at` removed — except the first row, which is emptied (name,
// formula, code and remark cleared, amount 0) and unmarked; the row that
// takes the removed row's number is current.
SummaryPlan WithRowDeleted(const SummaryRows& rows, size_t at);
// "블럭삭제": the marked rows removed; the current row stays, or the row that
// takes its number when it went.
SummaryPlan WithBlockDeleted(const SummaryRows& rows, size_t current);
// "블럭이동": the marked rows, in their order, moved directly before row
// `before` (which must not be marked) and unmarked; `before` stays current.
SummaryPlan WithBlockMoved(const SummaryRows& rows, size_t before);
// A drag of row `from` dropped on row `onto`: `from` ends directly before
// `onto`, keeping its mark, and is current.
SummaryPlan WithRowDragged(const SummaryRows& rows, size_t from, size_t onto);
// "공종금액 가져오기": one row for each group, after the current row (before
// it when it is the last row), named "  n)" + the group's name with the
// group's three amounts summed; the current row stays current.
SummaryPlan WithGroupsInserted(const SummaryRows& rows, int current, const std::vector<CategoryGroup>& groups);

}  // namespace tavrel::views
