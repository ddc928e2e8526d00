// SummaryEditor: the commands of the overall summary editor over the
// summary table (ECODW0) and its block table (ETMPW0) — rows added, deleted,
// moved, dragged and taken over from the categories, cells typed, rows
// marked — each worked out in memory first (SummaryPlan) and then written
// record by record. When a write fails, the records already written are put
// back, so the summary is left as it was before the command and the user is
// told; it is never left half done.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "data/Interaction.h"
#include "views/CategoryGroups.h"
#include "views/RowMarks.h"
#include "views/SummaryBlock.h"
#include "views/SummaryPlan.h"
#include "xbase/Table.h"

namespace tavrel::views {

class SummaryEditor {
 public:
  // `summary` is open in the order of its tag CODE (row numbers) and
  // `block` with its tag CODE; both and `interaction` outlive the editor.
  SummaryEditor(xbase::Table& summary, xbase::Table& block, data::Interaction& interaction);

  // Reads the rows and the marks again; the summary stays on its record.
  // False, with the reason shown, when they cannot be read.
  bool Reload();
  const SummaryRows& rows() const { return rows_; }
  // The row of the summary's current record, or -1.
  int CurrentRow() const;
  // Makes row `row` the summary's current record.
  void MoveTo(int row);

  // --- Marks ------------------------------------------------------------------
  // The block keys of the rows (SummaryKey of their numbers), for marks().
  const RowCodes& keys() const { return keys_; }
  // Runs a marking command — `command(marks(), keys())` — and stores its
  // outcome in the block table; a block that cannot be written is shown
  // and read back as it is.
  template <typename Command>
  void Mark(Command command) {
    command(marks_, keys_);
    StoreMarks();
  }
  RowMarks& marks() { return marks_; }
  bool IsMarked(int row) const;
  // Whether "블럭삭제" and "블럭이동" are offered: something is marked and no
  // range is half made.
  bool BlockCommandsEnabled() const { return marks_.toggle_enabled() && !marked_.empty(); }

  // --- Commands ---------------------------------------------------------------
  // Each returns true when it changed the summary; a refusal, a "No" or a
  // failure (shown, and the summary as before) gives false. `current` is
  // the current row, -1 for none.

  // "추가" (F9): an empty row before the current one (row 1 of an empty
  // summary). Refused beyond kMostSummaryRows rows.
  bool InsertRow(int current);
  // Down on the last row: an empty row after it, unless that row is empty
  // itself (so holding the key down does not fill the summary with blanks).
  bool AppendRow();
  // "삭제" (F4), after "자료를 삭제하겠습니까?": row 1 is emptied, any other
  // row removed.
  bool DeleteRow(int current);
  // "블럭삭제", after its question.
  bool DeleteBlock(int current);
  // "블럭이동": refused with a message when the current row is marked.
  bool MoveBlock(int current);
  // A drag of row `from` dropped on row `onto`.
  bool DragRow(int from, int onto);
  // "공종금액 가져오기": the groups' rows after the current one.
  bool InsertGroups(int current, const std::vector<CategoryGroup>& groups);
  // A typed name ("NAME") or remark ("REMARK"), code page 949; cut at a
  // character boundary when longer than its field.
  bool SetText(int row, std::string_view field, std::string_view value);
  // A typed amount: blanks and thousands separators are ignored, nothing is
  // 0; a text that is no number, or an amount too large for the field, is
  // refused with a message.
  bool SetAmountText(int row, std::string_view typed);

 private:
  // What writing a plan did to one record, so that it can be put back.
  struct Change {
    enum Kind { kRewritten, kAdded, kDeleted } kind;
    uint32_t record = 0;
    SummaryRow before;
  };

  void StoreMarks();
  bool RefuseBeyondLimit(size_t adding) const;
  bool Apply(const SummaryPlan& plan);
  Status WriteRows(SummaryRows& planned, std::vector<Change>& journal);
  Status Rewrite(const SummaryRow& row, const SummaryRow& before);
  Status Append(SummaryRow& row, std::vector<Change>& journal);
  Status Remove(const SummaryRow& row);
  void Undo(const std::vector<Change>& journal);
  void ReportFailure(const Status& status, const SummaryRows& before);
  Status ReadRows();

  xbase::Table& summary_;
  SummaryBlock block_;
  data::Interaction& interaction_;
  SummaryRows rows_;
  RowCodes keys_;
  std::set<std::string> marked_;
  RowMarks marks_{marked_};
};

}  // namespace tavrel::views
