// ListGrid: what the list windows' grids share — titles centred on two
// lines, the estimate grids' cell painter, one cell current at a time, the
// columns at their widths — and a grid that follows its model's handle as
// the handle follows the grid.
#pragma once

#include <vector>

#include "views/EstimateColumns.h"

class QAction;
class QTableView;
class QWidget;

namespace tavrel::views::ui {

class EstimateGridModel;
class GridCellPainter;

// Names and sets up `grid` (read-only until the caller allows editing) and
// gives it `painter`, or a GridCellPainter of its own when that is null.
void SetUpListGrid(QTableView* grid, const char* name, GridCellPainter* painter = nullptr);

// Shows `model` in `grid` with the columns' widths; the grid's current row
// moves the model's handle, and the handle's moves (a command, a reread)
// move the grid's current row.
void AttachListModel(QTableView* grid, EstimateGridModel* model, const std::vector<GridColumnSpec>& columns);

// The columns side by side, in pixels.
int ListGridWidth(const std::vector<GridColumnSpec>& columns);

// A list window's face: its command bar ("ToolBar1", captions only) with
// `commands`, and `grid` below it taking the rest, edge to edge; the window
// as wide as the grid's columns and `height` high.
void LayOutListWindow(QWidget* window, QTableView* grid, const std::vector<QAction*>& commands,
                      const std::vector<GridColumnSpec>& columns, int height);

}  // namespace tavrel::views::ui
