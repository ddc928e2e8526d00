// Tests of the summary editor's commands on real tables: what they write,
// the questions and refusals, the marks in the block table, and that a
// write failing at any step leaves the summary as it was before the command
// (or, when it fails only after the last row was written, as the command
// made it) — never half done.
#include "views/SummaryEditor.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "data/Interaction.h"
#include "data/TableCatalogue.h"
#include "support/FaultyFileSystem.h"
#include "support/RecordingInteraction.h"
#include "views/SummaryFields.h"

namespace tavrel::views {
namespace {

using data::Answer;
using data::Cp949Text;
using testing::FaultyFileSystem;

// The rows as the user sees them: numbers, names and amounts in row order.
struct Shown {
  // seq is the row's current number. old_seq, as the block-move test shows, keeps the number the
  // row had before the move.
  std::vector<int> seq;
  std::vector<int> old_seq;
  std::vector<std::string> names;
  std::vector<double> amounts;
  // The defaulted comparison checks all four vectors, so a whole snapshot can be compared at once.
  bool operator==(const Shown&) const = default;
};

// Only the numbers and names are printed, which keeps failure output short. Amounts and old_seq
// are left out.
std::ostream& operator<<(std::ostream& out, const Shown& shown) {
  for (size_t i = 0; i < shown.seq.size(); ++i) out << shown.seq[i] << ":" << shown.names[i] << " ";
  return out;
}

// A summary (ECODW0) of rows named "R1".."Rn" and its block table (ETMPW0)
// in a file system whose writes can be made to fail.
class SummaryTablesInMemory {
 public:
  // Each row's number is used for both seq and old_seq, its name is "R" plus the number, and its
  // amount is the number times 1000. The tables must exist and be open before rows are written,
  // and the editor is created only after the rows are in. Reload then fills its row list.
  explicit SummaryTablesInMemory(int rows) {
    Create("ECODW0.DBF");
    Create("ETMPW0.DBF");
    Open();
    for (int seq = 1; seq <= rows; ++seq) {
      SummaryRow row;
      row.seq = row.old_seq = seq;
      row.name = "R" + std::to_string(seq);
      row.amount = seq * 1000.0;
      row.remark = "note";
      row.gusb = "g" + std::to_string(seq);  // not shown, carried along
      EXPECT_TRUE(summary_->Insert().ok());
      EXPECT_TRUE(WriteSummaryRow(*summary_, row, nullptr).ok());
      EXPECT_TRUE(summary_->Post().ok());
    }
    EXPECT_TRUE(summary_->First().ok());
    // The editor keeps the two tables it is given, so it must be destroyed before they are closed,
    // as Reopen does.
    editor_ = std::make_unique<SummaryEditor>(*summary_, *block_, interaction_);
    EXPECT_TRUE(editor_->Reload());
  }

  SummaryEditor& editor() { return *editor_; }
  FaultyFileSystem& fs() { return fs_; }
  testing::RecordingInteraction& interaction() { return interaction_; }
  xbase::Table& block() { return *block_; }

  // Reload runs first, so the snapshot reflects what the tables hold rather than a row list the
  // command left behind.
  Shown Rows() {
    EXPECT_TRUE(editor_->Reload());
    Shown shown;
    for (const SummaryRow& row : editor_->rows()) {
      shown.seq.push_back(row.seq);
      shown.old_seq.push_back(row.old_seq);
      shown.names.push_back(row.name);
      shown.amounts.push_back(row.amount);
    }
    return shown;
  }
  // An emptied row shows as "_", so a cleared row 1 reads "_,R2,R3".
  std::string Names() {
    std::string names;
    for (const std::string& name : Rows().names) names += (names.empty() ? "" : ",") + (name.empty() ? "_" : name);
    return names;
  }
  // Unlike Rows, this does not reload: it reads the marks from the editor's rows as they were last
  // loaded.
  std::string Marked() {
    std::string marked;
    for (const SummaryRow& row : editor_->rows()) {
      if (row.marked) marked += (marked.empty() ? "" : ",") + row.name;
    }
    return marked;
  }

  // Closes and opens both tables again: what reached the files.
  void Reopen() {
    editor_.reset();
    summary_->Close();
    block_->Close();
    Open();
    editor_ = std::make_unique<SummaryEditor>(*summary_, *block_, interaction_);
  }

