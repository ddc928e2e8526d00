// GridMoves: where a data grid's cursor goes after Enter or Tab. Tab (and
// Enter under the option "우측으로 이동") goes right to the next cell the user
// may type into, on to the first one of the next row; Shift+Tab goes back
// the same way; "아래로 이동" goes one row down in the same column; "현위치
// 그대로" stays. A key moves the same way whether it ended an edit or not, so
// that a price typed after the move lands in a price cell.
#pragma once

#include <functional>
#include <optional>

namespace tavrel::views {

enum class GridMove { kNextCell, kPriorCell, kDown, kStay };

// The move of Enter under the option `enter_key` (0 right, 1 down, any other
// value none).
GridMove EnterMove(int enter_key);

// A cell by row and by column as shown (the position on the screen, not the
// model's column).
struct GridCell {
  int row = 0;
  int column = 0;
  bool operator==(const GridCell&) const = default;
};

// Whether the cell at a row and a shown column may be typed into.
using CellEditable = std::function<bool(int row, int column)>;

// The cell `move` reaches from `from` in a grid of `rows` × `columns`, or
// nothing when it stays (kStay, the last row for kDown, no typeable cell
// left in the row and the next one for kNextCell, or before it and in the
// previous one for kPriorCell). Only those two rows are looked at, so a
// move costs the same in a grid of any length.
std::optional<GridCell> MoveTarget(GridCell from, int rows, int columns, GridMove move, const CellEditable& editable);

}  // namespace tavrel::views
