// Tests of where Enter and Tab take a grid's cursor, on a grid shaped like
// the item grid: prices typeable in shown columns 4, 6 and 8 of every row,
// the quantity (column 3) only in row 1.
#include "views/GridMoves.h"

#include <gtest/gtest.h>

namespace tavrel::views {
namespace {

constexpr int kRows = 3;
constexpr int kColumns = 13;

bool ItemGridEditable(int row, int column) { return column == 4 || column == 6 || column == 8 || (column == 3 && row == 1); }

TEST(GridMoves, KeysMoveToTheNextTypeableCellOrDown) {
  struct Case {
    GridCell from;
    GridMove move;
    std::optional<GridCell> to;
  } const cases[] = {
      {{0, 4}, GridMove::kNextCell, GridCell{0, 6}},   // 재료비 → 노무비 단가, over the amount
      {{0, 8}, GridMove::kNextCell, GridCell{1, 3}},   // last price → the next row's first typeable cell
      {{0, 0}, GridMove::kNextCell, GridCell{0, 4}},   // from the read-only name
      {{0, 1}, GridMove::kNextCell, GridCell{0, 4}},   // from 규격
      {{2, 8}, GridMove::kNextCell, std::nullopt},     // nothing after the last row's last price
      {{0, 6}, GridMove::kPriorCell, GridCell{0, 4}},
      {{1, 3}, GridMove::kPriorCell, GridCell{0, 8}},  // back to the previous row's last price
      {{0, 4}, GridMove::kPriorCell, std::nullopt},
      {{0, 4}, GridMove::kDown, GridCell{1, 4}},
      {{1, 1}, GridMove::kDown, GridCell{2, 1}},       // down keeps the column, typeable or not
      {{2, 4}, GridMove::kDown, std::nullopt},
      {{1, 4}, GridMove::kStay, std::nullopt},
      {{3, 4}, GridMove::kNextCell, std::nullopt},     // a cell outside the grid goes nowhere
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MoveTarget(c.from, kRows, kColumns, c.move, ItemGridEditable), c.to)
        << c.from.row << "," << c.from.column << " move " << static_cast<int>(c.move);
  }
}

TEST(GridMoves, ARowWithoutTypeableCellsStopsTheSearch) {
  // Only the current row and the next are looked at, however long the grid.
  int asked_rows_beyond_next = 0;
  auto only_row_five = [&](int row, int column) {
    if (row > 1) ++asked_rows_beyond_next;
    return row == 5 && column == 2;
  };
  EXPECT_EQ(MoveTarget({0, 0}, 60000, kColumns, GridMove::kNextCell, only_row_five), std::nullopt);
  EXPECT_EQ(asked_rows_beyond_next, 0);
}

TEST(GridMoves, EnterFollowsTheOption) {
  EXPECT_EQ(EnterMove(0), GridMove::kNextCell);
  EXPECT_EQ(EnterMove(1), GridMove::kDown);
  for (int option : {2, 3, -1}) EXPECT_EQ(EnterMove(option), GridMove::kStay) << option;
}

}  // namespace
}  // namespace tavrel::views
