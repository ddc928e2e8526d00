// ListColumns: the columns of the list windows' grids — the category
// selection, the applied analysis list and the overall summary — with their
// widths in characters, titles and number display.
#pragma once

#include <vector>

#include "views/EstimateColumns.h"

namespace tavrel::views {

// wwDBGridEkog10: CODE, NAME, SU.
std::vector<GridColumnSpec> CategorySelectionColumns();
// wwDBGridEcod30: CODE, NAME, STAD, UNIT.
std::vector<GridColumnSpec> AnalysisListColumns();
// wwDBGridEcodw0: DEF_CODE (the row's code "A" + number), NAME, SANKUM
// ("##,###,###,###"), REMARK.
std::vector<GridColumnSpec> SummaryColumns();

}  // namespace tavrel::views
