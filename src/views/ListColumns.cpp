/*
 * Lists the default columns of the category selection, analysis list and summary grids, built with
 * the same GridColumnSpec as the estimate grids.
 */
#include "views/ListColumns.h"

#include "data/Interaction.h"

namespace tavrel::views {

namespace {

using data::CellAlignment;
using data::Cp949Text;

GridColumnSpec Text(const char* field, int width, const char* title,
                    CellAlignment alignment = CellAlignment::kLeft) {
  // Decimals -1 marks each of these as a text field, whatever its alignment.
  return {field, width, Cp949Text(title), "", alignment, -1};
}

}  // namespace

std::vector<GridColumnSpec> CategorySelectionColumns() {
  // The set count as stored: a whole number or a fraction as typed.
  return {Text("CODE", 12, "공종코드"), Text("NAME", 30, "공   종   명"),
          Text("SU", 10, "수량", CellAlignment::kRight)};
}

std::vector<GridColumnSpec> AnalysisListColumns() {
  return {Text("CODE", 12, "코 드"), Text("NAME", 33, "품     명"), Text("STAD", 33, "규     격"),
          Text("UNIT", 6, "단위")};
}

std::vector<GridColumnSpec> SummaryColumns() {
  // SANKUM is the only number column here and shows no decimals; DEF_CODE is centred.
  return {Text("DEF_CODE", 6, "코드", CellAlignment::kCenter), Text("NAME", 40, "공        종        명"),
          {"SANKUM", 16, Cp949Text("금    액"), "", CellAlignment::kRight, 0}, Text("REMARK", 30, "비         고")};
}

}  // namespace tavrel::views
