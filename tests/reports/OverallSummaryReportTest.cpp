// Tests of the overall summary report: every row of the summary in its
// order, blank rows included, the "원" of rows with an amount, the page
// filled below them, and the editor's cursor left where it stood.
#include "reports/OverallSummaryReport.h"

#include <gtest/gtest.h>

#include "FormFixture.h"
#include "data/WorkingSetPreparation.h"

namespace tavrel::reports {
namespace {

class OverallSummaryReportTest : public FormFixture {
 protected:
  void SetUp() override {
    FormFixture::SetUp();
    ASSERT_TRUE(data::PrepareTable(module_, "ECODW0.DBF", "T", "Y"));
  }
};

TEST_F(OverallSummaryReportTest, BlankRowsPrintAndThePageIsFilledBelowThem) {
  AddRecord("ECODW0", {{"SEQ", "1"}, {"NAME", "재료비"}, {"SANKUM", "1000"}});
  AddRecord("ECODW0", {{"SEQ", "2"}, {"NAME", "노무비"}, {"SANKUM", "0"}});
  AddRecord("ECODW0", {{"SEQ", "3"}});
  AddRecord("ECODW0", {{"SEQ", "4"}});
  xbase::Table& summary = module_.Main("ECODW0");
  ASSERT_TRUE(summary.First().ok());
  ASSERT_TRUE(summary.Next().ok());
  std::string before = summary.GetBookmark();

  FormFamily form;
  form.prefix = "ETRW0";
  form.main["MTITLEHEIG"] = "20";
  form.main["DETAILHEIG"] = "20";
  form.main["PAPERHEIGH"] = "100";
  form.main["FORMLASTLI"] = "Y";
  form.fields = {{1, "NAME", "ECODW0", "C"}, {2, "SANKUM", "ECODW0", "N"}, {3, "G-WON"}};
  form.items = {{.area = "MT", .caption = "총괄", .w = 1000},
                {.type = "F", .w = 300, .line = "   B", .field = 1},
                {.type = "F", .caption = "#,##0;-#,##0;''", .w = 300, .field = 2},
                {.type = "F", .w = 300, .field = 3}};
  OverallSummaryReport report;
  ASSERT_TRUE(PrintForms({&form}, report, [&] { return report.Open(module_); }));
  EXPECT_EQ(PageTexts(), std::vector<std::string>{"총괄|재료비|1,000|원|노무비"});
  // Nine rows fit between the title and the foot: four rows, five empty ones.
  EXPECT_EQ(recorder_.pages()[0].lines.size(), 9u);
  EXPECT_EQ(summary.GetBookmark(), before);
}

TEST_F(OverallSummaryReportTest, NothingOpensWithoutTheSummary) {
  module_.Main("ECODW0").Close();
  OverallSummaryReport report;
  EXPECT_FALSE(report.Open(module_));
}

}  // namespace
}  // namespace tavrel::reports
