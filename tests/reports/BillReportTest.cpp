// Tests of the bill of quantities by category: the order of sheets and
// blocks in a complete print and in partial ones, the summary sheets' rows,
// set counts and division rows, supplied materials, subtotals, blank bills
// and remarks — each page read as the line of texts it prints.
#include "reports/BillReport.h"

#include <gtest/gtest.h>

#include "CategoryFixture.h"
#include "xbase/Cp949.h"

namespace tavrel::reports {
namespace {

namespace fs = std::filesystem;
using Pages = std::vector<std::string>;

class BillReportTest : public CategoryFixture {
 protected:
  Pages PrintBill() {
    FormFamily bill = BillForm();
    FormFamily sheet = SheetForm();
    if (!PrintForms({&bill, &sheet}, report_, [&] { return report_.Open(module_); })) return {"(not printed)"};
    return PageTexts();
  }

  BillReport report_;
};

const char* const kTopSheet = "집계|01  건축|1|0|250|02  토목|2|7|14|관급자재|1|0|30|계|264";
const char* const kSheetOf01 = "집계|01  가설|1|0|250|02  관급|1|0|30|계|250";

TEST_F(BillReportTest, ACompletePrintTakesTheTopSheetThenTheCodesInOrder) {
  SmallBill();
  report_.options.separate = false;
  EXPECT_EQ(PrintBill(), (Pages{kTopSheet, kSheetOf01,
                                "내역|[ 시험공사 ]  [ 건축 ]|01  가설|A|2|100|200|B|1|50|50|합계|250|"
                                "02  관급|C|3|10|30|합계|30|02  토목|D|1|7|7|합계|7"}));
  EXPECT_TRUE(interaction_.shown.empty());
}

TEST_F(BillReportTest, PagePerCategoryStartsEveryBlockWithItsTitle) {
  SmallBill();
  EXPECT_EQ(PrintBill(), (Pages{kTopSheet, kSheetOf01,
                                "내역|[ 시험공사 ]  [ 건축 ]|01  가설|A|2|100|200|B|1|50|50|합계|250",
                                "내역|[ 시험공사 ]  [ 건축 ]|02  관급|C|3|10|30|합계|30",
                                "내역|[ 시험공사 ]|02  토목|D|1|7|7|합계|7"}));
}

TEST_F(BillReportTest, PartialPrintsAndPrintsWithoutSheets) {
  SmallBill();
  report_.options.separate = false;
  struct Case {
    std::set<std::string> chosen;
    bool sheets;
    Pages pages;
  } const cases[] = {
      // A parent's sheet lists only the sub-categories chosen; no top sheet.
      {{"01", "0101"}, true, {"집계|01  가설|1|0|250|계|250", "내역|[ 시험공사 ]  [ 건축 ]|01  가설|A|2|100|200|B|1|50|50|합계|250"}},
      {{"0102", "02"}, true, {"내역|[ 시험공사 ]  [ 건축 ]|02  관급|C|3|10|30|합계|30|02  토목|D|1|7|7|합계|7"}},
      // Without sheets a parent prints nothing at all.
      {{"01", "02"}, false, {"내역|[ 시험공사 ]|02  토목|D|1|7|7|합계|7"}},
  };
  for (const Case& c : cases) {
    report_.options.all = false;
    report_.options.chosen.clear();
    for (const std::string& code : c.chosen) report_.options.chosen.insert(Utf8ToCp949(code));
    report_.options.summary_sheets = c.sheets;
    EXPECT_EQ(PrintBill(), c.pages) << *c.chosen.begin();
  }
  report_.options.all = true;
  report_.options.summary_sheets = false;
  EXPECT_EQ(PrintBill(), (Pages{"내역|[ 시험공사 ]  [ 건축 ]|01  가설|A|2|100|200|B|1|50|50|합계|250|"
                                "02  관급|C|3|10|30|합계|30|02  토목|D|1|7|7|합계|7"}));
}

TEST_F(BillReportTest, ACategoryWithNothingUnderItStartsNoPage) {
  SmallBill();
  Category("0103", "빈", "1", "0");
  report_.options.separate = false;
  Pages pages = PrintBill();
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(pages[1], "집계|01  가설|1|0|250|02  관급|1|0|30|03  빈|1|0|0|계|250");
  EXPECT_EQ(pages[2], "내역|[ 시험공사 ]  [ 건축 ]|01  가설|A|2|100|200|B|1|50|50|합계|250|"
                      "02  관급|C|3|10|30|합계|30|02  토목|D|1|7|7|합계|7");
}

TEST_F(BillReportTest, SuppliedMaterialsSubtotalsAndSubtotalItems) {
  Category("03", "기타", "1", "23");
  BillItem("03", 1, "A001", "E", "2", "10", "", "<");
  BillItem("03", 2, "A002", "F", "1", "5", "관급");
  BillItem("03", 3, "ZZTM0001", "G", "1", "20");  // priced by the roll-up with the rows above
  BillItem("03", 4, "A003", "H", "1", "3", "", "<");
  report_.options.summary_sheets = false;
  // The subtotal starts again after it prints; the subtotal item is shown
  // but counted once, in the rows it sums.
  EXPECT_EQ(PrintBill(), (Pages{"내역|[ 시험공사 ]|03  기타|E|2|10|20|소계|20|F|1|0|관급|G|1|20|20|H|1|3|3|소계|3|합계|23"}));
}

TEST_F(BillReportTest, ABlankBillLeavesPricesAndLabourQuantitiesEmpty) {
  Category("03", "기타", "1", "0");
  BillItem("03", 1, "5690001001", "인부", "2", "100");
  BillItem("03", 2, "A001", "자재", "3", "100");
  report_.options.summary_sheets = false;
  report_.options.priced = false;
  report_.options.labor_quan_blank = true;
  EXPECT_EQ(PrintBill(), (Pages{"내역|[ 시험공사 ]|03  기타|인부|0|자재|3|0|합계|0"}));
}

TEST_F(BillReportTest, TheRemarkColumn) {
  Category("03", "기타", "1", "0");
  AddRecord("EMST10", {{"CODE", "03"}, {"SEQ", "1"}, {"CODE1", "5691001"}, {"NAME", "R"}, {"QUAN", "1"},
                       {"REMARK", "비고"}, {"GUB1", "3"}});
  AddRecord("EMST10", {{"CODE", "03"}, {"SEQ", "2"}, {"CODE1", "5691002"}, {"NAME", "S"}, {"QUAN", "1"},
                       {"REMARK", "비고"}, {"JIGUPJAJE", "관급"}});
  report_.options.summary_sheets = false;
  struct Case {
    bool code, input_class, blank;
    const char* page;
  } const cases[] = {
      {false, false, false, "R|1|0|0|비고|S|1|0|관급"},
      {true, false, false, "R|1|0|0|5691001|S|1|0|관급"},
      {true, true, false, "R|1|0|0|경|S|1|0"},
      {true, false, true, "R|1|0|0|S|1|0"},
  };
  for (const Case& c : cases) {
    report_.options.remark_code = c.code;
    report_.options.input_class = c.input_class;
    report_.options.remark_blank = c.blank;
    EXPECT_EQ(PrintBill(), Pages{std::string("내역|[ 시험공사 ]|03  기타|") + c.page + "|합계|0"}) << c.page;
  }
}

// Division rows: amounts of division-marked categories under each row, times
// the set counts between; none for a division that sums to 0 or that
// Scod80 does not name; outside the total unless asked.
TEST_F(BillReportTest, DivisionRowsOnTheSheets) {
  Category("01", "건축", "2", "3");
  Category("0101", "가설", "3", "1");
  Category("010101", "a", "4", "5", "2");
  Category("010102", "b", "1", "0", "3");
  Category("010103", "c", "1", "9", "4");
  Category("010104", "d", "1", "1");
  Division("2", "부산물");
  Division("3", "영");
  EXPECT_EQ(PrintBill(), (Pages{"집계|01  건축|2|3|6|부산물|1|0|120|계|6", "집계|01  가설|3|1|3|부산물|1|0|60|계|3",
                                "집계|01  a|4|5|20|02  b|1|0|0|03  c|1|0|9|04  d|1|0|1|계|1"}));
  report_.options.sheet.total_sum = true;
  EXPECT_EQ(PrintBill(), (Pages{"집계|01  건축|2|3|6|부산물|1|0|120|계|126", "집계|01  가설|3|1|3|부산물|1|0|60|계|63",
                                "집계|01  a|4|5|20|02  b|1|0|0|03  c|1|0|9|04  d|1|0|1|계|30"}));
  report_.options.sheet.division_rows = false;
  report_.options.sheet.total_sum = false;
  EXPECT_EQ(PrintBill()[0], "집계|01  건축|2|3|6|계|6");
}

TEST_F(BillReportTest, TheTotalCanCloseTheSheetBeforeTheDivisions) {
  SmallBill();
  report_.options.summary_sheets = true;
  report_.options.sheet.page_skip = true;
  EXPECT_EQ(PrintBill()[0], "집계|01  건축|1|0|250|02  토목|2|7|14|계|264|관급자재|1|0|30");
}

TEST_F(BillReportTest, AMissingDivisionTableIsAskedAbout) {
  SmallBill();
  module_.Main("SCOD80").Close();
  fs::remove(module_.project().work_dir / "SCOD80.DBF");
  fs::remove(module_.project().work_dir / "SCOD80.CDX");
  interaction_.ScriptAnswers({data::Answer::kNo});
  EXPECT_EQ(PrintBill(), Pages{"(not printed)"});
  EXPECT_EQ(interaction_.Texts(), std::vector<std::string>{"공종구분 파일이 없습니다. 계속하시겠습니까?"});
  // Yes prints without division rows, and the project gains no table.
  interaction_.ScriptAnswers({data::Answer::kYes});
  EXPECT_EQ(PrintBill()[0], "집계|01  건축|1|0|250|02  토목|2|7|14|계|264");
  EXPECT_FALSE(fs::exists(module_.project().work_dir / "SCOD80.DBF"));
}

TEST_F(BillReportTest, TheBlockTableGoesWhenTheWindowClosesEvenAfterAFailure) {
  SmallBill();
  FormFamily bill = BillForm();
  FormFamily sheet = SheetForm();
  sheet.write_items = false;  // the sheets' form cannot be loaded
  BillReport report;
  EXPECT_FALSE(PrintForms({&bill, &sheet}, report, [&] {
    EXPECT_TRUE(report.Open(module_));
    EXPECT_TRUE(fs::exists(module_.project().temp_dir / (report.block().name() + ".DBF")));
    return true;
  }));
  EXPECT_FALSE(interaction_.shown.empty());
  EXPECT_TRUE(fs::is_empty(module_.project().temp_dir));
}

}  // namespace
}  // namespace tavrel::reports
