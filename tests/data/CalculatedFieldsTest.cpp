// Tests of the values the working set's handles compute on every fetch, on
// tables prepared from the real templates.
#include "data/CalculatedFields.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/DataModule.h"
#include "data/Interaction.h"
#include "data/MasterTemplates.h"
#include "data/WorkingSetPreparation.h"
#include "support/RecordingInteraction.h"
#include "support/TempDir.h"
#include "xbase/DbfFile.h"

namespace tavrel::data {
namespace {

namespace fs = std::filesystem;
using testing::RecordingInteraction;
using testing::TempDir;
using Texts = std::vector<std::pair<std::string, std::string>>;
using Numbers = std::vector<std::pair<std::string, double>>;

// Each test gets a fresh program directory with the templates written into it. The project's work
// directory _USER/P1 exists before any table is prepared into it.
class CalculatedFieldsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(WriteProgramDirectory(program_.path()).ok());
    module_.project().work_dir = program_ / "_USER" / "P1";
    fs::create_directories(module_.project().work_dir);
  }

  // Prepares a table as the estimate window does and gives its main handle.
  xbase::Table& Prepared(const std::string& file, const char* mode = "F") {
    // The main handle is looked up by the file name up to its first dot, so "EMST10.DBF" gives
    // "EMST10".
    EXPECT_TRUE(PrepareTable(module_, file, mode, "Y"));
    return module_.Main(file.substr(0, file.find('.')));
  }

  // Adds one record: insert, then text fields, then numeric fields, then post. A failing field
  // stops the helper and reports the field's name.
  static void Append(xbase::Table& table, const Texts& texts, const Numbers& numbers) {
    ASSERT_TRUE(table.Insert().ok());
    for (const auto& [name, value] : texts) ASSERT_TRUE(table.SetText(name, value).ok()) << name;
    for (const auto& [name, value] : numbers) ASSERT_TRUE(table.SetFloat(name, value).ok()) << name;
    ASSERT_TRUE(table.Post().ok());
  }

  TempDir program_;
  RecordingInteraction interaction_;
  // Declared after program_ and interaction_ because its initialiser uses both, and members are
  // built in declaration order.
  DataModuleTav10 module_{program_.path(), interaction_};
};

// One item row's quantity text and three unit prices, the five computed values expected from them,
// and the reason shown in the trace.
struct ItemCase {
  const char* quantity;
  double cst, labor, expen;
  double cst_amount, labour_amount, expense_amount, price_sum, amount_sum;
  const char* why;
};

TEST_F(CalculatedFieldsTest, ItemAmountsDropTheFractionOfEachCostClass) {
  // Worked cases: 2.5 × 1001 = 2502.5 is cut to 2502. Three such classes sum to 7506, while 2.5 ×
  // 3003 = 7507.5 would give 7507. -3 × 1000.5 = -3001.5 becomes -3001. An empty or lettered
  // quantity zeroes every amount, but SUMDAN stays the sum of the unit prices, 1800.
  const ItemCase cases[] = {
      {"2.5", 1001, 0, 0, 2502, 0, 0, 1001, 2502, "half a won is dropped"},
      {"2.5", 1001, 1001, 1001, 2502, 2502, 2502, 3003, 7506,
       "the sum of the truncated amounts, not the truncated sum 7507"},
      {"0.53", 100, 0, 0, 53, 0, 0, 100, 53, "52.99999... is 53 on screen and stays 53"},
      {"-3", 1000.5, 0, 0, -3001, 0, 0, 1000.5, -3001, "toward zero"},
      {"    2.5", 1000, 0, 0, 2500, 0, 0, 1000, 2500, "a right-aligned quantity"},
      {"", 500, 600, 700, 0, 0, 0, 1800, 0, "an empty quantity"},
      {"abc", 500, 600, 700, 0, 0, 0, 1800, 0, "letters count as 0"},
  };
  xbase::Table& items = Prepared("EMST10.DBF");
  // All codes are "01", and the checks below expect the records back in the order they were
  // appended, with SEQ 1 to 7.
  int seq = 0;
  for (const ItemCase& c : cases) {
    Append(items, {{"CODE", "01"}, {"QUAN", c.quantity}},
           {{"SEQ", ++seq}, {"CST", c.cst}, {"LABOR", c.labor}, {"EXPEN", c.expen}});
  }
  xbase::Table& scan = module_.Second("EMST10");
  ASSERT_TRUE(scan.Open(items.path()).ok());
  // Both the main handle and the second handle on the same file must compute identical values.
  for (xbase::Table* handle : {&items, &scan}) {
    ASSERT_TRUE(handle->SetOrder("CODE").ok());
    ASSERT_TRUE(handle->First().ok());
    for (const ItemCase& c : cases) {
      SCOPED_TRACE(std::string("QUAN \"") + c.quantity + "\": " + c.why);
      EXPECT_EQ(handle->GetFloat("CSTAMT"), c.cst_amount);
      EXPECT_EQ(handle->GetFloat("LABAMT"), c.labour_amount);
      EXPECT_EQ(handle->GetFloat("EXPAMT"), c.expense_amount);
      EXPECT_EQ(handle->GetFloat("SUMDAN"), c.price_sum);
      EXPECT_EQ(handle->GetFloat("SUMAMT"), c.amount_sum);
      ASSERT_TRUE(handle->Next().ok());
    }
  }
}

