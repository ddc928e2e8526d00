// WindowLayout: what the windows keep of themselves in TavFormSet.ini — panel
// positions and grid column layouts — and the rules their lists and grids
// follow, without any window.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/IniFile.h"

namespace tavrel::data {

struct PanelGeometry {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
};

// Under `section`, key `panel`: "left top width height". Loading an empty or
// missing value returns false and leaves `geometry` as it was.
bool LoadPanelGeometry(const IniFile& ini, std::string_view section, std::string_view panel,
                       PanelGeometry& geometry);
void SavePanelGeometry(IniFile& ini, std::string_view section, std::string_view panel,
                       const PanelGeometry& geometry);

// A grid column as the user left it: which field, how wide (in characters),
// under which title.
struct GridColumn {
  std::string field;
  int width = 0;
  std::string title;
};

// The columns of grid `grid` of window `window`, kept in section
// window + "_" + grid + "_Size", items separated by ";;". Empty when nothing
// was kept.
std::vector<GridColumn> LoadGridLayout(const IniFile& ini, std::string_view window, std::string_view grid);
void SaveGridLayout(IniFile& ini, std::string_view window, std::string_view grid,
                    const std::vector<GridColumn>& columns);

// The order of two list captions, compared without regard to ASCII case:
// negative, zero or positive, turned round when not ascending.
int CompareListCaptions(std::string_view a, std::string_view b, bool ascending);

// The status-bar text of a record count: " 자료건수:" + count + "건" (code
// page 949).
std::string RecordCountText(uint32_t visible_records);

enum class CellAlignment { kLeft, kRight, kCenter };

// What a grid cell `width_pixels` wide shows of `text`: about one byte per
// 6.25 pixels, cut without splitting a character — the first bytes for left
// and centred cells, the last ones for right-aligned cells.
std::string GridCellText(std::string_view text, int width_pixels, CellAlignment alignment);

}  // namespace tavrel::data
