/*
 * Describes the default columns of the estimate window's item and analysis grids, and converts
 * between them and a kept layout. Number columns are right-aligned under a group title with a
 * fixed count of decimals. ApplyGridLayout and GridLayoutOf store the group and the title together
 * as "group~title", so a layout written by one is read back by the other. Widths convert at 6.25
 * pixels per character plus 4 pixels.
 */
#include "views/EstimateColumns.h"

#include <algorithm>
#include <cmath>

#include "data/Interaction.h"

namespace tavrel::views {

namespace {

using data::CellAlignment;
using data::Cp949Text;

GridColumnSpec Text(const char* field, int width, const char* title) {
  return {field, width, Cp949Text(title), "", CellAlignment::kLeft, -1};
}

GridColumnSpec Number(const char* field, int width, const char* title, const char* group, int decimals) {
  return {field, width, Cp949Text(title), Cp949Text(group), CellAlignment::kRight, decimals};
}

}  // namespace

std::vector<GridColumnSpec> ItemGridColumns() {
  // QUAN is right-aligned like a number but keeps decimals -1 and no group. Prices and amounts
  // here show no decimals.
  std::vector<GridColumnSpec> columns = {
      Text("NAME", 28, "품       명"),
      Text("STAD", 28, "규       격"),
      Text("UNIT", 6, "단위"),
      {"QUAN", 10, Cp949Text("수 량"), "", CellAlignment::kRight, -1},
      Number("CST", 14, "단  가", "재   료   비", 0),
      Number("CSTAMT", 14, "금  액", "재   료   비", 0),
      Number("LABOR", 14, "단  가", "노   무   비", 0),
      Number("LABAMT", 14, "금  액", "노   무   비", 0),
      Number("EXPEN", 14, "단  가", "경      비", 0),
      Number("EXPAMT", 14, "금  액", "경      비", 0),
      Number("SUMDAN", 14, "단  가", "합      계", 0),
      Number("SUMAMT", 14, "금  액", "합      계", 0),
      Text("REMARK", 8, "비고"),
  };
  return columns;
}

std::vector<GridColumnSpec> AnalysisGridColumns() {
  // Here prices show 2 decimals and amounts show 1.
  std::vector<GridColumnSpec> columns = {
      Text("NAME", 28, "품       명"),
      Text("STAD", 28, "규       격"),
      Text("UNIT", 6, "단위"),
      {"QUAN", 10, Cp949Text("수 량"), "", CellAlignment::kRight, -1},
      Number("CST1", 10, "단  가", "재  료  비", 2),
      Number("DEF_CSTKUM", 10, "금  액", "재  료  비", 1),
      Number("LABOR1", 10, "단  가", "노  무  비", 2),
      Number("DEF_LABORKUM", 10, "금  액", "노  무  비", 1),
      Number("EXPEN1", 10, "단  가", "경      비", 2),
      Number("DEF_EXPENKUM", 10, "금  액", "경      비", 1),
      Number("DEF_HABDAN", 10, "단  가", "합      계", 2),
      Number("DEF_HABKUM", 10, "금  액", "합      계", 1),
      Text("REMARK", 12, "비고"),
  };
  return columns;
}

std::vector<GridColumnSpec> ApplyGridLayout(const std::vector<GridColumnSpec>& defaults,
                                            const std::vector<data::GridColumn>& layout) {
  std::vector<GridColumnSpec> columns;
  for (const data::GridColumn& kept : layout) {
    // The first default column with the kept field is used.
    auto found = std::find_if(defaults.begin(), defaults.end(),
                              [&](const GridColumnSpec& spec) { return spec.field == kept.field; });
    if (found == defaults.end()) continue;
    GridColumnSpec column = *found;
    // A kept width of zero or less leaves the default width.
    if (kept.width > 0) column.width = kept.width;
    size_t tilde = kept.title.find('~');
    // E.g. "G~T" gives group G and title T. A title without "~" clears the group, and an empty
    // title keeps the default title and group.
    if (tilde != std::string::npos) {
      column.group = kept.title.substr(0, tilde);
      column.title = kept.title.substr(tilde + 1);
    } else if (!kept.title.empty()) {
      column.group.clear();
      column.title = kept.title;
    }
    columns.push_back(std::move(column));
  }
  // A layout naming no known field falls back to the defaults.
  return columns.empty() ? defaults : columns;
}

std::vector<data::GridColumn> GridLayoutOf(const std::vector<GridColumnSpec>& columns) {
  std::vector<data::GridColumn> layout;
  for (const GridColumnSpec& column : columns) {
    std::string title = column.group.empty() ? column.title : column.group + "~" + column.title;
    layout.push_back({column.field, column.width, title});
  }
  return layout;
}

// E.g. 10 characters: lround(62.5) is 63, plus 4 gives 67; ColumnCharacters(67) takes
// lround(10.08), which gives 10 again.
int ColumnPixels(int characters) { return static_cast<int>(std::lround(characters * 6.25)) + 4; }

int ColumnCharacters(int pixels) {
  return std::max(1, static_cast<int>(std::lround((pixels - 4) / 6.25)));
}

}  // namespace tavrel::views
