/*
 * Moves a table view's cursor in the order the header shows its columns. The current cell's model
 * column becomes a position among the shown columns, MoveTarget picks the next cell in that space,
 * and the result is mapped back to a model index, so hidden columns are never reached.
 */
#include "views/ui/GridCursor.h"

#include <QHeaderView>
#include <QTableView>
#include <algorithm>
#include <vector>

namespace tavrel::views::ui {

namespace {

// The model columns in the order they are shown, hidden ones left out.
std::vector<int> ShownColumns(const QHeaderView& header) {
  std::vector<int> shown;
  for (int visual = 0; visual < header.count(); ++visual) {
    int logical = header.logicalIndex(visual);
    if (!header.isSectionHidden(logical)) shown.push_back(logical);
  }
  return shown;
}

}  // namespace

void MoveGridCursor(QTableView& grid, const QModelIndex& from, GridMove move) {
  const QAbstractItemModel* model = grid.model();
  // With no model, or an index from another model, the cursor stays where it is.
  if (!model || !from.isValid() || from.model() != model) return;
  std::vector<int> shown = ShownColumns(*grid.horizontalHeader());
  auto at = std::find(shown.begin(), shown.end(), from.column());
  // A hidden column has no shown position, so nothing moves.
  if (at == shown.end()) return;
  // MoveTarget asks by shown position, and this maps the position to a model column before reading
  // the flags; e.g. with shown = {2, 0, 1}, position 0 checks model column 2.
  auto editable = [&](int row, int column) {
    return bool(model->index(row, shown[static_cast<size_t>(column)]).flags() & Qt::ItemIsEditable);
  };
  GridCell start{from.row(), static_cast<int>(at - shown.begin())};
  std::optional<GridCell> target =
      MoveTarget(start, model->rowCount(), static_cast<int>(shown.size()), move, editable);
  QModelIndex to = target ? model->index(target->row, shown[static_cast<size_t>(target->column)]) : from;
  grid.setCurrentIndex(to);
  grid.scrollTo(to);
}

}  // namespace tavrel::views::ui