 private:
  // The CODE tag indexes STR(SEQ, 3, 0), a three-character number. That is why a key like "  5"
  // finds row 5 and why 999 is the largest number.
  void Create(const char* file) {
    const data::TableSpec* spec = data::FindTableSpec(file);
    ASSERT_TRUE(xbase::DbfFile::Create(fs_, file, spec->fields).ok());
    xbase::Table table(fs_);
    ASSERT_TRUE(table.Open(file, xbase::ShareMode::kExclusive).ok());
    ASSERT_TRUE(table.CreateTag("CODE", "STR(SEQ, 3, 0)").ok());
  }
  void Open() {
    summary_ = std::make_unique<xbase::Table>(fs_);
    block_ = std::make_unique<xbase::Table>(fs_);
    ASSERT_TRUE(summary_->SetOrder("CODE").ok());
    ASSERT_TRUE(block_->SetOrder("CODE").ok());
    ASSERT_TRUE(summary_->Open("ECODW0.DBF").ok());
    ASSERT_TRUE(block_->Open("ETMPW0.DBF", xbase::ShareMode::kExclusive).ok());
  }

  // Both tables live in this one file system, so FailAfter counts writes to the summary and the
  // block table together.
  FaultyFileSystem fs_;
  testing::RecordingInteraction interaction_;
  std::unique_ptr<xbase::Table> summary_;
  std::unique_ptr<xbase::Table> block_;
  std::unique_ptr<SummaryEditor> editor_;
};

// Each row is toggled through its own Mark call. Mark hands the callback the editor's RowMarks and
// the rows' keys.
void MarkRows(SummaryEditor& editor, std::initializer_list<int> rows) {
  for (int row : rows) editor.Mark([row](RowMarks& marks, const RowCodes& keys) { marks.Toggle(keys, row); });
}

// R2 and R3 are marked, and R5 (index 4) is current. Moving the block to row 4 puts it just before
// R5, renumbers the rows 1 to 6, clears the marks, and keeps R5 current at its new index 4.
TEST(SummaryEditor, BlockMoveAndDragWriteTheNewOrder) {
  SummaryTablesInMemory tables(6);
  SummaryEditor& editor = tables.editor();
  MarkRows(editor, {1, 2});
  EXPECT_EQ(tables.Marked(), "R2,R3");
  editor.MoveTo(4);
  ASSERT_TRUE(editor.MoveBlock(4));
  EXPECT_EQ(tables.Names(), "R1,R4,R2,R3,R5,R6");
  EXPECT_EQ(tables.Rows().seq, (std::vector<int>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(tables.Rows().old_seq, (std::vector<int>{1, 4, 2, 3, 5, 6}));
  EXPECT_EQ(tables.Marked(), "");
  EXPECT_EQ(editor.CurrentRow(), 4) << "R5 stays current";

  MarkRows(editor, {1});  // R4 ...
  // R4 at index 1 lands just before R6. It is renumbered 5, and the block table then holds it
  // under the key "  5".
  ASSERT_TRUE(editor.DragRow(1, 5));  // ... dragged onto R6
  EXPECT_EQ(tables.Names(), "R1,R2,R3,R5,R4,R6");
  EXPECT_EQ(tables.Marked(), "R4") << "the mark went with the row";
  ASSERT_TRUE(tables.block().FindKey("  5").ok());
  EXPECT_EQ(tables.block().GetText("NAME"), "R4") << "under its new number, three characters";

  tables.Reopen();
  EXPECT_EQ(tables.Names(), "R1,R2,R3,R5,R4,R6");
}

// Target row 2 lies inside the marked rows 1 and 2. The move is refused with one message, and both
// the order and the marks stay.
TEST(SummaryEditor, AMoveOntoTheBlockIsRefusedAndTheBlockStays) {
  SummaryTablesInMemory tables(6);
  SummaryEditor& editor = tables.editor();
  MarkRows(editor, {1, 2});
  EXPECT_FALSE(editor.MoveBlock(2));
  ASSERT_EQ(tables.interaction().Texts().size(), 1u);
  EXPECT_EQ(tables.interaction().Texts()[0], "블럭범위내로는 이동할 수 없습니다.\r\r확인하신 후 다시 작업 하십시오.");
  EXPECT_EQ(tables.Names(), "R1,R2,R3,R4,R5,R6");
  EXPECT_EQ(tables.Marked(), "R2,R3");
}

TEST(SummaryEditor, DeletionsAskFirstAndNoChangesNothing) {
  SummaryTablesInMemory tables(6);
  SummaryEditor& editor = tables.editor();
  // The scripted answers are used in order: the first deletion is declined, and the next two are
  // accepted.
  tables.interaction().ScriptAnswers({Answer::kNo, Answer::kYes, Answer::kYes});
  EXPECT_FALSE(editor.DeleteRow(3));
  EXPECT_EQ(tables.Names(), "R1,R2,R3,R4,R5,R6");
  ASSERT_TRUE(editor.DeleteRow(3));
  EXPECT_EQ(tables.Names(), "R1,R2,R3,R5,R6");
  EXPECT_EQ(editor.CurrentRow(), 3);
  ASSERT_TRUE(editor.DeleteRow(0));
  EXPECT_EQ(tables.Names(), "_,R2,R3,R5,R6") << "row 1 is emptied, never removed";
  EXPECT_EQ(tables.Rows().amounts[0], 0);
  EXPECT_EQ(tables.interaction().Texts()[0], "자료를 삭제하겠습니까?");

  // With the names "_,R2,R3,R5,R6", rows 1 and 3 are R2 and R5. Deleting them leaves three rows,
  // renumbered 1 to 3.
  MarkRows(editor, {1, 3});
  tables.interaction().ScriptAnswers({Answer::kNo});
  EXPECT_FALSE(editor.DeleteBlock(0));
  EXPECT_EQ(tables.interaction().shown.back().title, Cp949Text("삭제"));
  EXPECT_EQ(tables.Names(), "_,R2,R3,R5,R6");
  tables.interaction().ScriptAnswers({Answer::kYes});
  ASSERT_TRUE(editor.DeleteBlock(0));
  EXPECT_EQ(tables.Names(), "_,R3,R6");
  EXPECT_EQ(tables.Rows().seq, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(tables.Marked(), "");
}

// 998 rows plus one inserted reach 999, the largest three-digit number. After that both InsertRow
// and InsertGroups are refused, each with a message, and the row count stays.
TEST(SummaryEditor, TheRowLimitIsTheThreeDigitNumber) {
  SummaryTablesInMemory tables(998);
  SummaryEditor& editor = tables.editor();
  ASSERT_TRUE(editor.InsertRow(0));
  EXPECT_EQ(editor.rows().size(), 999u);
  EXPECT_EQ(editor.rows().back().seq, 999);
  EXPECT_TRUE(tables.interaction().shown.empty());
  EXPECT_FALSE(editor.InsertRow(5)) << "the 1000th row has no number";
  EXPECT_FALSE(editor.InsertGroups(5, {{"01", "A", 1, 0, 0}}));
  ASSERT_EQ(tables.interaction().Texts().size(), 2u);
  EXPECT_EQ(tables.interaction().Texts()[0], "집계표는 999행을 넘을 수 없습니다.\r\r현재 999행에 1행을 더할 수 없습니다.");
  EXPECT_EQ(editor.rows().size(), 999u);
}

TEST(SummaryEditor, TypedCellsAreCheckedAndCut) {
  SummaryTablesInMemory tables(2);
  SummaryEditor& editor = tables.editor();
  struct Case {
    const char* typed;
    bool taken;
    double amount;
  };
  const Case cases[] = {
      {"1,234,000", true, 1234000}, {" 15 000 ", true, 15000}, {"", true, 0}, {"-500", true, -500},
      {"12a", false, 0},            {"일만", false, 0},         {"1.2.3", false, 0},
      {"99999999999999999999", false, 0},  // beyond the field
  };
  // Each case first sets the amount to 777, so a text that is taken shows up as a change. Commas
  // and blanks are ignored, an empty text becomes 0, and a refused text shows one message and
  // leaves 777 in place.
  for (const Case& c : cases) {
    tables.interaction().shown.clear();
    (void)editor.SetAmountText(1, "777");  // false when the row holds it already
    ASSERT_EQ(tables.Rows().amounts[1], 777);
    EXPECT_EQ(editor.SetAmountText(1, Cp949Text(c.typed)), c.taken) << c.typed;
    EXPECT_EQ(tables.Rows().amounts[1], c.taken ? c.amount : 777) << c.typed;
    EXPECT_EQ(tables.interaction().shown.size(), c.taken ? 0u : 1u) << c.typed;
  }
  // 19 Korean characters and one more byte fit NAME's 40 bytes: the 20th
  // character would be split, so it goes whole.
  std::string name = Cp949Text("가나다라마바사아자차카타파하가나다라마") + "A" + Cp949Text("가");
  ASSERT_TRUE(editor.SetText(0, "NAME", name));
  // 19 two-byte characters plus "A" make 39 bytes. The final "가" would make 41, so it is dropped
  // and 39 bytes remain.
  EXPECT_EQ(tables.Rows().names[0], name.substr(0, 39));
  ASSERT_TRUE(editor.SetText(0, "REMARK", Cp949Text("비고")));
  EXPECT_FALSE(editor.SetText(0, "REMARK", Cp949Text("비고"))) << "nothing changed, nothing written";
}

// Shift on row 5 only anchors, so the block commands stay disabled until Shift on row 2 marks rows
// 2 to 5, which are R3 to R6. Free clears every mark and disables the commands again.
TEST(SummaryEditor, ShiftMarksARangeAndTheBlockCommandsWaitForItsEnd) {
  SummaryTablesInMemory tables(6);
  SummaryEditor& editor = tables.editor();
  editor.Mark([](RowMarks& marks, const RowCodes& keys) { marks.Shift(keys, 5); });
  EXPECT_FALSE(editor.BlockCommandsEnabled()) << "between the halves of a range";
  editor.Mark([](RowMarks& marks, const RowCodes& keys) { marks.Shift(keys, 2); });
  EXPECT_EQ(tables.Marked(), "R3,R4,R5,R6");
  EXPECT_TRUE(editor.BlockCommandsEnabled());
  editor.Mark([](RowMarks& marks, const RowCodes&) { marks.Free(); });
  EXPECT_EQ(tables.Marked(), "");
  EXPECT_FALSE(editor.BlockCommandsEnabled());
  editor.Mark([](RowMarks& marks, const RowCodes& keys) { marks.MarkAll(keys); });
  EXPECT_EQ(tables.Marked(), "R1,R2,R3,R4,R5,R6");
}

// A second append is refused because the row just added is still empty.
TEST(SummaryEditor, AppendingAtTheEndAddsOneEmptyRowAtATime) {
  SummaryTablesInMemory tables(2);
  SummaryEditor& editor = tables.editor();
  ASSERT_TRUE(editor.AppendRow());
  EXPECT_FALSE(editor.AppendRow()) << "the last row is empty already";
  EXPECT_EQ(tables.Names(), "R1,R2,_");
  EXPECT_EQ(tables.Rows().seq.back(), 3);
}

// An empty summary reports -1 as its current row and refuses deletion and block moves. Marking all
// marks nothing, so the block commands stay off. Taking over at -1 writes row 1, whose name is the
// number in three characters, a ")" and the group name.
TEST(SummaryEditor, AnEmptySummaryStartsAtRowOne) {
  SummaryTablesInMemory tables(0);
  SummaryEditor& editor = tables.editor();
  EXPECT_EQ(editor.CurrentRow(), -1);
  EXPECT_FALSE(editor.DeleteRow(-1));
  EXPECT_FALSE(editor.MoveBlock(-1));
  editor.Mark([](RowMarks& marks, const RowCodes& keys) { marks.MarkAll(keys); });
  EXPECT_FALSE(editor.BlockCommandsEnabled());
  ASSERT_TRUE(editor.InsertGroups(-1, {{"01", "A", 1, 0, 0}}));
  EXPECT_EQ(tables.Names(), "  1)A");
  EXPECT_EQ(tables.Rows().seq, std::vector<int>{1});
  EXPECT_TRUE(tables.interaction().shown.empty()) << "nothing was asked: there was nothing to delete";

  SummaryTablesInMemory empty(0);
  ASSERT_TRUE(empty.editor().InsertRow(-1));
  EXPECT_EQ(empty.Rows().seq, std::vector<int>{1});
  // An empty list of groups is refused with its own message.
  EXPECT_FALSE(empty.editor().InsertGroups(0, {}));
  EXPECT_EQ(empty.interaction().Texts(), std::vector<std::string>{"가져올 공종금액이 없습니다."});
}

// A command run on a fresh summary of rows 1..6, with some rows marked.
struct Command {
  // marked lists the row indices toggled before the command runs. run reports whether the command
  // changed the summary.
  const char* name;
  std::vector<int> marked;
  std::function<bool(SummaryEditor&)> run;
};

// Each command must succeed on a fresh summary when no write fails, since the clean run in the
// test below asserts it.
const Command kCommands[] = {
    {"block move", {1, 2}, [](SummaryEditor& e) { return e.MoveBlock(4); }},
    {"drag", {}, [](SummaryEditor& e) { return e.DragRow(4, 1); }},
    {"insert", {}, [](SummaryEditor& e) { return e.InsertRow(2); }},
    {"delete", {}, [](SummaryEditor& e) { return e.DeleteRow(3); }},
    {"delete row 1", {}, [](SummaryEditor& e) { return e.DeleteRow(0); }},
    {"block delete", {0, 2, 5}, [](SummaryEditor& e) { return e.DeleteBlock(1); }},
    {"take over", {}, [](SummaryEditor& e) { return e.InsertGroups(2, {{"01", "A", 1, 2, 3}, {"02", "B", 4, 0, 0}}); }},
    {"amount", {}, [](SummaryEditor& e) { return e.SetAmountText(2, "42"); }},
};

// A clean run first records the result in `done`. Then, for budgets 0, 1, 2 and so on, writes fail
// once the budget is used up. A run that reports a change must equal `done`. A run that reports
// none must equal `before` and must end with the message that the summary was restored. Reopening
// checks that the files agree with what was shown.
TEST(SummaryEditor, AFailedWriteLeavesTheRowsAsTheyWereBeforeTheCommand) {
  for (const Command& command : kCommands) {
    SCOPED_TRACE(command.name);
    Shown done;
    {
      SummaryTablesInMemory tables(6);
      for (int row : command.marked) MarkRows(tables.editor(), {row});
      tables.interaction().ScriptAnswers({Answer::kYes});
      ASSERT_TRUE(command.run(tables.editor()));
      done = tables.Rows();
    }
    bool failed_once = false;
    for (int budget = 0;; ++budget) {
      SCOPED_TRACE("writes allowed: " + std::to_string(budget));
      SummaryTablesInMemory tables(6);
      for (int row : command.marked) MarkRows(tables.editor(), {row});
      Shown before = tables.Rows();
      tables.interaction().shown.clear();
      tables.interaction().ScriptAnswers({Answer::kYes});
      tables.fs().FailAfter(budget);
      bool changed = command.run(tables.editor());
      // The limit is lifted before the snapshot and the reopen, so reading the result back is not
      // cut short by the budget.
      tables.fs().FailAfter(-1);
      Shown after = tables.Rows();
      if (changed) {
        EXPECT_EQ(after, done);
      } else {
        failed_once = true;
        EXPECT_EQ(after, before);
        ASSERT_FALSE(tables.interaction().Texts().empty());
        EXPECT_EQ(tables.interaction().Texts().back().rfind("집계표를 기록하지 못하여 작업 전의 자료로 되돌렸습니다.", 0), 0u)
            << tables.interaction().Texts().back();
      }
      tables.Reopen();
      EXPECT_EQ(tables.Rows(), after) << "what reached the file";
      bool complained = false;
      // Any message that is not a question counts as a complaint. A run that changed the rows but
      // still complained, because a write failed after the last row, goes on to a larger budget.
      // The loop ends on the first run that changes the rows without complaining.
      for (const auto& shown : tables.interaction().shown) complained = complained || !shown.question;
      if (changed && !complained) break;
      ASSERT_LT(budget, 500) << "never finished";
    }
    // This proves that some budget did make the command fail, so the rollback path was really
    // exercised.
    EXPECT_TRUE(failed_once);
  }
}

}  // namespace
}  // namespace tavrel::views
