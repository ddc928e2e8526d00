// EstimateColumns: the columns of the estimate window's item and analysis
// grids — field, width in characters, titles, alignment and number display —
// and how a kept column layout applies to them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/WindowLayout.h"

namespace tavrel::views {

struct GridColumnSpec {
  std::string field;
  int width = 0;              // characters
  std::string title;          // code page 949
  std::string group;          // title over a group of columns, or empty
  data::CellAlignment alignment = data::CellAlignment::kLeft;
  int decimals = -1;          // -1: a text field; else the number's most decimals
};

// Item grid (bill items of the current category) and analysis grid (lines of
// the current item's analysis), in their default order.
std::vector<GridColumnSpec> ItemGridColumns();
std::vector<GridColumnSpec> AnalysisGridColumns();

// The defaults rearranged by a kept layout: its columns in its order with its
// widths and titles (a group title kept before "~"); fields the defaults lack
// are dropped. An empty or useless layout gives the defaults.
std::vector<GridColumnSpec> ApplyGridLayout(const std::vector<GridColumnSpec>& defaults,
                                            const std::vector<data::GridColumn>& layout);
// The layout that keeps `columns`.
std::vector<data::GridColumn> GridLayoutOf(const std::vector<GridColumnSpec>& columns);

// The pixel width of a column `characters` wide, and back.
int ColumnPixels(int characters);
int ColumnCharacters(int pixels);

}  // namespace tavrel::views
