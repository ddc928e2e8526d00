// Tests of the band engine through a report frame and a page recorder:
// where bands and items land, page breaks, fills, skipped items, page
// numbers, line weights, attached items, joined rows and field texts.
#include "reports/BandEngine.h"

#include <gtest/gtest.h>

#include "FormFixture.h"
#include "support/DbfBuilder.h"
#include "xbase/Cp949.h"

namespace tavrel::reports {
namespace {

using Lines = std::vector<RecordedLine>;

// Writes the given columns into the family's main record, which holds the paper and band settings
// the engine reads.
void Set(FormFamily& family, const std::map<std::string, std::string>& values) {
  for (const auto& [column, value] : values) family.main[column] = value;
}

class BandEngineTest : public FormFixture {
 protected:
  // A report that prints the title, then `rows` main rows, then fills.
  ScriptedReport Rows(int rows, bool fill = true) {
    // The lambda copies rows and fill; it prints the first title and the main rows, then fills the
    // rest of the page with empty detail rows unless fill is false.
    ScriptedReport report;
    report.body = [rows, fill](ReportFrame& frame) {
      TAVREL_RETURN_IF_ERROR(frame.PrintFirstTitle());
      for (int i = 0; i < rows; ++i) TAVREL_RETURN_IF_ERROR(frame.engine().PrintMainRow(true));
      return fill ? frame.engine().FillPage(Band::kDm, false) : Status::Ok();
    };
    return report;
  }

