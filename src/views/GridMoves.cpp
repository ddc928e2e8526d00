/*
 * Finds the cell a grid cursor reaches for Enter, Tab or Shift+Tab. It asks the caller's editable
 * test cell by cell and never looks beyond the current row and its neighbour.
 */
#include "views/GridMoves.h"

namespace tavrel::views {

namespace {

std::optional<GridCell> NextEditable(GridCell from, int rows, int columns, const CellEditable& editable) {
  for (int column = from.column + 1; column < columns; ++column) {
    if (editable(from.row, column)) return GridCell{from.row, column};
  }
  // In the last row, nothing lies beyond the rest of that row.
  if (from.row + 1 >= rows) return std::nullopt;
  for (int column = 0; column < columns; ++column) {
    if (editable(from.row + 1, column)) return GridCell{from.row + 1, column};
  }
  return std::nullopt;
}

std::optional<GridCell> PriorEditable(GridCell from, int columns, const CellEditable& editable) {
  for (int column = from.column - 1; column >= 0; --column) {
    if (editable(from.row, column)) return GridCell{from.row, column};
  }
  if (from.row == 0) return std::nullopt;
  // In the previous row, the search starts from its last column.
  for (int column = columns - 1; column >= 0; --column) {
    if (editable(from.row - 1, column)) return GridCell{from.row - 1, column};
  }
  return std::nullopt;
}

}  // namespace

GridMove EnterMove(int enter_key) {
  switch (enter_key) {
    case 0: return GridMove::kNextCell;
    case 1: return GridMove::kDown;
    default: return GridMove::kStay;
  }
}

std::optional<GridCell> MoveTarget(GridCell from, int rows, int columns, GridMove move, const CellEditable& editable) {
  // A start outside the grid reaches nothing.
  if (from.row < 0 || from.row >= rows || from.column < 0 || from.column >= columns) return std::nullopt;
  switch (move) {
    case GridMove::kNextCell: return NextEditable(from, rows, columns, editable);
    case GridMove::kPriorCell: return PriorEditable(from, columns, editable);
    case GridMove::kDown:
      // A move down ignores whether the cell below may be typed into.
      if (from.row + 1 < rows) return GridCell{from.row + 1, from.column};
      return std::nullopt;
    case GridMove::kStay: return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace tavrel::views
