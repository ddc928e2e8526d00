// ReportSheet: the columns of the sheet are the edges of the table's cells,
// so that a heading spanning the 단가 and 금액 of 재료비 becomes one merged
// cell over the two columns its rows have. Texts outside the table (the
// title, 공사명) become rows of their own across the whole sheet.
#include "reports/ReportSheet.h"

#include <algorithm>
#include <map>

#include "reports/BandEngine.h"

namespace tavrel::reports {

namespace {

// Edges nearer than this (design units) are one: forms are drawn by hand.
constexpr int kSlack = 3;

std::string HeadingSignature(const std::vector<BandCell>& cells) {
  std::string signature;
  for (const BandCell& cell : cells) {
    if (!cell.boxed) continue;
    signature += std::to_string(cell.x) + ':' + std::to_string(cell.y) + ':' + cell.text + '\n';
  }
  return signature;
}

std::vector<int> ColumnEdges(const std::vector<std::vector<BandCell>*>& tables) {
  std::vector<int> edges;
  for (const auto* cells : tables) {
    for (const BandCell& cell : *cells) {
      edges.push_back(cell.x);
      edges.push_back(cell.x + cell.w);
    }
  }
  std::sort(edges.begin(), edges.end());
  std::vector<int> kept;
  for (int edge : edges) {
    if (kept.empty() || edge - kept.back() > kSlack) kept.push_back(edge);
  }
  if (kept.size() < 2) return {0, 1};
  return kept;
}

// The column a cell starting at `x` falls in, and the last one it reaches.
int FirstColumn(const std::vector<int>& edges, int x) {
  int column = 0;
  for (size_t i = 0; i + 1 < edges.size(); ++i) {
    if (edges[i] <= x + kSlack) column = static_cast<int>(i);
  }
  return column;
}

int LastColumn(const std::vector<int>& edges, int first, int right) {
  int column = first;
  for (size_t i = static_cast<size_t>(first) + 1; i + 1 < edges.size(); ++i) {
    if (edges[i] < right - kSlack) column = static_cast<int>(i);
  }
  return column;
}

// The figure's format as the form gives it and the printed text shows it.
void ShapeOfFigure(SpreadsheetCell& cell, const std::string& pattern) {
  cell.thousands =
      cell.text.find(',') != std::string::npos || pattern.find(',') != std::string::npos;
  size_t point = cell.text.find('.');
  if (point == std::string::npos) return;
  size_t end = point + 1;
  while (end < cell.text.size() && cell.text[end] >= '0' && cell.text[end] <= '9') ++end;
  cell.decimals = static_cast<int>(end - point - 1);
}

// The texts outside the table, one row across the sheet for each line.
void AddCaptionRows(const std::vector<BandCell>& cells, int columns, ReportSheet& sheet) {
  std::map<int, std::vector<const BandCell*>> lines;
  for (const BandCell& cell : cells) {
    if (!cell.boxed && !cell.text.empty()) lines[cell.y].push_back(&cell);
  }
  for (auto& [y, line] : lines) {
    std::sort(line.begin(), line.end(),
              [](const BandCell* a, const BandCell* b) { return a->x < b->x; });
    SpreadsheetCell caption;
    caption.last_column = columns - 1;
    caption.last_row = static_cast<int>(sheet.rows.size());
    caption.justify = line.size() == 1 ? line.front()->justify : Justify::kLeft;
    for (const BandCell* cell : line) {
      if (!caption.text.empty()) caption.text += "    ";
      caption.text += cell->text;
      caption.bold = caption.bold || cell->bold;
    }
    sheet.rows.push_back(SpreadsheetRow{SpreadsheetRowKind::kCaption, {std::move(caption)}});
  }
}

// The table's cells of one band, as rows of the sheet: a row for each
// distinct top, a cell reaching down over the rows it covers.
void AddTableRows(const std::vector<BandCell>& cells, SpreadsheetRowKind kind,
                  const std::vector<int>& edges, ReportSheet& sheet) {
  std::vector<int> tops;
  for (const BandCell& cell : cells) {
    if (kind != SpreadsheetRowKind::kHeading || cell.boxed) tops.push_back(cell.y);
  }
  if (tops.empty()) return;
  std::sort(tops.begin(), tops.end());
  tops.erase(std::unique(tops.begin(), tops.end()), tops.end());
  int columns = static_cast<int>(edges.size()) - 1;
  int base = static_cast<int>(sheet.rows.size());
  // Which cell (index into the row's cells) holds each place of the band.
  std::vector<std::vector<std::pair<int, int>>> owner(
      tops.size(), std::vector<std::pair<int, int>>(columns, {-1, -1}));
  sheet.rows.resize(sheet.rows.size() + tops.size(), SpreadsheetRow{kind, {}});
  for (const BandCell& cell : cells) {
    if (kind == SpreadsheetRowKind::kHeading && !cell.boxed) continue;
    int row = static_cast<int>(std::lower_bound(tops.begin(), tops.end(), cell.y) - tops.begin());
    int first = FirstColumn(edges, cell.x);
    auto [held_row, held_cell] = owner[static_cast<size_t>(row)][static_cast<size_t>(first)];
    if (held_row >= 0) {
      // Two items in one place print over each other; the sheet keeps both texts.
      SpreadsheetCell& held =
          sheet.rows[static_cast<size_t>(held_row)].cells[static_cast<size_t>(held_cell)];
      if (!cell.text.empty()) {
        held.text += held.text.empty() ? cell.text : " " + cell.text;
        held.number = held.text == cell.text ? cell.number : std::nullopt;
      }
      continue;
    }
    SpreadsheetCell placed;
    placed.column = first;
    placed.last_column = LastColumn(edges, first, cell.x + cell.w);
    int last_row = row;
    while (last_row + 1 < static_cast<int>(tops.size()) &&
           tops[static_cast<size_t>(last_row) + 1] < cell.y + cell.h - kSlack) {
      ++last_row;
    }
    // A cell never covers a place another cell took.
    for (int r = row; r <= last_row; ++r) {
      for (int c = first; c <= placed.last_column; ++c) {
        if (owner[static_cast<size_t>(r)][static_cast<size_t>(c)].first < 0) continue;
        if (r == row) {
          placed.last_column = c - 1;
        } else {
          last_row = r - 1;
        }
        break;
      }
    }
    placed.last_row = base + last_row;
    placed.text = cell.text;
    placed.number = cell.number;
    placed.boxed = cell.boxed;
    placed.bold = cell.bold;
    placed.justify = cell.justify;
    if (placed.number) ShapeOfFigure(placed, cell.pattern);
    auto& row_cells = sheet.rows[static_cast<size_t>(base + row)].cells;
    for (int r = row; r <= last_row; ++r) {
      for (int c = first; c <= placed.last_column; ++c) {
        owner[static_cast<size_t>(r)][static_cast<size_t>(c)] = {
            base + row, static_cast<int>(row_cells.size())};
      }
    }
    row_cells.push_back(std::move(placed));
  }
  for (size_t r = 0; r < tops.size(); ++r) {
    auto& row_cells = sheet.rows[static_cast<size_t>(base) + r].cells;
    std::sort(
        row_cells.begin(), row_cells.end(),
        [](const SpreadsheetCell& a, const SpreadsheetCell& b) { return a.column < b.column; });
  }
}

}  // namespace

void ReportSheetBuilder::BandPrinted(Band band, std::vector<BandCell> cells) {
  if (band != Band::kMt) {
    bands_.push_back(SeenBand{Kind::kBody, std::move(cells)});
    return;
  }
  // Every page repeats its title; the sheet shows it once, and again only
  // where another form's headings follow (the bill after its summary sheets).
  std::string headings = HeadingSignature(cells);
  if (!bands_.empty() && headings == last_headings_) return;
  bool first = std::none_of(bands_.begin(), bands_.end(),
                            [](const SeenBand& seen) { return seen.kind == Kind::kTitle; });
  last_headings_ = std::move(headings);
  bands_.push_back(SeenBand{first ? Kind::kTitle : Kind::kHeadings, std::move(cells)});
}

ReportSheet ReportSheetBuilder::Build() const {
  std::vector<std::vector<BandCell>> tables;
  for (const SeenBand& seen : bands_) {
    std::vector<BandCell> table;
    for (const BandCell& cell : seen.cells) {
      if (cell.boxed || seen.kind == Kind::kBody) table.push_back(cell);
    }
    tables.push_back(std::move(table));
  }
  std::vector<std::vector<BandCell>*> all;
  for (auto& table : tables) all.push_back(&table);
  std::vector<int> edges = ColumnEdges(all);

  ReportSheet sheet;
  for (size_t i = 1; i < edges.size(); ++i) sheet.widths.push_back(edges[i] - edges[i - 1]);
  int columns = static_cast<int>(sheet.widths.size());
  for (size_t i = 0; i < bands_.size(); ++i) {
    const SeenBand& seen = bands_[i];
    if (seen.kind != Kind::kBody) AddCaptionRows(seen.cells, columns, sheet);
    AddTableRows(
        tables[i],
        seen.kind == Kind::kBody ? SpreadsheetRowKind::kBody : SpreadsheetRowKind::kHeading, edges,
        sheet);
    if (seen.kind == Kind::kTitle) sheet.frozen_rows = static_cast<int>(sheet.rows.size());
  }
  return sheet;
}

}  // namespace tavrel::reports
