// GridCursor: a data grid's cursor moved as Enter or Tab moves it, over the
// columns as the grid shows them (moved and hidden columns included).
#pragma once

#include <QModelIndex>

#include "views/GridMoves.h"

class QTableView;

namespace tavrel::views::ui {

// Makes the cell that `move` reaches from `from` the grid's current cell and
// scrolls to it; `from` itself when the move goes nowhere (so a cursor that
// a reread of the grid put elsewhere comes back to the cell the key left).
void MoveGridCursor(QTableView& grid, const QModelIndex& from, GridMove move);

}  // namespace tavrel::views::ui
