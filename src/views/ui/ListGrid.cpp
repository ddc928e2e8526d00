/*
 * Gives the list windows' table views a shared setup and keeps a view's current cell and its
 * EstimateGridModel's current row in step, in both directions. AttachListModel links them through
 * two connections that share the last column the user stood in. LayOutListWindow puts a toolbar
 * over the grid and sizes the window from the column widths.
 */
#include "views/ui/ListGrid.h"

#include <QHeaderView>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "views/ui/EstimateGridModel.h"
#include "views/ui/GridCellPainter.h"

namespace tavrel::views::ui {

void SetUpListGrid(QTableView* grid, const char* name, GridCellPainter* painter) {
  grid->setObjectName(QString::fromLatin1(name));
  QFontMetrics metrics = grid->fontMetrics();
  QHeaderView* header = grid->horizontalHeader();
  header->setDefaultAlignment(Qt::AlignCenter);
  // Two line spacings of the grid's font, so a title can take a second line, plus a small fixed
  // margin.
  header->setFixedHeight(metrics.lineSpacing() * 2 + 6);
  header->setHighlightSections(true);
  grid->verticalHeader()->hide();
  grid->verticalHeader()->setMinimumSectionSize(1);
  // Rows are 1.3 times the font height, e.g. 26 pixels for a 20-pixel font, and are fixed so the
  // user cannot resize them.
  grid->verticalHeader()->setDefaultSectionSize(metrics.height() * 13 / 10);
  grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->setSelectionBehavior(QAbstractItemView::SelectItems);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // A painter made here has the grid as its parent, so it is deleted with the grid.
  grid->setItemDelegate(painter ? painter : new GridCellPainter(grid));
}

void AttachListModel(QTableView* grid, EstimateGridModel* model, const std::vector<GridColumnSpec>& columns) {
  grid->setModel(model);
  // Widths go by position: spec i sizes model column i.
  for (size_t i = 0; i < columns.size(); ++i) grid->setColumnWidth(static_cast<int>(i), ColumnPixels(columns[i].width));
  // The column the user was in: a reread that adds or removes rows resets
  // the grid, which forgets its current cell, and a command that did so
  // should leave the cursor in the same column.
  auto column = std::make_shared<int>(0);
  QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, grid,
                   [grid, model, column](const QModelIndex& current) {
                     if (current.isValid()) *column = current.column();
                     // Only a different row moves the model's handle, so moving to another column
                     // in the same row leaves the model alone.
                     if (current.isValid() && current.row() != model->CurrentRow()) model->MoveTo(current.row());
                     // Repaints the whole viewport so the current-row tint follows the cursor to
                     // its new row.
                     grid->viewport()->update();
                   });
  QObject::connect(model, &EstimateGridModel::CurrentRowChanged, grid, [grid, model, column](int row) {
    // A negative row, or the row the grid already has as current, needs no move; this also stops
    // the round trip when the change started in the grid itself.
    if (row < 0 || row == grid->currentIndex().row()) return;
    // The remembered column is clamped to the model's columns, e.g. 7 becomes 4 in a five-column
    // model.
    grid->setCurrentIndex(model->index(row, std::clamp(*column, 0, model->columnCount() - 1)));
    grid->scrollTo(grid->currentIndex());
  });
}

int ListGridWidth(const std::vector<GridColumnSpec>& columns) {
  int width = 0;
  for (const GridColumnSpec& column : columns) width += ColumnPixels(column.width);
  return width;
}

void LayOutListWindow(QWidget* window, QTableView* grid, const std::vector<QAction*>& commands,
                      const std::vector<GridColumnSpec>& columns, int height) {
  auto* layout = new QVBoxLayout(window);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* toolbar = new QToolBar(window);
  toolbar->setObjectName(QStringLiteral("ToolBar1"));
  toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  for (QAction* command : commands) toolbar->addAction(command);
  layout->addWidget(toolbar);
  layout->addWidget(grid, 1);
  // Room for the frame and a vertical scroll bar beside the columns.
  window->resize(ListGridWidth(columns) + 40, height);
}

}  // namespace tavrel::views::ui
