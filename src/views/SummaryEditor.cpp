/*
 * Keeps an in-memory view of the summary: rows_, each row's block key in keys_, and the marked
 * keys in marked_. ReadRows refreshes all three from the two tables. Each command builds a
 * SummaryPlan from rows_. Apply writes only the rows that differ, journals each change, plays the
 * journal back on failure, then rereads and moves the marks to the rows' new numbers. Marking
 * commands change marked_ through marks_, and StoreMarks writes the difference to the block.
 * Controls stay disabled during each walk and are enabled again before any message is shown.
 */
#include "views/SummaryEditor.h"

#include <map>

#include "data/FieldOverflows.h"
#include "data/NumberRules.h"
#include "data/TableWalk.h"
#include "data/TextRules.h"
#include "views/SummaryFields.h"

namespace tavrel::views {

namespace {

using data::Cp949Text;

// Only the stored text fields and the amount count; the number, record and mark are ignored, so a
// numbered row can still be empty.
bool IsEmptyRow(const SummaryRow& row) {
  return row.code.empty() && row.name.empty() && row.formula.empty() && row.amount == 0 &&
         row.remark.empty() && row.gusb.empty() && row.print_name.empty();
}

// The rows' stored fields and order, whatever records hold them: what the
// user sees of the summary.
bool SameContents(const SummaryRows& a, const SummaryRows& b) {
  // Rows are compared position by position, so the same rows in a new order count as different.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (!SameStoredFields(a[i], b[i])) return false;
  }
  return true;
}

}  // namespace

SummaryEditor::SummaryEditor(xbase::Table& summary, xbase::Table& block, data::Interaction& interaction)
    : summary_(summary), block_(block), interaction_(interaction) {}

// --- Reading ----------------------------------------------------------------------

Status SummaryEditor::ReadRows() {
  // Rows and keys are read into locals first, so if either read fails, rows_, keys_ and marked_
  // keep their previous contents.
  SummaryRows rows;
  TAVREL_RETURN_IF_ERROR(data::ForEachRecord(summary_, [&] {
    rows.push_back(ReadSummaryRow(summary_));
    return Status::Ok();
  }));
  Result<std::set<std::string>> keys = block_.Keys();
  if (!keys.ok()) return keys.status();
  keys_.clear();
  for (SummaryRow& row : rows) {
    // A row without a number takes no mark.
    keys_.push_back(row.seq >= 1 ? SummaryKey(row.seq) : std::string());
    row.marked = !keys_.back().empty() && keys->count(keys_.back()) > 0;
  }
  rows_ = std::move(rows);
  // marked_ holds every key in the block, even one that no current row has.
  marked_ = std::move(*keys);
  return Status::Ok();
}

bool SummaryEditor::Reload() {
  // The record is saved first because walking the table moves it.
  uint32_t record = summary_.RecNo();
  summary_.DisableControls();
  Status status = ReadRows();
  // Positioning only: a record that cannot be reached again leaves the
  // summary on its first row, which the grid then shows.
  if (record != 0) (void)summary_.SetRecNo(record);
  // Controls are enabled before the message so the grid is live again while it shows.
  summary_.EnableControls();
  if (!status.ok()) {
    interaction_.ShowMessage(Cp949Text("집계표를 읽지 못했습니다.\r\r") + status.message(), Cp949Text("확인"),
                             data::Icon::kError);
  }
  return status.ok();
}

int SummaryEditor::CurrentRow() const {
  uint32_t record = summary_.RecNo();
  // Record 0 means no current record and gives -1. Otherwise the search is linear over rows_.
  for (size_t i = 0; record != 0 && i < rows_.size(); ++i) {
    if (rows_[i].record == record) return static_cast<int>(i);
  }
  return -1;
}

void SummaryEditor::MoveTo(int row) {
  // An out-of-range row is ignored.
  if (row < 0 || row >= static_cast<int>(rows_.size())) return;
  uint32_t record = rows_[static_cast<size_t>(row)].record;
  // A row that cannot be reached keeps the summary where it was.
  if (summary_.RecNo() != record) (void)summary_.SetRecNo(record);
}

bool SummaryEditor::IsMarked(int row) const {
  return row >= 0 && row < static_cast<int>(rows_.size()) && rows_[static_cast<size_t>(row)].marked;
}

// --- Marks --------------------------------------------------------------------------