// GUB1 codes 1 to 7 each name a division in DEF_REMARK. Any other code, including 8, 0, an empty
// code and a letter, gives empty text.
TEST_F(CalculatedFieldsTest, ItemDivisionIsNamedForTheCodesOneToSevenOnly) {
  const std::pair<const char*, const char*> cases[] = {
      {"1", "재"},     {"2", "노"},     {"3", "경"},     {"4", "재노"}, {"5", "재경"},
      {"6", "노경"},   {"7", "재노경"}, {"8", ""},       {"0", ""},     {"", ""},
      {"A", ""},
  };
  xbase::Table& items = Prepared("EMST10.DBF");
  int seq = 0;
  for (auto [gub1, text] : cases) Append(items, {{"CODE", "01"}, {"GUB1", gub1}}, {{"SEQ", ++seq}});
  ASSERT_TRUE(items.First().ok());
  for (auto [gub1, text] : cases) {
    // The expected text is converted to CP949, the encoding the table returns.
    EXPECT_EQ(items.GetText("DEF_REMARK"), Cp949Text(text)) << "GUB1 \"" << gub1 << "\"";
    ASSERT_TRUE(items.Next().ok());
  }
}

// The grids and the scans read the same file through two handles; each must
// show the amounts of the record it stands on.
TEST_F(CalculatedFieldsTest, EachHandleComputesFromItsOwnRecord) {
  xbase::Table& items = Prepared("EMST10.DBF");
  Append(items, {{"CODE", "01"}, {"QUAN", "2"}}, {{"SEQ", 1}, {"CST", 100}});
  Append(items, {{"CODE", "01"}, {"QUAN", "3"}}, {{"SEQ", 2}, {"CST", 1000}});
  xbase::Table& scan = module_.Second("EMST10");
  ASSERT_TRUE(scan.Open(items.path()).ok());
  ASSERT_TRUE(scan.SetOrder("CODE").ok());
  ASSERT_TRUE(items.First().ok());
  // The main handle stands on the first record (2 × 100 = 200) and the scan on the last (3 × 1000
  // = 3000).
  ASSERT_TRUE(scan.Last().ok());
  EXPECT_EQ(items.GetFloat("CSTAMT"), 200);
  EXPECT_EQ(scan.GetFloat("CSTAMT"), 3000) << "not the main handle's record";

  ASSERT_TRUE(items.Edit().ok());
  ASSERT_TRUE(items.SetText("QUAN", "5").ok());
  // The new quantity 5 × 100 = 500 is computed from the edit buffer before Post.
  EXPECT_EQ(items.GetFloat("CSTAMT"), 500) << "an edit shows its amount before it is posted";
  ASSERT_TRUE(items.Post().ok());
  ASSERT_TRUE(scan.First().ok());
  EXPECT_EQ(scan.GetFloat("CSTAMT"), 500) << "the other handle's next fetch sees the post";
}

