// Tests of the report's sheet as the spreadsheet gets it: columns along the
// table's edges, merged headings, captions across the sheet, headings once
// (again only where other headings follow), and no two cells in one place.
#include "reports/ReportSheet.h"

#include <gtest/gtest.h>

#include "reports/BandEngine.h"

namespace tavrel::reports {
namespace {

BandCell Cell(int x, int y, int w, int h, std::string text, bool boxed = true) {
  BandCell cell;
  cell.x = x;
  cell.y = y;
  cell.w = w;
  cell.h = h;
  cell.text = std::move(text);
  cell.boxed = boxed;
  return cell;
}

BandCell Figure(int x, int w, std::string text, double number, std::string pattern = "#,##0") {
  BandCell cell = Cell(x, 0, w, 36, std::move(text));
  cell.number = number;
  cell.pattern = std::move(pattern);
  return cell;
}

// A page title: the title and project lines outside the table, then two
// heading rows: 품명 over both, 재료비 over 단가 and 금액.
std::vector<BandCell> Title(const char* heading = "품명") {
  return {Cell(0, 0, 300, 48, "TITLE", false),
          Cell(0, 56, 100, 28, "공사명", false),
          Cell(150, 56, 150, 28, "[ 현장 ]", false),
          Cell(0, 88, 100, 56, heading),
          Cell(100, 88, 200, 28, "재료비"),
          Cell(100, 116, 80, 28, "단가"),
          Cell(180, 116, 120, 28, "금액")};
}

std::vector<std::string> Texts(const SpreadsheetRow& row) {
  std::vector<std::string> texts;
  for (const SpreadsheetCell& cell : row.cells) texts.push_back(cell.text);
  return texts;
}

TEST(ReportSheetTest, HeadingsMergeOverTheColumnsAndRowsTheyCover) {
  ReportSheetBuilder builder;
  builder.BandPrinted(Band::kMt, Title());
  builder.BandPrinted(
      Band::kDm, {Cell(0, 0, 100, 36, "시멘트"), Figure(100, 80, "1,234.5", 1234.5, "#,##0.##"),
                  Figure(180, 120, "12,345", 12345)});
  ReportSheet sheet = builder.Build();
  EXPECT_EQ(sheet.widths, (std::vector<int>{100, 80, 120}));
  ASSERT_EQ(sheet.rows.size(), 5u);
  EXPECT_EQ(sheet.frozen_rows, 4);
  // The two lines outside the table, each across the sheet.
  EXPECT_EQ(sheet.rows[0].kind, SpreadsheetRowKind::kCaption);
  EXPECT_EQ(Texts(sheet.rows[1]), std::vector<std::string>{"공사명    [ 현장 ]"});
  EXPECT_EQ(sheet.rows[1].cells[0].last_column, 2);
  // 품명 reaches down over the second heading row, 재료비 across two columns.
  const SpreadsheetRow& heading = sheet.rows[2];
  EXPECT_EQ(Texts(heading), (std::vector<std::string>{"품명", "재료비"}));
  EXPECT_EQ(heading.cells[0].last_row, 3);
  EXPECT_EQ(heading.cells[1].column, 1);
  EXPECT_EQ(heading.cells[1].last_column, 2);
  EXPECT_EQ(Texts(sheet.rows[3]), (std::vector<std::string>{"단가", "금액"}));
  // A figure keeps its number, the decimals it printed with and its grouping.
  const SpreadsheetRow& body = sheet.rows[4];
  ASSERT_EQ(body.cells.size(), 3u);
  EXPECT_FALSE(body.cells[0].number);
  EXPECT_EQ(body.cells[1].number, 1234.5);
  EXPECT_EQ(body.cells[1].decimals, 1);
  EXPECT_TRUE(body.cells[1].thousands);
  EXPECT_EQ(body.cells[2].decimals, 0);
}

TEST(ReportSheetTest, TheTitleRepeatsOnlyWhereOtherHeadingsFollow) {
  ReportSheetBuilder builder;
  for (const char* heading : {"공종명", "공종명", "품명", "품명", "공종명"}) {
    builder.BandPrinted(Band::kMt, Title(heading));
    builder.BandPrinted(Band::kDm, {Cell(0, 0, 100, 36, "row")});
  }
  ReportSheet sheet = builder.Build();
  std::vector<std::string> headings;
  int bodies = 0;
  for (const SpreadsheetRow& row : sheet.rows) {
    if (row.kind == SpreadsheetRowKind::kHeading && row.cells.front().column == 0)
      headings.push_back(row.cells[0].text);
    bodies += row.kind == SpreadsheetRowKind::kBody;
  }
  EXPECT_EQ(headings, (std::vector<std::string>{"공종명", "품명", "공종명"}));
  EXPECT_EQ(bodies, 5);
  EXPECT_EQ(sheet.frozen_rows, 4);
}

// Items printed over each other (an attached text on its host, a form drawn
// with overlapping boxes) never make overlapping cells, which a spreadsheet
// refuses: the second text joins the first, a wider box stops short.
TEST(ReportSheetTest, CellsNeverOverlap) {
  ReportSheetBuilder builder;
  builder.BandPrinted(Band::kDm, {Cell(0, 0, 100, 36, "A"), Cell(0, 0, 100, 36, "B"),
                                  Cell(100, 0, 80, 36, ""), Cell(180, 0, 120, 36, "C"),
                                  Cell(180, 36, 120, 36, "D"), Cell(100, 36, 200, 36, "wide")});
  ReportSheet sheet = builder.Build();
  ASSERT_EQ(sheet.rows.size(), 2u);
  EXPECT_EQ(Texts(sheet.rows[0]), (std::vector<std::string>{"A B", "", "C"}));
  const SpreadsheetRow& second = sheet.rows[1];
  ASSERT_EQ(second.cells.size(), 2u);
  EXPECT_EQ(second.cells[0].text, "wide");
  EXPECT_EQ(second.cells[0].column, 1);
  EXPECT_EQ(second.cells[0].last_column, 1);  // not over D's column
  EXPECT_EQ(second.cells[1].text, "D");
  for (const SpreadsheetRow& row : sheet.rows) {
    for (size_t i = 1; i < row.cells.size(); ++i)
      EXPECT_GT(row.cells[i].column, row.cells[i - 1].last_column);
  }
}

}  // namespace
}  // namespace tavrel::reports