void SummaryEditor::StoreMarks() {
  Status status = Status::Ok();
  for (size_t i = 0; status.ok() && i < rows_.size(); ++i) {
    // marked_ is what the marking command left, and rows_[i].marked is what the block held. Only
    // rows where the two differ are written, and the loop stops at the first failure.
    bool wanted = !keys_[i].empty() && marked_.count(keys_[i]) > 0;
    if (wanted == rows_[i].marked) continue;
    status = wanted ? block_.Add(rows_[i]) : block_.Remove(keys_[i]);
    // The row's mark changes only when the block write succeeded.
    if (status.ok()) rows_[i].marked = wanted;
  }
  if (!status.ok()) {
    interaction_.ShowMessage(Cp949Text("블럭 표시를 기록하지 못했습니다.\r\r") + status.message(),
                             Cp949Text("확인"), data::Icon::kError);
  }
  // The marks shown and used are those the block holds.
  Reload();
}

// --- Commands -------------------------------------------------------------------------

bool SummaryEditor::RefuseBeyondLimit(size_t adding) const {
  // The limit is checked against the row count after the addition, so a summary already at the
  // limit refuses even one more row.
  if (rows_.size() + adding <= kMostSummaryRows) return false;
  interaction_.ShowMessage(Cp949Text("집계표는 999행을 넘을 수 없습니다.\r\r현재 ") + std::to_string(rows_.size()) +
                               Cp949Text("행에 ") + std::to_string(adding) + Cp949Text("행을 더할 수 없습니다."),
                           Cp949Text("확인"), data::Icon::kInformation);
  return true;
}

bool SummaryEditor::InsertRow(int current) {
  if (RefuseBeyondLimit(1)) return false;
  // With no current row, the new row goes before the first one.
  return Apply(WithRowInserted(rows_, current < 0 ? 0 : static_cast<size_t>(current)));
}

bool SummaryEditor::AppendRow() {
  // This refusal is silent, unlike the limit check after it.
  if (!rows_.empty() && IsEmptyRow(rows_.back())) return false;
  if (RefuseBeyondLimit(1)) return false;
  return Apply(WithRowInserted(rows_, rows_.size()));
}

bool SummaryEditor::DeleteRow(int current) {
  if (current < 0 || current >= static_cast<int>(rows_.size())) return false;
  data::Answer answer = interaction_.Ask(Cp949Text("자료를 삭제하겠습니까?"), Cp949Text("확인"),
                                         data::Icon::kConfirmation, data::Buttons::kYesNo, data::Answer::kNo);
  // Anything but an explicit Yes, including the default No, cancels.
  if (answer != data::Answer::kYes) return false;
  return Apply(WithRowDeleted(rows_, static_cast<size_t>(current)));
}

bool SummaryEditor::DeleteBlock(int current) {
  if (!BlockCommandsEnabled()) return false;
  data::Answer answer = interaction_.Ask(Cp949Text("블럭으로 지정된 자료를 삭제 하시겠습니까?"), Cp949Text("삭제"),
                                         data::Icon::kConfirmation, data::Buttons::kYesNo, data::Answer::kNo);
  if (answer != data::Answer::kYes) return false;
  // With no current row, the plan gets row 0 as its current row.
  return Apply(WithBlockDeleted(rows_, current < 0 ? 0 : static_cast<size_t>(current)));
}

bool SummaryEditor::MoveBlock(int current) {
  if (!BlockCommandsEnabled() || current < 0 || current >= static_cast<int>(rows_.size())) return false;
  // A marked target row is refused, since the block cannot be moved into itself.
  if (rows_[static_cast<size_t>(current)].marked) {
    interaction_.ShowMessage(Cp949Text("블럭범위내로는 이동할 수 없습니다.\r\r확인하신 후 다시 작업 하십시오."),
                             Cp949Text("블럭이동"), data::Icon::kInformation);
    return false;
  }
  return Apply(WithBlockMoved(rows_, static_cast<size_t>(current)));
}

bool SummaryEditor::DragRow(int from, int onto) {
  int size = static_cast<int>(rows_.size());
  // Dropping a row on itself, or with either end out of range, is ignored without a message.
  if (from == onto || from < 0 || onto < 0 || from >= size || onto >= size) return false;
  return Apply(WithRowDragged(rows_, static_cast<size_t>(from), static_cast<size_t>(onto)));
}

bool SummaryEditor::InsertGroups(int current, const std::vector<CategoryGroup>& groups) {
  if (groups.empty()) {
    interaction_.ShowMessage(Cp949Text("가져올 공종금액이 없습니다."), Cp949Text("확인"), data::Icon::kInformation);
    return false;
  }
  if (RefuseBeyondLimit(groups.size())) return false;
  return Apply(WithGroupsInserted(rows_, current, groups));
}

