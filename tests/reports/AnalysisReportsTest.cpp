// Tests of the analysis reports: the marked analyses in code order, blank
// lists and analyses, components with their amounts worked out as the
// analysis computation works them out, subtotals, analyses without
// components, and each analysis on pages of its own.
#include "reports/AnalysisReports.h"

#include <gtest/gtest.h>

#include "FormFixture.h"
#include "data/WorkingSetPreparation.h"
#include "xbase/Cp949.h"

namespace tavrel::reports {
namespace {

using Pages = std::vector<std::string>;

// Prepares the analysis tables ECOD30 and ECOD40 in the fixture's module and sets the project
// rounding; each test adds records and prints through one of two hand-built forms.
class AnalysisReportsTest : public FormFixture {
 protected:
  void SetUp() override {
    FormFixture::SetUp();
    for (const char* name : {"ECOD30.DBF", "ECOD40.DBF"}) ASSERT_TRUE(data::PrepareTable(module_, name, "F", "Y"));
    module_.project().rounding = {2, 'C'};  // one decimal, cut
  }

  // Adds an analysis with its cost in CST1 and its labor in LABOR1; STAD and UNIT are fixed at S
  // and m2, which appear in the detail headings.
  void Analysis(const char* code, const char* name, const char* cst, const char* labor) {
    AddRecord("ECOD30", {{"CODE", code}, {"NAME", name}, {"STAD", "S"}, {"UNIT", "m2"}, {"CST1", cst}, {"LABOR1", labor}});
  }
  // Adds component row seq of an analysis; mark goes to SOGEMARK and gub1 to GUB1, both empty
  // unless a test sets them.
  void Component(const char* analysis, int seq, const char* code, const char* name, const char* quan, const char* cst,
                 const char* mark = "", const char* gub1 = "") {
    AddRecord("ECOD40", {{"CODE", analysis}, {"SEQ", std::to_string(seq)}, {"CODE1", code}, {"NAME", name},
                         {"QUAN", quan}, {"CST1", cst}, {"SOGEMARK", mark}, {"GUB1", gub1}});
  }

  // The list form prints the code, cost and labor of each analysis plus a variable T = M + L,
  // where M and L are bound to the cost and labor fields: cost 10 and labor 20 print 30.
  Pages PrintList() {
    FormFamily form;
    form.prefix = "ECR32";
    form.fields = {{1, "CODE", "ECOD30", "C"}, {2, "G-CST", "", "N"}, {3, "G-LABOR", "", "N"}};
    form.variables = {{2, "M"}, {3, "L"}};
    form.items = {{.area = "MT", .caption = "목록", .w = 1000},
                  {.type = "F", .w = 1000, .field = 1},
                  {.type = "F", .caption = "#,##0", .w = 1000, .field = 2},
                  {.type = "F", .caption = "#,##0", .w = 1000, .field = 3},
                  {.type = "V", .caption = "#,##0", .w = 1000, .val_name = "T", .cal = "M+L"}};
    // A failed print returns the single page "(not printed)", so the comparison fails with a
    // readable value.
    if (!PrintForms({&form}, list_, [&] { return list_.Open(module_); })) return {"(not printed)"};
    return PageTexts();
  }

  // The detail form prints each analysis title, then one joined row per component (the fields
  // marked J); the SH item S = A × K, with round_cut R, round_cut_no 3 and A added, is the
  // subtotal row, and the GH items print the two totals.
  Pages PrintDetail() {
    FormFamily form;
    form.prefix = "ECR34";
    form.fields = {{1, "G-TITLE"},
                   {2, "NAME", "ECOD40", "C", "J"},
                   {3, "G-QUAN", "", "C", "J"},
                   {4, "G-CST", "", "N", "J"},
                   {5, "G-CSTAMT", "", "N", "J"},
                   {6, "G-REMARK", "", "C", "J"},
                   {7, "G-COUNT", "", "N", "J"},
                   {8, "G-CSTKUM", "", "N"},
                   {9, "G-TOTALKUM", "", "N"}};
    form.variables = {{5, "A"}, {7, "K"}};
    form.items = {
        {.area = "MT", .caption = "일위", .w = 1000},
        {.type = "F", .w = 1000, .field = 1},
        {.type = "F", .y = 20, .w = 1000, .field = 2, .join = "J"},
        {.type = "F", .y = 20, .w = 1000, .field = 3, .join = "J"},
        {.type = "F", .caption = "#,##0", .y = 20, .w = 1000, .field = 4, .join = "J"},
        {.type = "F", .caption = "#,##0.0", .y = 20, .w = 1000, .field = 5, .join = "J"},
        {.type = "F", .y = 20, .w = 1000, .field = 6, .join = "J"},
        {.area = "SH", .type = "V", .caption = "#,##0.0", .w = 1000, .val_name = "S", .cal = "A*K", .round_cut = "R",
         .round_cut_no = "3", .val_add = "A"},
        {.area = "GH", .type = "F", .caption = "#,##0", .w = 1000, .field = 8},
        {.area = "GH", .type = "F", .caption = "#,##0", .w = 1000, .field = 9},
    };
    if (!PrintForms({&form}, detail_, [&] { return detail_.Open(module_); })) return {"(not printed)"};
    return PageTexts();
  }

