// Tests of what the summary editor's commands make of the rows, worked out
// in memory: moves, drags, deletions and insertions over rows 1..6, the
// numbering without gaps afterwards and where the cursor lands.
#include "views/SummaryPlan.h"

#include <gtest/gtest.h>

namespace tavrel::views {
namespace {

// Rows 1..n named "1".."n", held by records 1..n (record = number), with
// the given rows marked.
SummaryRows Rows(int n, std::set<int> marked = {}) {
  // Each row's seq and old_seq equal its number and its amount is that number times 100, so row 3
  // has record 3, name "3" and amount 300; the name alone then tells the rows apart in every later
  // check.
  SummaryRows rows;
  for (int seq = 1; seq <= n; ++seq) {
    SummaryRow row;
    row.record = static_cast<uint32_t>(seq);
    row.seq = row.old_seq = seq;
    row.name = std::to_string(seq);
    row.amount = seq * 100.0;
    // Marks are looked up by row number, so a number outside 1..n in the set marks nothing.
    row.marked = marked.count(seq) > 0;
    rows.push_back(row);
  }
  return rows;
}

// The names in row order; checks on the way that the rows are numbered
// 1..n.
std::string Order(const SummaryRows& rows) {
  std::string order;
  for (size_t i = 0; i < rows.size(); ++i) {
    // EXPECT rather than ASSERT, so each misnumbered row is reported while the order string is
    // still built; every test that calls Order thus also checks the renumbering.
    EXPECT_EQ(rows[i].seq, static_cast<int>(i) + 1) << "row " << i;
    // An empty name is written as "_", so an inserted or emptied row still shows in the string, as
    // in "1,_,2,3".
    order += (order.empty() ? "" : ",") + (rows[i].name.empty() ? std::string("_") : rows[i].name);
  }
  return order;
}

// Names of the marked rows in row order, joined by commas; an empty string when no row is marked.
std::string Marked(const SummaryRows& rows) {
  std::string marked;
  for (const SummaryRow& row : rows) {
    if (row.marked) marked += (marked.empty() ? "" : ",") + row.name;
  }
  return marked;
}

TEST(SummaryPlan, KeysAreRowNumbersRightAlignedInThreeCharacters) {
  // A number of fewer than three digits is padded with spaces on the left: 7 gives two spaces and
  // "7".
  EXPECT_EQ(SummaryKey(7), "  7");
  EXPECT_EQ(SummaryKey(42), " 42");
  EXPECT_EQ(SummaryKey(999), "999");
}

TEST(SummaryPlan, BlockMovesPutTheMarkedRowsBeforeTheCurrentRowInTheirOrder) {
  struct Case {
    std::set<int> marked;
    size_t current;  // position of the current row
    const char* order;
    int current_after;  // position of the same row afterwards
  };
  // Positions count from 0. In the first case the current row is "5" at position 4; rows 2 and 3
  // go before it, giving 1,4,2,3,5,6, and "5" ends at position 4 again.
  const Case cases[] = {
      {{2, 3}, 4, "1,4,2,3,5,6", 4},
      {{5, 6}, 0, "5,6,1,2,3,4", 2},
      {{1, 6}, 3, "2,3,1,6,4,5", 4},
      {{2, 4, 6}, 2, "1,2,4,6,3,5", 4},  // rows on both sides of the target
      {{1, 2, 3}, 5, "4,5,1,2,3,6", 5},
  };
  for (const Case& c : cases) {
    SummaryPlan plan = WithBlockMoved(Rows(6, c.marked), c.current);
    EXPECT_EQ(Order(plan.rows), c.order);
    EXPECT_EQ(Marked(plan.rows), "") << "the block is empty after a move";
    // In the second case the current row "1" starts at position 0 and ends at position 2, once 5
    // and 6 go in front of it.
    EXPECT_EQ(plan.current, c.current_after) << c.order;
  }
}

TEST(SummaryPlan, ADraggedRowEndsDirectlyBeforeTheRowItWasDroppedOn) {
  struct Case {
    size_t from, onto;
    const char* order;
  };
  // In the first case row "2" at position 1 is dropped on row "5" at position 4; taking it out
  // moves 3 and 4 up, so it lands between 4 and 5.
  const Case cases[] = {
      {1, 4, "1,3,4,2,5,6"},
      {4, 1, "1,5,2,3,4,6"},
      {0, 5, "2,3,4,5,1,6"},
      {5, 0, "6,1,2,3,4,5"},
      {2, 3, "1,2,3,4,5,6"},  // onto the next row: already before it
  };
  for (const Case& c : cases) {
    SummaryPlan plan = WithRowDragged(Rows(6, {3}), c.from, c.onto);
    EXPECT_EQ(Order(plan.rows), c.order);
    // Rows names the row at position p as p+1, so the dragged row's name is from+1.
    EXPECT_EQ(plan.rows[static_cast<size_t>(plan.current)].name, std::to_string(c.from + 1)) << "the dragged row is current";
    // Row 3 is the one dragged in the last case and is passed over in the first four, so its mark
    // is checked both ways.
    EXPECT_EQ(Marked(plan.rows), "3") << "a dragged or passed row keeps its mark";
  }
}

TEST(SummaryPlan, RenumberingKeepsTheNumberEachRowHadBeforeTheCommand) {
  SummaryPlan plan = WithRowDragged(Rows(6), 4, 1);  // 1,5,2,3,4,6
  std::vector<int> old_numbers;
  // The dragged row "5" now sits at position 1 and still shows its old number 5.
  for (const SummaryRow& row : plan.rows) old_numbers.push_back(row.old_seq);
  EXPECT_EQ(old_numbers, (std::vector<int>{1, 5, 2, 3, 4, 6}));
  // Inserting at position 1 of two rows puts the new row between them; row "2" moves to position 2
  // and keeps old_seq 2.
  SummaryPlan inserted = WithRowInserted(Rows(2), 1);
  EXPECT_EQ(inserted.rows[1].old_seq, 0) << "a new row had no number";
  EXPECT_EQ(inserted.rows[2].old_seq, 2);
}

TEST(SummaryPlan, DeletingRowOneEmptiesItAndAnyOtherRowGoes) {
  // Row 1 is marked and given text in every field checked below, so the deletion's effect on each
  // field can be seen.
  SummaryRows rows = Rows(6, {1});
  rows[0].code = "AB";
  rows[0].formula = "1+2";
  rows[0].remark = "r";
  rows[0].gusb = "kept";
  rows[0].print_name = "kept too";
  SummaryPlan first = WithRowDeleted(rows, 0);
  // Position 0 is not removed: the size stays 6 and the row keeps record 1, emptied in place.
  ASSERT_EQ(first.rows.size(), 6u);
  const SummaryRow& emptied = first.rows[0];
  EXPECT_EQ(emptied.record, 1u);
  EXPECT_TRUE(emptied.name.empty() && emptied.code.empty() && emptied.formula.empty() && emptied.remark.empty());
  // The amount was 100 before the deletion.
  EXPECT_EQ(emptied.amount, 0);
  EXPECT_FALSE(emptied.marked);
  EXPECT_EQ(emptied.gusb, "kept") << "fields the window does not show stay";
  EXPECT_EQ(emptied.print_name, "kept too");
  EXPECT_EQ(first.current, 0);

  // Deleting position 3 removes row "4"; rows 5 and 6 move up and are renumbered 4 and 5, and "5"
  // becomes current at position 3.
  SummaryPlan fourth = WithRowDeleted(Rows(6), 3);
  EXPECT_EQ(Order(fourth.rows), "1,2,3,5,6");
  EXPECT_EQ(fourth.current, 3) << "the row that took the deleted row's number";
  // With no row after the deleted last one, the current position falls back to the new last row,
  // position 4.
  SummaryPlan last = WithRowDeleted(Rows(6), 5);
  EXPECT_EQ(Order(last.rows), "1,2,3,4,5");
  EXPECT_EQ(last.current, 4);
}

TEST(SummaryPlan, InsertingAndDeletingBlocksKeepTheNumbersWithoutGaps) {
  SummaryPlan inserted = WithRowInserted(Rows(3), 1);
  EXPECT_EQ(Order(inserted.rows), "1,_,2,3");
  EXPECT_EQ(inserted.current, 1);
  // Record 0 marks a row with no record behind it yet.
  EXPECT_EQ(inserted.rows[1].record, 0u) << "to be added";
  // Inserting into an empty summary at position 0 gives a single blank row.
  EXPECT_EQ(Order(WithRowInserted({}, 0).rows), "_") << "an empty summary gets row 1";
  // Position 2 of two rows is past the end, so the blank row is appended.
  EXPECT_EQ(Order(WithRowInserted(Rows(2), 2).rows), "1,2,_");

  struct Case {
    std::set<int> marked;
    size_t current;
    const char* order;
    int current_after;
  };
  // In the first case row "5" at position 4 is current; rows 2 and 3 go, so it ends at position 2.
  // Deleting every row leaves no current row, shown as -1.
  const Case cases[] = {
      {{2, 3}, 4, "1,4,5,6", 2},  // the current row stays
      {{2, 3}, 1, "1,4,5,6", 1},  // it went: the row that took its number
      {{1, 2, 3, 4, 5, 6}, 0, "", -1},
      {{6}, 5, "1,2,3,4,5", 4},
  };
  for (const Case& c : cases) {
    SummaryPlan plan = WithBlockDeleted(Rows(6, c.marked), c.current);
    EXPECT_EQ(Order(plan.rows), c.order);
    EXPECT_EQ(plan.current, c.current_after) << c.order;
  }
}

TEST(SummaryPlan, CategoryGroupsGoAfterTheCurrentRowOrBeforeTheLastOne) {
  // The first group carries the numbers 1, 2 and 3, which the check below expects summed to an
  // amount of 6; the second carries 10, 0 and 0.
  std::vector<CategoryGroup> groups = {{"0101", "토 공 사", 1, 2, 3}, {"0102", "철근콘크리트공사", 10, 0, 0}};
  struct Case {
    int rows;
    int current;
    const char* order;
    int current_after;
  };
  // Group rows are named with a number and ")" before the group name. With four rows and row "4"
  // current, the groups go before it, so "4" moves from position 3 to 5. With no rows and current
  // -1, only the groups are left and the first becomes current.
  const Case cases[] = {
      {4, 1, "1,2,  1)토 공 사,  2)철근콘크리트공사,3,4", 1},
      {4, 3, "1,2,3,  1)토 공 사,  2)철근콘크리트공사,4", 5},  // on the last row: before it
      {1, 0, "  1)토 공 사,  2)철근콘크리트공사,1", 2},
      {0, -1, "  1)토 공 사,  2)철근콘크리트공사", 0},
  };
  for (const Case& c : cases) {
    SummaryPlan plan = WithGroupsInserted(Rows(c.rows), c.current, groups);
    EXPECT_EQ(Order(plan.rows), c.order);
    EXPECT_EQ(plan.current, c.current_after) << c.order;
  }
  SummaryPlan plan = WithGroupsInserted(Rows(1), 0, groups);
  EXPECT_EQ(plan.rows[0].amount, 6) << "the three amounts summed";
  EXPECT_EQ(plan.rows[1].amount, 10);
  // Rows(1) holds one row, so after the groups at positions 0 and 1 it sits at position 2 with its
  // name unchanged.
  EXPECT_EQ(plan.rows[2].name, "1") << "existing rows keep their contents";
}

}  // namespace
}  // namespace tavrel::views