bool SummaryEditor::SetText(int row, std::string_view field, std::string_view value) {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return false;
  // The plan starts as a copy of rows_, and only the copy is edited. Apply then writes whatever
  // differs.
  SummaryPlan plan{rows_, row};
  SummaryRow& edited = plan.rows[static_cast<size_t>(row)];
  if (field == "NAME") {
    edited.name = value;
  } else if (field == "REMARK") {
    edited.remark = value;
  } else {
    return false;
  }
  return Apply(plan);
}

bool SummaryEditor::SetAmountText(int row, std::string_view typed) {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return false;
  std::string text = data::StripNumberText(typed);
  // An empty text passes this check, so clearing the cell is allowed.
  if (!text.empty() && data::IsNotNumber(text)) {
    interaction_.ShowMessage(Cp949Text("금액은 숫자로 입력하십시오.\r\r( ") + std::string(typed) + " )",
                             Cp949Text("확인"), data::Icon::kInformation);
    return false;
  }
  double amount = static_cast<double>(data::TextToFloat(text));
  // The field's capacity is checked before a plan is built, so an amount that is too large never
  // reaches the write.
  if (!data::FieldCanHold(summary_, summary_.FindField("SANKUM"), amount)) {
    interaction_.ShowMessage(Cp949Text("금액이 너무 커서 넣을 수 없습니다.\r\r( ") + std::string(typed) + " )",
                             Cp949Text("확인"), data::Icon::kInformation);
    return false;
  }
  SummaryPlan plan{rows_, row};
  plan.rows[static_cast<size_t>(row)].amount = amount;
  return Apply(plan);
}

// --- Writing a plan -----------------------------------------------------------------

bool SummaryEditor::Apply(const SummaryPlan& plan) {
  // Any command drops a half-made range, because row positions may change under it.
  marks_.ClearAnchor();
  uint32_t record_before = summary_.RecNo();
  SummaryRows planned = plan.rows;
  // An unchanged plan writes nothing but is still reread and repositioned, and the call returns
  // false.
  bool changed = !SameContents(planned, rows_);
  std::vector<Change> journal;
  summary_.DisableControls();
  Status written = changed ? WriteRows(planned, journal) : Status::Ok();
  // The journal is played back before the reread, so rows_ shows the table as the undo left it.
  if (!written.ok()) Undo(journal);
  // Copies are taken before ReadRows replaces rows_ and marked_. ReportFailure uses the old rows,
  // and the check below uses the old marks.
  SummaryRows before = rows_;
  std::set<std::string> marks_before = marked_;
  Status read = ReadRows();
  if (written.ok() && read.ok()) {
    std::set<std::string> marks_after;
    // The marks are keyed by the planned numbers. For example, a marked row moved from number 5 to
    // number 3 gives a new key, the sets differ, and the block is rebuilt.
    for (const SummaryRow& row : planned) {
      if (row.marked) marks_after.insert(SummaryKey(row.seq));
    }
    if (marks_after != marks_before) {
      Status held = block_.HoldMarked(planned);
      if (!held.ok()) {
        // Marks left on rows they no longer belong to would be worse than none.
        (void)block_.Clear();
        interaction_.ShowMessage(Cp949Text("블럭 표시를 옮기지 못해 블럭을 해제했습니다.\r\r") + held.message(),
                                 Cp949Text("확인"), data::Icon::kError);
      }
      // The rows are reread so each row's mark reflects the rebuilt block.
      read = ReadRows();
    }
  }
  // Positioning only: the rows are written, or put back, either way.
  if (!written.ok()) {
    // After a failure, the summary returns to the record it was on before the command.
    if (record_before != 0) (void)summary_.SetRecNo(record_before);
  } else if (plan.current >= 0 && plan.current < static_cast<int>(planned.size())) {
    (void)summary_.SetRecNo(planned[static_cast<size_t>(plan.current)].record);
  }
  summary_.EnableControls();
  if (!written.ok()) ReportFailure(written, before);
  if (!read.ok()) {
    interaction_.ShowMessage(Cp949Text("집계표를 읽지 못했습니다.\r\r") + read.message(), Cp949Text("확인"),
                             data::Icon::kError);
  }
  // True only when something differed and every write succeeded.
  return changed && written.ok();
}