  std::set<std::string> Codes(std::initializer_list<const char*> codes) { return {codes.begin(), codes.end()}; }

  AnalysisListReport list_;
  AnalysisDetailReport detail_;
};

TEST_F(AnalysisReportsTest, TheListPrintsTheMarkedAnalysesInCodeOrder) {
  Analysis("5691002", "나", "10", "20");
  Analysis("5691001", "가", "1", "2");
  Analysis("5691003", "다", "3", "4");
  // The records were added out of order but print sorted by code; with no marks every analysis
  // prints.
  EXPECT_EQ(PrintList(), Pages{"목록|5691001|1|2|3|5691002|10|20|30|5691003|3|4|7"});
  list_.choice.marked = Codes({"5691003", "5691001"});
  // Marking limits the list to 5691001 and 5691003, still in code order.
  EXPECT_EQ(PrintList(), Pages{"목록|5691001|1|2|3|5691003|3|4|7"});
  list_.choice.priced = false;
  // Unpriced, the codes stay and every amount prints as 0.
  EXPECT_EQ(PrintList(), Pages{"목록|5691001|0|0|0|5691003|0|0|0"});
}

TEST_F(AnalysisReportsTest, ComponentsAddUpToTheAnalysis) {
  Analysis("5691001", "거푸집", "3688", "0");
  Component("5691001", 1, "A2010001", "합판", "0.4", "8450");
  // 0.25 × 1,234.5 = 308.625, cut to one decimal as the project rounds.
  Component("5691001", 2, "5691003", "모르타르", "0.25", "1234.5");
  Analysis("5691002", "빈", "0", "0");
  Analysis("5691003", "모르타르", "1234.5", "0");
  detail_.choice.marked = Codes({"5691002", "5691001"});
  // Trace: 0.4 × 8,450 = 3,380.0; 1,234.5 shows as 1,235 under #,##0; the component that is itself
  // analysis 5691003 prints that code as its remark; both totals print 3,688; unmarked 5691003
  // prints no analysis of its own; and 5691002, which has no components, prints only its title and
  // two zeros.
  EXPECT_EQ(PrintDetail(), Pages{"일위|5691001 거푸집 S m2|합판|0.4|8,450|3,380.0|모르타르|0.25|1,235|308.6|5691003|"
                                 "3,688|3,688|5691002 빈 S m2|0|0"});
  // A blank analysis keeps its quantities and prints every amount as 0.
  detail_.choice.priced = false;
  detail_.options.remark_code = false;
  // With remark_code off, the 5691003 remark no longer prints.
  EXPECT_EQ(PrintDetail(), Pages{"일위|5691001 거푸집 S m2|합판|0.4|0|0.0|모르타르|0.25|0|0.0|0|0|5691002 빈 S m2|0|0"});
}

TEST_F(AnalysisReportsTest, SubtotalsCountNeitherSubtotalRowsNorMarkedLines) {
  Analysis("5691001", "가", "17", "0");
  Component("5691001", 1, "A1", "a", "1", "10");
  Component("5691001", 2, "A2", "b", "1", "5", "", "1");  // supplied: priced, not counted
  // A "<" mark is followed by a subtotal row: c prints 10.0 and then a subtotal of 10.0, d prints
  // 7.0 and then a subtotal of 7.0, and both totals print 17.
  Component("5691001", 3, "ZZTM0001", "c", "1", "10", "<");
  Component("5691001", 4, "A3", "d", "1", "7", "<");
  EXPECT_EQ(PrintDetail(), Pages{"일위|5691001 가 S m2|a|1|10|10.0|b|1|5|5.0|c|1|10|10.0|10.0|d|1|7|7.0|7.0|17|17"});
}

TEST_F(AnalysisReportsTest, EachAnalysisOnPagesOfItsOwn) {
  Analysis("5691001", "가", "10", "0");
  Component("5691001", 1, "A1", "a", "1", "10");
  Analysis("5691002", "나", "20", "0");
  Component("5691002", 1, "A1", "b", "2", "10");
  // With separate set, each analysis starts a new page that repeats the 일위 title and ends with its
  // own totals.
  detail_.options.separate = true;
  EXPECT_EQ(PrintDetail(), (Pages{"일위|5691001 가 S m2|a|1|10|10.0|10|10", "일위|5691002 나 S m2|b|2|10|20.0|20|20"}));
}

}  // namespace
}  // namespace tavrel::reports
