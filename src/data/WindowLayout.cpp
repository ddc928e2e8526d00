// WindowLayout: values are parsed leniently; a damaged setting falls back to
// what the window would do without it.
#include "data/WindowLayout.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "data/Interaction.h"
#include "data/TextRules.h"

namespace tavrel::data {

bool LoadPanelGeometry(const IniFile& ini, std::string_view section, std::string_view panel,
                       PanelGeometry& geometry) {
  std::string value = ini.Read(section, panel);
  // Empty or all-blank text returns false and leaves `geometry` untouched.
  if (value.find_first_not_of(' ') == std::string::npos) return false;
  std::istringstream words(value);
  PanelGeometry read;
  // Once a number fails to read, it and the numbers after it are 0, yet the result is still stored
  // and true. The height comes from atoi on the rest of the line, so "250abc" gives 250.
  words >> read.left >> read.top >> read.width;
  std::string rest;
  std::getline(words, rest);
  read.height = std::atoi(rest.c_str());
  geometry = read;
  return true;
}

void SavePanelGeometry(IniFile& ini, std::string_view section, std::string_view panel,
                       const PanelGeometry& geometry) {
  // Space-separated, so LoadPanelGeometry reads it back field by field.
  ini.Write(section, panel,
            std::to_string(geometry.left) + " " + std::to_string(geometry.top) + " " +
                std::to_string(geometry.width) + " " + std::to_string(geometry.height));
}

namespace {

std::string GridSection(std::string_view window, std::string_view grid) {
  // Window "Main" and grid "Items" give the section "Main_Items_Size".
  return std::string(window) + "_" + std::string(grid) + "_Size";
}

}  // namespace

std::vector<GridColumn> LoadGridLayout(const IniFile& ini, std::string_view window, std::string_view grid) {
  std::string value = ini.Read(GridSection(window, grid), "Columns");
  std::vector<GridColumn> columns;
  size_t start = 0;
  while (start < value.size()) {
    size_t end = value.find(";;", start);
    if (end == std::string::npos) end = value.size();
    std::string item = value.substr(start, end - start);
    // An item needs two tabs to count: the field comes before the first, the width between them
    // (atoi, 0 if not a number) and the title after the second, including any later tab; items
    // with fewer tabs are skipped.
    size_t first = item.find('\t');
    size_t second = first == std::string::npos ? std::string::npos : item.find('\t', first + 1);
    if (first != std::string::npos && second != std::string::npos) {
      columns.push_back({item.substr(0, first), std::atoi(item.substr(first + 1, second - first - 1).c_str()),
                         item.substr(second + 1)});
    }
    // Skips the two separator bytes; after the last item, start passes the end and the loop stops.
    start = end + 2;
  }
  return columns;
}

void SaveGridLayout(IniFile& ini, std::string_view window, std::string_view grid,
                    const std::vector<GridColumn>& columns) {
  std::string value;
  for (const GridColumn& column : columns) {
    // The separator goes only between items, never at the end; a field holding a tab, or a field
    // or title holding ";;", would not read back the same.
    if (!value.empty()) value += ";;";
    value += column.field + "\t" + std::to_string(column.width) + "\t" + column.title;
  }
  ini.Write(GridSection(window, grid), "Columns", value);
}

int CompareListCaptions(std::string_view a, std::string_view b, bool ascending) {
  // Only ASCII a–z are folded. Bytes compare unsigned, so code page 949 lead bytes (0x81 and up)
  // sort after all ASCII; "abc" against "ABD" gives −1, or 1 when descending.
  auto fold = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; };
  size_t n = std::min(a.size(), b.size());
  int order = 0;
  for (size_t i = 0; i < n && order == 0; ++i) {
    unsigned char x = static_cast<unsigned char>(fold(a[i]));
    unsigned char y = static_cast<unsigned char>(fold(b[i]));
    order = x < y ? -1 : x > y ? 1 : 0;
  }
  // When the captions are equal over the shorter length, the shorter one comes first.
  if (order == 0) order = a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
  return ascending ? order : -order;
}

std::string RecordCountText(uint32_t visible_records) {
  return Cp949Text(" 자료건수:") + std::to_string(visible_records) + Cp949Text("건");
}

std::string GridCellText(std::string_view text, int width_pixels, CellAlignment alignment) {
  // A width of 100 pixels gives 16 bytes; 3 pixels or fewer give n = 0 and an empty cell.
  int n = static_cast<int>(std::lround(width_pixels / 6.25));
  if (n <= 0) return {};
  int length = static_cast<int>(text.size());
  // Right-aligned text longer than n starts at byte length + 1 − n. When that start splits a
  // character, SafeCopy steps back one byte, so n + 1 bytes can come back. Centred cells take the
  // left-aligned path.
  if (alignment == CellAlignment::kRight && length > n) return SafeCopy(text, length + 1 - n, n);
  return SafeCopy(text, 1, n);
}

}  // namespace tavrel::data
