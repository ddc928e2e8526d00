// Tests of choosing categories for a report: the three modes, double clicks,
// "선택", and the marking commands on the categories 01, 0101, 0102, 010201,
// 02.
#include "views/CategorySelection.h"

#include <gtest/gtest.h>

namespace tavrel::views {
namespace {

using Codes = std::set<std::string>;
using Outcome = CategorySelection::Outcome;

// Row indices 0 to 4 hold these codes; the categories nest by code prefix, so 0101 and 0102 sit
// directly under 01, 010201 sits under 0102, and nothing sits under 0101 or 02.
const RowCodes kRows = {"01", "0101", "0102", "010201", "02"};

// Case is ignored, and any other text, including an empty one, falls back to kOne.
TEST(CategorySelection, ModesAreNamedWithoutRegardToCase) {
  EXPECT_EQ(SelectionModeOf("multi_select"), SelectionMode::kMulti);
  EXPECT_EQ(SelectionModeOf("Sangwi_Select"), SelectionMode::kSangwi);
  for (const char* text : {"ONE_SELECT", "", "other"}) EXPECT_EQ(SelectionModeOf(text), SelectionMode::kOne) << text;
}

// A double click drops whatever was chosen and chooses only the codes one level down. Row 0 (01)
// gives 0101 and 0102 but not the grandchild 010201. Rows 1 and 4 have nothing under them, so they
// leave the set empty and report kNoSubCategories.
TEST(CategorySelection, ADoubleClickInSangwiModeChoosesTheDirectSubCategories) {
  struct Case {
    size_t row;
    Outcome outcome;
    Codes chosen;
  };
  const Case cases[] = {
      {0, Outcome::kClose, {"0101", "0102"}},
      {2, Outcome::kClose, {"010201"}},
      {1, Outcome::kNoSubCategories, {}},
      {4, Outcome::kNoSubCategories, {}},  // the last row
  };
  for (const Case& c : cases) {
    // The selection edits this set in place, which is why the check after the double click looks
    // at `chosen` itself.
    Codes chosen = {"02"};  // marked by a gesture before: the double click starts afresh
    CategorySelection selection(SelectionMode::kSangwi, kRows, chosen);
    EXPECT_EQ(selection.DoubleClick(c.row), c.outcome) << c.row;
    EXPECT_EQ(chosen, c.chosen) << c.row;
  }
}

// In multi mode each of 01, 0101, 0102 and 010201 flips. 0102 was in the set before, so it leaves
// while the other three come in. The window stays open.
TEST(CategorySelection, ADoubleClickInMultiModeFlipsTheRowAndEachDescendant) {
  Codes chosen = {"0102"};
  CategorySelection selection(SelectionMode::kMulti, kRows, chosen);
  EXPECT_EQ(selection.DoubleClick(0), Outcome::kStay);
  EXPECT_EQ(chosen, (Codes{"01", "0101", "010201"})) << "0102 was marked, so it flips off; 02 is untouched";
  EXPECT_EQ(selection.Select(0), Outcome::kStay) << "no 선택 in this mode";
  EXPECT_FALSE(selection.single_result());
  EXPECT_FALSE(selection.offers_select());
  EXPECT_TRUE(selection.offers_blocks());
  EXPECT_STREQ(selection.Hint(), "마우스 우측버튼(블럭지정)");
}

// In both single-result modes 선택 closes with the row's code and leaves the marked set as it was.
// StartRow gives the index of a known code, or 0 for an unknown one.
TEST(CategorySelection, SelectGivesTheSingleResultAndLeavesTheListAlone) {
  for (SelectionMode mode : {SelectionMode::kOne, SelectionMode::kSangwi}) {
    Codes chosen = {"0101"};
    CategorySelection selection(mode, kRows, chosen);
    EXPECT_EQ(selection.Select(2), Outcome::kClose);
    EXPECT_EQ(selection.single_result(), "0102");
    EXPECT_EQ(chosen, Codes{"0101"});
  }
  Codes chosen;
  CategorySelection one(SelectionMode::kOne, kRows, chosen);
  EXPECT_EQ(one.DoubleClick(4), Outcome::kClose);
  EXPECT_EQ(one.single_result(), "02");
  EXPECT_EQ(one.StartRow("0102"), 2u);
  EXPECT_EQ(one.StartRow("03"), 0u);
}

// The first Shift only sets the anchor (row 4). The second Shift marks every row from 1 to 4
// inclusive, keeps earlier marks and clears the anchor. Toggle stays disabled while a range is
// half made.
TEST(RowMarks, RangesTogglesAllAndNone) {
  Codes marked = {"0101"};
  RowMarks marks(marked);
  marks.Shift(kRows, 4);
  EXPECT_EQ(marks.anchor(), 4u);
  EXPECT_FALSE(marks.toggle_enabled()) << "between the halves of a range";
  marks.Shift(kRows, 1);
  EXPECT_EQ(marked, (Codes{"0101", "0102", "010201", "02"})) << "rows 2 to 5; the mark before stays";
  EXPECT_FALSE(marks.anchor());
  EXPECT_TRUE(marks.toggle_enabled());
  marks.Toggle(kRows, 2);
  EXPECT_FALSE(marks.IsMarked("0102"));
  marks.MarkAll(kRows);
  EXPECT_EQ(marked.size(), 5u);
  marks.Free();
  EXPECT_TRUE(marked.empty());

  // Shift pressed on a row anchors it; a Shift + click finishes the range.
  marks.Anchor(kRows, 3);
  marks.Shift(kRows, 4);
  EXPECT_EQ(marked, (Codes{"010201", "02"}));
  // A row without a code takes no command.
  RowCodes with_blank = {"01", ""};
  marks.Toggle(with_blank, 1);
  marks.Shift(with_blank, 1);
  EXPECT_EQ(marked, (Codes{"010201", "02"}));
  EXPECT_FALSE(marks.anchor());
}

TEST(RowMarks, GridGesturesOfShiftAndCtrl) {
  // Each case starts from 0101 marked with the cursor on row 2 (0102); the
  // gestures run in order.
  enum Kind { kShiftKey, kShiftUp, kPress };
  // The shift and ctrl flags matter only for kPress. For the Shift key gestures the loop passes
  // only whether the arrow was Up.
  struct Gesture {
    Kind kind;
    size_t row;
    bool shift = false;
    bool ctrl = false;
  };
  struct Case {
    const char* what;
    std::vector<Gesture> gestures;
    Codes marked;
  };
  // Worked Shift + Ctrl case: the Shift key anchors row 2, and the click on row 4 first marks rows
  // 2 to 4 and then toggles row 4 off again. That leaves 0101, 0102 and 010201.
  const Case cases[] = {
      {"Shift down, then Shift + click on row 5 marks 3..5", {{kShiftKey, 2}, {kPress, 4, true}},
       {"0101", "0102", "010201", "02"}},
      {"Shift + Up toggles the row it leaves", {{kShiftUp, 2}}, {"0101", "0102"}},
      {"Shift + Up on a marked row unmarks it", {{kShiftUp, 1}}, {}},
      {"Ctrl + click toggles", {{kPress, 1, false, true}, {kPress, 4, false, true}}, {"02"}},
      {"Shift + Ctrl + click: the range, then the toggle", {{kShiftKey, 2}, {kPress, 4, true, true}},
       {"0101", "0102", "010201"}},
      {"a plain press does nothing", {{kPress, 3}}, {"0101"}},
  };
  for (const Case& c : cases) {
    Codes marked = {"0101"};
    RowMarks marks(marked);
    for (const Gesture& g : c.gestures) {
      if (g.kind == kPress) marks.Press(kRows, g.row, g.shift, g.ctrl);
      else marks.ShiftKey(kRows, g.row, g.kind == kShiftUp);
    }
    EXPECT_EQ(marked, c.marked) << c.what;
  }
  Codes marked;
  RowMarks marks(marked);
  marks.ShiftKey(kRows, 3, true);
  EXPECT_FALSE(marks.anchor()) << "the toggle of Shift + Down clears the anchor again";
}

}  // namespace
}  // namespace tavrel::views