// Rows keep their records: a moved row only takes a new number, so the
// fields this window does not show go with it. Rows a command adds are
// appended; rows it removes are deleted last.
Status SummaryEditor::WriteRows(SummaryRows& planned, std::vector<Change>& journal) {
  // Rows are matched by record number. Every nonzero record in planned must be one of rows_'s
  // records, or at() throws. Entries left in the map after the loop are the rows the plan dropped.
  std::map<uint32_t, const SummaryRow*> before;
  for (const SummaryRow& row : rows_) before.emplace(row.record, &row);
  for (SummaryRow& row : planned) {
    // Record 0 marks a row the plan added.
    if (row.record == 0) {
      TAVREL_RETURN_IF_ERROR(Append(row, journal));
      continue;
    }
    const SummaryRow& old = *before.at(row.record);
    before.erase(row.record);
    // Unchanged rows are skipped, so a reorder rewrites only the rows whose fields, SEQ included,
    // changed.
    if (SameStoredFields(row, old)) continue;
    // The change is journaled before the write, so a rewrite that fails partway is also put back.
    journal.push_back({Change::kRewritten, row.record, old});
    TAVREL_RETURN_IF_ERROR(Rewrite(row, old));
  }
  for (const auto& [record, old] : before) {
    journal.push_back({Change::kDeleted, record, *old});
    TAVREL_RETURN_IF_ERROR(Remove(*old));
  }
  return Status::Ok();
}

Status SummaryEditor::Rewrite(const SummaryRow& row, const SummaryRow& before) {
  // Passing the old row writes only the fields that changed.
  TAVREL_RETURN_IF_ERROR(summary_.SetRecNo(row.record));
  TAVREL_RETURN_IF_ERROR(summary_.Edit());
  Status status = WriteSummaryRow(summary_, row, &before);
  if (status.ok()) status = summary_.Post();
  if (!status.ok()) summary_.Cancel();
  return status;
}

Status SummaryEditor::Append(SummaryRow& row, std::vector<Change>& journal) {
  uint32_t count = summary_.PhysicalRecordCount();
  TAVREL_RETURN_IF_ERROR(summary_.Insert());
  Status status = WriteSummaryRow(summary_, row, nullptr);
  if (status.ok()) status = summary_.Post();
  // The row is held by reference, so the new record number reaches the caller's planned rows.
  if (status.ok()) row.record = summary_.RecNo();
  if (!status.ok()) summary_.Cancel();
  // A post that failed after the record was added still added it.
  if (summary_.PhysicalRecordCount() > count) journal.push_back({Change::kAdded, count + 1, row});
  return status;
}

Status SummaryEditor::Remove(const SummaryRow& row) {
  // Deleting goes by the row's record, not its number.
  TAVREL_RETURN_IF_ERROR(summary_.SetRecNo(row.record));
  return summary_.Delete();
}

// Puts back every record the journal names, the last change first. The
// engine keeps what was written in memory even when the disk refuses it, so
// these writes restore what the table shows even when they fail to reach
// the file; they go on past a failure and are checked by the caller.
void SummaryEditor::Undo(const std::vector<Change>& journal) {
  // The newest change is undone first, so the records go back in the reverse of the order they
  // were written.
  for (auto change = journal.rbegin(); change != journal.rend(); ++change) {
    switch (change->kind) {
      case Change::kRewritten:
        // A record that cannot be reached or edited is skipped, and the caller's comparison
        // reveals the gap.
        if (!summary_.SetRecNo(change->record).ok() || !summary_.Edit().ok()) break;
        // Every field of the old row is written, since nullptr means nothing is compared.
        if (!WriteSummaryRow(summary_, change->before, nullptr).ok() || !summary_.Post().ok()) summary_.Cancel();
        break;
      case Change::kAdded:
        // The journal holds the added record as the one after the old physical count.
        if (summary_.SetRecNo(change->record).ok()) (void)summary_.Delete();
        break;
      case Change::kDeleted:
        // Still there: the delete never reached it.
        if (summary_.SetRecNo(change->record).ok()) break;
        // The restored row gets a new record. SameContents ignores record numbers, so the rows can
        // still count as restored.
        if (!summary_.Insert().ok()) break;
        if (!WriteSummaryRow(summary_, change->before, nullptr).ok() || !summary_.Post().ok()) summary_.Cancel();
        break;
    }
  }
}

void SummaryEditor::ReportFailure(const Status& status, const SummaryRows& before) {
  // Whether the undo worked is judged from the reread rows against the rows before the command,
  // compared field by field and in order.
  bool restored = SameContents(rows_, before);
  std::string text = restored ? Cp949Text("집계표를 기록하지 못하여 작업 전의 자료로 되돌렸습니다.\r\r")
                              : Cp949Text("집계표를 기록하지 못했고 작업 전의 자료로 되돌리지도 못했습니다. "
                                          "화면의 자료를 확인하십시오.\r\r");
  interaction_.ShowMessage(text + status.message(), Cp949Text("확인"), data::Icon::kError);
}

}  // namespace tavrel::views