  size_t Pages() const { return recorder_.pages().size(); }
  // The recorded lines of one page, in the order they were drawn.
  const Lines& LinesOf(size_t page) const { return recorder_.pages()[page].lines; }
};

TEST_F(BandEngineTest, BandsStackBelowTheTitleFromTheMargins) {
  FormFamily family;
  Set(family, {{"PAPERTOPMA", "40"}, {"PAPERLEFTM", "30"}, {"MTITLEHEIG", "100"}});
  family.items = {
      {.area = "MT", .caption = "제목", .x = 10, .y = 10, .h = 20, .w = 200},
      {.area = "ST", .caption = "부제", .x = 0, .y = 0, .h = 30, .w = 100},
      {.caption = "행", .x = 50, .y = 0, .h = 40, .w = 100, .align = "R", .text_height = 16},
  };
  ScriptedReport report;
  report.body = [](ReportFrame& frame) {
    TAVREL_RETURN_IF_ERROR(frame.PrintFirstTitle());
    TAVREL_RETURN_IF_ERROR(frame.engine().PrintBand(Band::kSt));
    TAVREL_RETURN_IF_ERROR(frame.engine().PrintMainRow(false));
    return frame.engine().PrintMainRow(false);
  };
  ASSERT_TRUE(Print(family, report));
  ASSERT_EQ(Texts(), (std::vector<std::string>{"제목", "부제", "행", "행"}));
  const RecordedPage& page = recorder_.pages()[0];
  // Baseline: ((Y + top + (H + 72·t/96) / 2) / 2) + 1 points; left edge (X + L) / 2.
  EXPECT_DOUBLE_EQ(page.texts[0].baseline, (10 + 40 + 10) / 2.0 + 1);
  // The left edge is (X + L) / 2 = (10 + 30) / 2 = 20 points, and the width is W / 2 = 200 / 2 =
  // 100, so design units are half points.
  EXPECT_DOUBLE_EQ(page.texts[0].tab.left, 20);
  EXPECT_DOUBLE_EQ(page.texts[0].tab.width, 100);
  EXPECT_EQ(page.texts[0].tab.margin, 2);
  // The ST band starts below the 100-unit title: (40 + 100 + 30 / 2) / 2 + 1 = 78.5.
  EXPECT_DOUBLE_EQ(page.texts[1].baseline, (40 + 100 + 15) / 2.0 + 1);
  // The row starts at 40 + 100 + 30 = 170, and text height 16 adds 72 · 16 / 96 = 12 to H 40,
  // giving (170 + 26) / 2 + 1 = 99.
  EXPECT_DOUBLE_EQ(page.texts[2].baseline, (40 + 100 + 30 + (40 + 12) / 2.0) / 2.0 + 1);
  // The second main row is one row height further down: 40 units, or 20 points.
  EXPECT_DOUBLE_EQ(page.texts[3].baseline, page.texts[2].baseline + 20);
  EXPECT_EQ(page.texts[2].tab.justify, Justify::kRight);
  // The right-aligned row starts at (50 + 30) / 2 = 40 points from the left.
  EXPECT_DOUBLE_EQ(page.texts[2].tab.left, 40);
  // The row item sets no face or size and prints in 굴림체 at size 10, whatever its text height.
  EXPECT_EQ(recorder_.fonts()[page.texts[2].font].size, 10);
  EXPECT_EQ(Cp949ToUtf8(recorder_.fonts()[page.texts[2].font].face), "굴림체");
}

TEST_F(BandEngineTest, RowsBreakToANewPageBeforeTheFooterWouldNotFit) {
  FormFamily family;
  // Page 100 pt = 200 design units: title 40, footer 20, rows 40.
  Set(family, {{"PAPERHEIGH", "100"}, {"MTITLEHEIG", "40"}, {"DETAILHEIG", "40"}, {"FOOTERHEIG", "20"}});
  family.items = {{.area = "MT", .caption = "제목", .h = 40},
                  {.caption = "행", .h = 40},
                  {.area = "FO", .caption = "꼬리", .h = 20}};
  // Of the 200 units, the title and footer take 60, which leaves 140: three 40-unit rows fit and a
  // fourth would push the footer off, so seven rows split 3, 3 and 1.
  ScriptedReport report = Rows(7, false);
  ASSERT_TRUE(Print(family, report));
  ASSERT_EQ(Pages(), 3u);
  EXPECT_EQ(Texts(0), (std::vector<std::string>{"제목", "행", "행", "행", "꼬리"}));
  EXPECT_EQ(Texts(1), (std::vector<std::string>{"제목", "행", "행", "행", "꼬리"}));
  EXPECT_EQ(Texts(2), (std::vector<std::string>{"제목", "행", "꼬리"}));
  // Without a fill the footer follows the last band directly.
  EXPECT_DOUBLE_EQ(recorder_.pages()[2].texts[2].baseline, (40 + 40 + 10) / 2.0 + 1);
  // On a full page the footer follows three rows: (40 + 120 + 10) / 2 + 1 = 86.
  EXPECT_DOUBLE_EQ(recorder_.pages()[0].texts[4].baseline, (40 + 120 + 10) / 2.0 + 1);
}

// FORMLASTLI Y turns on the fill; after one real row the 140 free units take two empty rows, and
// each row repeats the E1 item attached through the row's etc_no 1.
TEST_F(BandEngineTest, AFillAddsEmptyRowsWithTheirBoxesAndAttachedItems) {
  FormFamily family;
  Set(family, {{"PAPERHEIGH", "100"}, {"MTITLEHEIG", "40"}, {"DETAILHEIG", "40"},
               {"FOOTERHEIG", "20"}, {"FORMLASTLI", "Y"}});
  family.items = {{.area = "MT", .caption = "제목", .h = 40},
                  {.caption = "행", .h = 40, .line = "LR", .etc_no = "1"},
                  {.area = "E1", .caption = "붙", .x = 300, .y = 500, .h = 5, .w = 50, .line = "   B"}};
  ScriptedReport report = Rows(1);
  ASSERT_TRUE(Print(family, report));
  ASSERT_EQ(Pages(), 1u);
  // One real row and two empty ones; every row shows the attached caption.
  EXPECT_EQ(Texts(), (std::vector<std::string>{"제목", "행", "붙", "붙", "붙"}));
  const Lines& lines = LinesOf(0);
  ASSERT_EQ(lines.size(), 9u);  // left, right and the attached bottom edge, three rows
  // The attached item takes the row's Y and H: its bottom edge is the row's.
  EXPECT_DOUBLE_EQ(lines[2].y1, (40 + 40) / 2.0);
  // The attached item keeps its own X: 300 / 2 = 150.
  EXPECT_DOUBLE_EQ(lines[2].x1, 150);
  // This is the third row's bottom: (40 + 120) / 2 = 80.
  EXPECT_DOUBLE_EQ(lines[8].y1, (40 + 120) / 2.0);

  family.main["FORMLASTLI"] = "N";  // no fill
  ScriptedReport unfilled = Rows(1);
  ASSERT_TRUE(Print(family, unfilled));
  // Without the fill, only the real row's three lines remain.
  EXPECT_EQ(LinesOf(0).size(), 3u);
}

// Rows of height 0 on a very tall page would never fill it; the fill must stop and leave a single
// page.
TEST_F(BandEngineTest, AFillOfRowsWithoutHeightEnds) {
  FormFamily family;
  Set(family, {{"FORMLASTLI", "Y"}, {"PAPERHEIGH", "9999"}});
  family.items = {{.caption = "행", .h = 0, .line = "L"}};
  ScriptedReport report = Rows(1);
  ASSERT_TRUE(Print(family, report));
  EXPECT_EQ(Pages(), 1u);
}

// Field 1 is empty and marked prt_pass Y, so it is skipped on both rows; each row then takes the
// 20 units of the printed item rather than 60, and only that item's four edges are drawn per row.
TEST_F(BandEngineTest, SkippedItemsDrawNoBoxAndTakeNoHeight) {
  FormFamily family;
  family.fields = {{1, "G-EMPTY"}, {2, "G-FULL"}};
  family.items = {{.type = "F", .y = 0, .h = 20, .line = "LRTB", .field = 2},
                  {.type = "F", .y = 0, .h = 60, .line = "LRTB", .field = 1, .prt_pass = "Y"}};
  ScriptedReport report = Rows(2, false);
  report.texts = {{"G-EMPTY", ""}, {"G-FULL", "값"}};
  ASSERT_TRUE(Print(family, report));
  EXPECT_EQ(Texts(), (std::vector<std::string>{"값", "값"}));
  const Lines& lines = LinesOf(0);
  ASSERT_EQ(lines.size(), 8u);  // the skipped item's box is never drawn
  EXPECT_DOUBLE_EQ(lines[4].y1, 10);  // the second row starts 20 below the first
}

// Field 1, of type P, prints the page number plus page_offset right-aligned in four places, so 1 +
// 10 gives "  11"; the item with an empty area ends the item list, so neither "안 보임" prints.
TEST_F(BandEngineTest, PageNumbersLineWeightsAndTheEndOfTheItems) {
  FormFamily family;
  family.fields = {{1, "", "", "P"}};
  family.items = {{.type = "F", .line = "L", .field = 1},
                  {.caption = "끝", .line = "  T"},
                  {.area = "", .caption = "안 보임"},
                  {.caption = "안 보임"}};
  for (int offset : {0, 10}) {
    // before_run changes the loader before the report starts; a line_weight of 2 draws each edge
    // three times.
    before_run = [offset](ReportFrame& frame) {
      frame.loader().page_offset = offset;
      frame.loader().line_weight = 2;
    };
    ScriptedReport report = Rows(1, false);
    ASSERT_TRUE(Print(family, report));
    EXPECT_EQ(Texts(), (std::vector<std::string>{offset ? "  11" : "   1", "끝"}));
  }
  // Each edge three times, a tenth of a point apart.
  const Lines& lines = LinesOf(0);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_DOUBLE_EQ(lines[1].x1 - lines[0].x1, 0.1);
  EXPECT_DOUBLE_EQ(lines[2].x1 - lines[0].x1, 0.2);
  EXPECT_DOUBLE_EQ(lines[5].y1 - lines[3].y1, 0.2);
}

TEST_F(BandEngineTest, FieldTextsAreCutAndFormatted) {
  // One category row in EKOG10 whose CST 0.5 and LABOR 1,234,567.5 are formatted below.
  xbase::Table& categories = module_.Main("EKOG10");
  ASSERT_TRUE(categories.Insert().ok());
  ASSERT_TRUE(categories.SetText("CODE", "01").ok());
  ASSERT_TRUE(categories.SetText("NAME", Utf8ToCp949("가나다")).ok());
  ASSERT_TRUE(categories.SetFloat("CST", 0.5).ok());
  ASSERT_TRUE(categories.SetFloat("LABOR", 1234567.5).ok());
  ASSERT_TRUE(categories.Post().ok());
  FormFamily family;
  family.fields = {{1, "NAME", "EKOG10"},       {2, "CST", "EKOG10", "N"}, {3, "LABOR", "EKOG10", "N"},
                   {4, "G-AMOUNT", "", "N"},    {5, "G-TEXT"},             {6, "NAME", "EKOG10", "C", "", "X"},
                   {7, "NAME", "NOTHERE"}};
  // PRNCHARNO holds a one-based byte start and a byte count, three digits each; a cut that would
  // split a two-byte CP949 character drops the partial end or moves the start back, and for
  // "AB공사명" the value 003004 takes bytes 3 to 6, 공사.
  family.items = {
      {.type = "F", .caption = "", .field = 1, .prncharno = "001003"},  // three bytes would split 나
      {.type = "F", .caption = "", .field = 1, .prncharno = "002004"},  // a start inside 가 moves back
      {.type = "F", .caption = "", .field = 1},                         // no PRNCHARNO: the whole text
      {.type = "F", .caption = "#.#", .field = 2},
      {.type = "F", .caption = "#,##0", .field = 3},
      {.type = "F", .caption = "#,##0.00", .field = 4},
      {.type = "F", .caption = "", .field = 5, .prncharno = "003004"},
      {.type = "F", .field = 6},  // a lookup field prints nothing
      {.type = "F", .field = 7},  // a table the report does not supply
  };
  ScriptedReport report = Rows(1, false);
  report.tables = {{"EKOG10", &categories}};
  report.amounts = {{"G-AMOUNT", 98765.432}};
  report.texts = {{"G-TEXT", "AB공사명"}};
  ASSERT_TRUE(Print(family, report));
  // 0.5 under #.# prints 0.5, 1,234,567.5 under #,##0 rounds to 1,234,568, and 98,765.432 under
  // #,##0.00 gives 98,765.43; fields 6 and 7 add no text.
  EXPECT_EQ(Texts(), (std::vector<std::string>{"가", "가나", "가나다", "0.5", "1,234,568", "98,765.43", "공사"}));
}

// Items whose fields are marked J form the joined row and print only through PrintJoinedRow, so
// the main row prints 머리 alone.
TEST_F(BandEngineTest, JoinedRowsStartBelowTheMainRowAndStack) {
  FormFamily family;
  family.fields = {{1, "G-ITEM", "", "C", "J"}};
  family.items = {{.caption = "머리", .y = 0, .h = 40, .line = "   B"},
                  {.type = "F", .y = 40, .h = 20, .line = "   B", .field = 1},
                  {.area = "SH", .caption = "소계", .h = 20}};
  ScriptedReport report;
  report.texts = {{"G-ITEM", "항목"}};
  report.body = [](ReportFrame& frame) {
    BandEngine& engine = frame.engine();
    TAVREL_RETURN_IF_ERROR(frame.PrintFirstTitle());
    TAVREL_RETURN_IF_ERROR(engine.PrintMainRow(false));
    engine.layout().continuation = false;
    for (int i = 0; i < 3; ++i) {
      TAVREL_RETURN_IF_ERROR(engine.PrintJoinedRow());
      // After each TakeJoinedHeight the next joined row prints directly below the one just
      // printed.
      engine.TakeJoinedHeight();
    }
    return engine.PrintBand(Band::kSh);
  };
  ASSERT_TRUE(Print(family, report));
  EXPECT_EQ(Texts(), (std::vector<std::string>{"머리", "항목", "항목", "항목", "소계"}));
  const Lines& lines = LinesOf(0);
  ASSERT_EQ(lines.size(), 4u);
  // The first joined row at its designed place, the others directly below.
  EXPECT_DOUBLE_EQ(lines[0].y1, 20);
  EXPECT_DOUBLE_EQ(lines[1].y1, 30);
  EXPECT_DOUBLE_EQ(lines[2].y1, 40);
  EXPECT_DOUBLE_EQ(lines[3].y1, 50);
  // The SH band begins after the 40-unit main row and three joined rows of 20, at 100, so its
  // baseline is (100 + 20 / 2) / 2 + 1 = 56.
  EXPECT_DOUBLE_EQ(recorder_.pages()[0].texts[4].baseline, (100 + 10) / 2.0 + 1);
}

// Variable A reads G-AMOUNT; T adds A into itself through val_add and prints only in the SH band,
// while H prints A / 2 in each row; each SH print shows the sum since the last one, 1,000 + 2,500
// = 3,500 and then 333 alone.
TEST_F(BandEngineTest, VariablesPrintTheirValuesAndSubtotalsStartAgain) {
  FormFamily family;
  family.fields = {{1, "G-AMOUNT", "", "N"}};
  family.variables = {{1, "A"}};
  family.items = {{.type = "F", .caption = "#,##0", .field = 1},
                  {.area = "SH", .type = "V", .caption = "#,##0", .val_name = "T", .cal = "A", .val_add = "A"},
                  {.type = "V", .caption = "0.0", .val_name = "H", .cal = "A/2", .round_cut = "R", .round_cut_no = "2"}};
  // The SH item comes second in table order but prints in its own band.
  ScriptedReport report;
  report.body = [&](ReportFrame& frame) {
    BandEngine& engine = frame.engine();
    TAVREL_RETURN_IF_ERROR(frame.PrintFirstTitle());
    for (double value : {1000.0, 2500.0, 333.0}) {
      // The body captures report by reference, so each row reads the amount set just before it.
      report.amounts["G-AMOUNT"] = value;
      TAVREL_RETURN_IF_ERROR(engine.PrintMainRow(true));
      if (value == 2500.0) TAVREL_RETURN_IF_ERROR(engine.PrintBand(Band::kSh));
    }
    return engine.PrintBand(Band::kSh);
  };
  ASSERT_TRUE(Print(family, report));
  // H uses the format 0.0, so 2,500 / 2 prints as 1250.0 without grouping.
  EXPECT_EQ(Texts(), (std::vector<std::string>{"1,000", "500.0", "2,500", "1250.0", "3,500", "333", "166.5", "333"}));
}

TEST_F(BandEngineTest, HostileItemTablesPrintWithoutHarm) {
  // An item table written elsewhere: junk and control bytes in the packed
  // columns, expressions of a thousand characters, variables that name
  // themselves or each other.
  FormFamily family;
  family.items = {{.caption = "x"}};
  // Writes the family with one plain item, then replaces its item table ETEST_S1.DBF with the
  // hostile one built below.
  family.Write(program_.path());
  testing::DbfBuilder table;
  table.fields = {{"AREA", 'C', 2}, {"TYPE", 'C', 1}, {"CAPTION", 'C', 20}, {"BSIZE", 'C', 16},
                  {"ITEMFONT", 'C', 41}, {"PRNCHARNO", 'C', 6}, {"VALNAME", 'C', 2}, {"CAL", 'C', 232, 3},
                  {"LINE", 'C', 4}, {"ETCNO", 'C', 1}, {"VALADD", 'C', 1}};
  // The explicit length of 8 keeps the leading NUL byte in the string.
  std::string junk("\x00\xff\x81 -9x\x01", 8);
  std::string long_cal(1000, '(');
  // A names itself through A+1, and D and E name each other; B holds a thousand open parentheses
  // and C a thousand nines; the E1 row has negative box values and a bare lead byte as its
  // caption.
  table.Add({"DE", "V", "#,##0", junk + junk, junk + junk + junk + junk + junk, junk, "A", "A+1", "LRTB", "1"});
  table.Add({"DE", "V", "#,##0", "0000000000400100", "", "", "B", long_cal, "LRTB", "2"});
  table.Add({"DE", "V", "0", "0010001000400100", std::string(41, '\xb0'), "999999", "C", std::string(1000, '9'), "", "x"});
  table.Add({"DE", "V", "0", "0020002000400100", "", "", "D", "E*2", "", "", "A"});
  table.Add({"DE", "V", "0", "0030003000400100", "", "", "E", "D/2", "", "", "A"});
  table.Add({"E1", "T", "\x81", "-1-1-1-1-1-1-1-1", "", "", "", "", "LRTB"});
  testing::WriteFile(FormDirectory(program_.path()) / "ETEST_S1.DBF", table.Build());
  ScriptedReport report = Rows(5);
  FormFamily keep_items;
  // write_items false keeps the hostile item table in place when this family is written for
  // printing.
  keep_items.write_items = false;
  ASSERT_TRUE(Print(keep_items, report)) << (interaction_.Texts().empty() ? "" : interaction_.Texts()[0]);
  EXPECT_EQ(Pages(), 1u);
  // Every value prints either as 0 or as empty text.
  for (const std::string& text : Texts()) EXPECT_TRUE(text == "0" || text.empty()) << text;
}

TEST_F(BandEngineTest, JunkColumnsStillPrint) {
  FormFamily family;
  // The item is 9,999 units high and wide, with an empty face and a font height of 0.
  family.items = {{.caption = "가", .h = 9999, .w = 9999, .face = "", .font_height = 0}};
  ScriptedReport report = Rows(3, false);
  ASSERT_TRUE(Print(family, report));
  // A band taller than the page prints, each on a page of its own.
  EXPECT_EQ(Pages(), 3u);
}

}  // namespace
}  // namespace tavrel::reports