// A project rounding and the three line amounts and their sum it should give for the first
// analysis line.
struct LineCase {
  Rounding rounding;
  double cst_amount, labour_amount, expense_amount, amount_sum;
};

// Worked case: under {2,'C'}, 456.58 is cut to 456.5 and 20.35 to 20.3. The rounded amounts then
// sum to 846.8, while cutting the raw sum 846.93 would give 846.9. Under {1,'R'} the sum is 457 +
// 370 + 20 = 847.
TEST_F(CalculatedFieldsTest, AnalysisLineAmountsFollowTheProjectRounding) {
  xbase::Table& lines = Prepared("ECOD40.DBF");
  // 0.37 × 1234 = 456.58, × 1000 = 370, × 55 = 20.35.
  Append(lines, {{"CODE", "5691001"}, {"QUAN", "0.37"}},
         {{"SEQ", 1}, {"CST1", 1234}, {"LABOR1", 1000}, {"EXPEN1", 55}});
  // The second line has only CST1 and a quantity that is not a number. Its amounts read 0, while
  // its unit sum DEF_HABDAN is 1234.
  Append(lines, {{"CODE", "5691001"}, {"QUAN", "x"}}, {{"SEQ", 2}, {"CST1", 1234}});
  const LineCase cases[] = {
      {{2, 'C'}, 456.5, 370, 20.3, 846.8},  // the sum of the rounded, not 846.9
      {{1, 'R'}, 457, 370, 20, 847},
      {{2, 'U'}, 456.6, 370, 20.4, 847},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << "ILDEC " << c.rounding.digits << " mode " << c.rounding.mode);
    // A project opened after the handles were made brings its own rounding.
    module_.project().rounding = c.rounding;
    ASSERT_TRUE(lines.First().ok());
    EXPECT_DOUBLE_EQ(lines.GetFloat("DEF_CSTKUM"), c.cst_amount);
    EXPECT_DOUBLE_EQ(lines.GetFloat("DEF_LABORKUM"), c.labour_amount);
    EXPECT_DOUBLE_EQ(lines.GetFloat("DEF_EXPENKUM"), c.expense_amount);
    // The unit sum 1234 + 1000 + 55 = 2289 is never rounded, whatever the mode.
    EXPECT_EQ(lines.GetFloat("DEF_HABDAN"), 2289);
    EXPECT_DOUBLE_EQ(lines.GetFloat("DEF_HABKUM"), c.amount_sum);
    ASSERT_TRUE(lines.Next().ok());
    EXPECT_EQ(lines.GetFloat("DEF_CSTKUM"), 0) << "a quantity that is no number";
    EXPECT_EQ(lines.GetFloat("DEF_HABKUM"), 0);
    EXPECT_EQ(lines.GetFloat("DEF_HABDAN"), 1234);
  }
}

// Worked: 100.5 + 200.25 + 0.25 = 301 on both handles.
TEST_F(CalculatedFieldsTest, CategoryTotalIsTheSumOfItsCostClasses) {
  xbase::Table& categories = Prepared("EKOG10.DBF");
  Append(categories, {{"CODE", "01"}}, {{"CST", 100.5}, {"LABOR", 200.25}, {"EXPEN", 0.25}});
  xbase::Table& scan = module_.Second("EKOG10");
  ASSERT_TRUE(scan.Open(categories.path()).ok());
  for (xbase::Table* handle : {&categories, &scan}) {
    ASSERT_TRUE(handle->First().ok());
    EXPECT_EQ(handle->GetFloat("HAB"), 301);
  }
}

TEST_F(CalculatedFieldsTest, SummaryRowsAreCodedAndMarkedWhileTheBlockIsOpen) {
  // The summary table is prepared with mode "T" instead of the default "F".
  xbase::Table& summary = Prepared("ECODW0.DBF", "T");
  for (int seq : {1, 12, 123}) Append(summary, {}, {{"SEQ", seq}});
  // Walks the summary from its first record to Eof, collecting each DEF_CODE and DEF_CHK as
  // "code:mark".
  auto rows = [&] {
    std::vector<std::string> seen;
    EXPECT_TRUE(summary.First().ok());
    for (; !summary.Eof(); (void)summary.Next()) {
      seen.push_back(summary.GetText("DEF_CODE") + ":" + summary.GetText("DEF_CHK"));
    }
    return seen;
  };
  // DEF_CODE is "A" followed by SEQ without padding, so 123 gives "A123".
  EXPECT_EQ(rows(), (std::vector<std::string>{"A1:", "A12:", "A123:"})) << "no block table";

  ASSERT_TRUE(PrepareTable(module_, "ETMPW0.DBF", "F", "Y")) << "a copy of its template";
  xbase::Table& block = module_.Main("ETMPW0");
  // Reopened exclusively on the work copy so that a tag can be created on it.
  ASSERT_TRUE(block.Open(module_.project().work_dir / "ETMPW0.DBF", xbase::ShareMode::kExclusive).ok());
  // STR(SEQ, 3, 0) right-aligns each key in three characters, so 1 becomes "  1" and 12 becomes "
  // 12".
  ASSERT_TRUE(block.CreateTag("CODE", "STR(SEQ, 3, 0)").ok());
  ASSERT_TRUE(block.SetOrder("CODE").ok());
  EXPECT_EQ(rows(), (std::vector<std::string>{"A1:", "A12:", "A123:"})) << "an empty block";
  // Unpadded, the keys "1" and "12" would find " 123" by its leading characters.
  for (int seq : {123, 1}) Append(block, {}, {{"SEQ", seq}});
  std::string mark = Cp949Text("☜");
  EXPECT_EQ(rows(), (std::vector<std::string>{"A1:" + mark, "A12:", "A123:" + mark}));
  block.Close();
  // With the block table closed, every mark disappears again.
  EXPECT_EQ(rows(), (std::vector<std::string>{"A1:", "A12:", "A123:"})) << "the block closed";
}

// A handle is reopened on other files — the summary's second handle reads the
// old layout during its migration — so field positions must not outlive a
// layout.
TEST_F(CalculatedFieldsTest, AHandleReopenedOnAnotherLayoutFindsItsFieldsAgain) {
  // Worked: 1 + 2 + 4 gives HAB 7 here, and 10 + 20 + 40 gives 70 in OTHER.DBF. The second file
  // stores the same fields in another order with NAME among them.
  xbase::Table& categories = Prepared("EKOG10.DBF");
  Append(categories, {{"CODE", "01"}}, {{"CST", 1}, {"LABOR", 2}, {"EXPEN", 4}});
  fs::path other = module_.project().work_dir / "OTHER.DBF";
  ASSERT_TRUE(xbase::DbfFile::Create(*xbase::FileSystem::Default(), other,
                                     {{"EXPEN", 'N', 20, 4}, {"NAME", 'C', 30, 0},
                                      {"LABOR", 'N', 20, 4}, {"CST", 'N', 20, 4}})
                  .ok());
  {
    // The writer is scoped so its file is closed before the new handle opens it.
    xbase::Table writer;
    ASSERT_TRUE(writer.Open(other).ok());
    Append(writer, {{"NAME", "x"}}, {{"CST", 10}, {"LABOR", 20}, {"EXPEN", 40}});
  }
  // The fresh handle from NewHandle opens the two layouts in turn: the first, the other, then the
  // first again.
  std::unique_ptr<xbase::Table> handle = module_.NewHandle("EKOG10.DBF");
  for (auto [path, total] : {std::pair{categories.path(), 7.0}, std::pair{other, 70.0},
                             std::pair{categories.path(), 7.0}}) {
    ASSERT_TRUE(handle->Open(path).ok());
    EXPECT_EQ(handle->GetFloat("HAB"), total) << path;
    handle->Close();
  }
}

}  // namespace
}  // namespace tavrel::data
