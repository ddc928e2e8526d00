// Tests of the unit price analysis computation on a real working set: line
// prices from their sources, percentage rows, subtotals, the heading, nested
// analyses and calculation-sentence items.
#include "calc/AnalysisComputation.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "data/CodeLookup.h"
#include "data/MasterTemplates.h"
#include "data/WorkingSetPreparation.h"
#include "sentence/TablePriceSource.h"
#include "support/RecordingInteraction.h"
#include "support/TempDir.h"

namespace tavrel::calc {
namespace {

namespace fs = std::filesystem;
using Fields = std::vector<std::pair<std::string, std::string>>;

// Each test gets a fresh program directory and a project working set in which the four tables the
// computation reads are prepared from their templates. The helpers add rows to those tables and
// read prices back.
class AnalysisComputationTest : public ::testing::Test {
 protected:
  // The work directory is set and created before the tables are prepared. A failed preparation
  // names the table, and a fatal failure in SetUp keeps the test body from running.
  void SetUp() override {
    ASSERT_TRUE(data::WriteProgramDirectory(program_.path()).ok());
    module_.project().work_dir = program_ / "_USER" / "P1";
    fs::create_directories(module_.project().work_dir);
    for (const char* name : {"ECOD20.DBF", "ECOD30.DBF", "ECOD40.DBF", "ECOD90.DBF"}) {
      ASSERT_TRUE(data::PrepareTable(module_, name, "F", "Y")) << name;
    }
  }

  // Resources and sentences come from module_.Second, headings and lines from module_.Main. The
  // computation is handed these same tables, and resource_prices_ and analysis_prices_ read the
  // resource and heading tables.
  xbase::Table& Resources() { return module_.Second("ECOD20"); }
  xbase::Table& Headings() { return module_.Main("ECOD30"); }
  xbase::Table& Lines() { return module_.Main("ECOD40"); }
  xbase::Table& Sentences() { return module_.Second("ECOD90"); }

  // Each value goes through Cp949Text before SetText, and the row is posted only after every field
  // is set. An ASSERT failure here ends only this helper, so the calling test goes on, and its
  // later checks fail as well.
  void Add(xbase::Table& table, const Fields& fields) {
    ASSERT_TRUE(table.Insert().ok());
    for (const auto& [name, value] : fields) {
      ASSERT_TRUE(table.SetText(name, data::Cp949Text(value)).ok()) << name << "=" << value;
    }
    ASSERT_TRUE(table.Post().ok());
  }
  // CODE is put in front of the given prices. A heading with no prices is therefore only its code,
  // while the preset prices of the circular-use tests show whether the computation wrote anything.
  void Heading(const std::string& code, Fields prices = {}) {
    prices.insert(prices.begin(), {"CODE", code});
    Add(Headings(), prices);
  }
  // The quantity is passed as text so that tests can store "" or "abc". The extra fields in `more`
  // (GUB1, JUKn, SONJUK and the like) follow the four fixed ones.
  void Line(const std::string& code, int seq, const std::string& item, const std::string& quantity,
            Fields more = {}) {
    Fields fields = {{"CODE", code}, {"SEQ", std::to_string(seq)}, {"CODE1", item}, {"QUAN", quantity}};
    fields.insert(fields.end(), more.begin(), more.end());
    Add(Lines(), fields);
  }

  // A price column of the row with `code` (analysis heading, or the line
  // `seq` of analysis `code`).
  double HeadingPrice(const std::string& code, const char* field) {
    // This uses EXPECT rather than ASSERT because ASSERT only works in functions returning void.
    // If the code is missing, the price is read from whatever record is current.
    EXPECT_TRUE(*data::FindWholeCode(Headings(), code)) << code;
    return Headings().GetFloat(field);
  }
  double LinePrice(const std::string& code, int seq, const char* field) {
    // FindWholeCode leaves the cursor on the first line of `code`, and the loop walks forward with
    // Next comparing SEQ. Lines therefore need not be stored in SEQ order.
    for (auto found = data::FindWholeCode(Lines(), code); *found && !Lines().Eof(); (void)Lines().Next()) {
      if (Lines().GetInteger("SEQ") == seq) return Lines().GetFloat(field);
    }
    // The -1 is returned after a recorded failure, so a missing line fails the test whatever value
    // the caller expected.
    ADD_FAILURE() << code << " has no line " << seq;
    return -1;
  }

  // A fresh AnalysisComputation is built on each call, so the current rounding_ applies; the
  // rounding test relies on this when it changes rounding_ in its loop. interaction_ is shared, so
  // messages from every call pile up in interaction_.shown.
  Status Compute(const std::string& code) {
    AnalysisComputation computation({Resources(), Headings(), Lines(), Sentences()}, rounding_,
                                    interpreter_, interaction_);
    return computation.ComputeAnalysis(code);
  }

  // Members initialize in declaration order. module_ needs program_ and interaction_, the two
  // price sources need module_, and interpreter_ takes the addresses of both sources.
  testing::TempDir program_;
  testing::RecordingInteraction interaction_;
  data::DataModuleTav10 module_{program_.path(), interaction_};
  // This rounding applies unless a test assigns another before calling Compute.
  data::Rounding rounding_{1, 'C'};
  sentence::TablePriceSource resource_prices_{module_.Second("ECOD20")};
  sentence::TablePriceSource analysis_prices_{module_.Main("ECOD30")};
  sentence::SentenceInterpreter interpreter_{&resource_prices_, &analysis_prices_};
};

// Quantity 2 doubles every price: CST1 120 gives 240, CSTHIGH 130 gives 260, LABOR1 50.5 gives 101
// and EXPEN2 7 gives 14. CST3 is unset, so the expectations need its 0 to fall back on CSTLOW: 100
// × 2 = 200.
TEST_F(AnalysisComputationTest, TakesLinePricesAndFallsBackOnTheLowestPrice) {
  Add(Resources(), {{"CODE", "A1"}, {"CST1", "120"}, {"CSTLOW", "100"}, {"CSTHIGH", "130"},
                    {"LABOR1", "50.5"}, {"EXPEN2", "7"}});
  Heading("5691001");
  Line("5691001", 1, "A1", "2");
  ASSERT_TRUE(Compute("5691001").ok());
  EXPECT_EQ(LinePrice("5691001", 1, "CST1"), 120) << "copied from the resource";
  EXPECT_EQ(HeadingPrice("5691001", "CST1"), 240);
  EXPECT_EQ(HeadingPrice("5691001", "CST3"), 200) << "a price of 0 falls back on CSTLOW";
  EXPECT_EQ(HeadingPrice("5691001", "CSTLOW"), 200);
  EXPECT_EQ(HeadingPrice("5691001", "CSTHIGH"), 260);
  EXPECT_EQ(HeadingPrice("5691001", "LABOR1"), 101);
  EXPECT_EQ(HeadingPrice("5691001", "EXPEN2"), 14);
  EXPECT_EQ(HeadingPrice("5691001", "EXPEN1"), 0) << "no lowest price to fall back on";
  EXPECT_EQ(HeadingPrice("5691001", "LABOR2"), 0) << "never computed";
}

// Each line is 1234.56 × 3 = 3703.68 before rounding. After rounding the two lines are summed and
// the heading is cut to a whole number. For example, {2,'C'} gives 3703.6 + 3703.6 = 7407.2, so
// 7407, and {3,'U'} gives 7407.36, also 7407.
TEST_F(AnalysisComputationTest, RoundsLineAmountsTheProjectWayAndTruncatesTheHeading) {
  Add(Resources(), {{"CODE", "A1"}, {"CST1", "1234.56"}});
  Heading("5691001");
  Line("5691001", 1, "A1", "3");
  Line("5691001", 2, "A1", "3");
  struct {
    data::Rounding rounding;
    double heading;
  } cases[] = {
      {{2, 'C'}, 7407},  // 3703.6 twice
      {{1, 'C'}, 7406},  // 3703 twice
      {{1, 'R'}, 7408},  // 3704 twice
      {{3, 'U'}, 7407},  // 3703.68 twice
  };
  // The same rows are recomputed for each case, so every case overwrites the heading price left by
  // the one before.
  for (const auto& c : cases) {
    rounding_ = c.rounding;
    ASSERT_TRUE(Compute("5691001").ok());
    EXPECT_EQ(HeadingPrice("5691001", "CST1"), c.heading) << c.rounding.digits << c.rounding.mode;
  }
}

TEST_F(AnalysisComputationTest, SubtotalsAndMarkedLines) {
  Add(Resources(), {{"CODE", "A1"}, {"CST1", "100"}});
  Heading("5691001");
  Line("5691001", 1, "A1", "1");
  Line("5691001", 2, "A1", "2");
  Line("5691001", 3, "ZZTM01", "");
  Line("5691001", 4, "A1", "4");
  Line("5691001", 5, "A1", "8", {{"GUB1", "1"}});  // supplied by the agency
  Line("5691001", 6, "A1", "abc");
  Line("5691001", 7, "ZZTM02", "");
  ASSERT_TRUE(Compute("5691001").ok());
  EXPECT_EQ(LinePrice("5691001", 3, "CST1"), 300);
  EXPECT_EQ(LinePrice("5691001", 5, "CST1"), 100) << "priced, but not counted";
  EXPECT_EQ(LinePrice("5691001", 7, "CST1"), 400);
  EXPECT_EQ(HeadingPrice("5691001", "CST1"), 700);
}

TEST_F(AnalysisComputationTest, PercentageRows) {
  Add(Resources(), {{"CODE", "A1"}, {"CST1", "1000"}, {"CSTLOW", "800"}, {"LABOR1", "200"}});
  Heading("5691001");
  // PPS2 comes first but is based on PPS1: only repeated walks settle it.
  Line("5691001", 1, "PPS2", "1", {{"SONJUK", "0"}, {"SONSAVE", "2"}, {"JUKYULL", "10"}});
  Line("5691001", 2, "A1", "1", {{"JUK1", "*"}});
  Line("5691001", 3, "PPS1", "1",
       {{"SONJUK", "0"}, {"SONSAVE", "1"}, {"JUKYULL", "3"}, {"JUK2", "*"}});
  Line("5691001", 4, "PPS3", "1", {{"SONJUK", "3"}, {"SONSAVE", "0"}, {"JUKYULL", "50"}});
  Line("5691001", 5, "A1", "1", {{"JUK2", "*"}, {"JUK3", "*"}});
  // As the expectations read, SONSAVE 0, 1 and 2 put the result in the CST, LABOR and EXPEN
  // columns. SONJUK 0 takes material alone as the base, and SONJUK 3 takes material, labour and
  // expense.
  ASSERT_TRUE(Compute("5691001").ok());
  // PPS1: 3 % of the material of line 2, taken from the CSTLOW column, as labour.
  EXPECT_EQ(LinePrice("5691001", 3, "LABOR1"), 24);
  EXPECT_EQ(LinePrice("5691001", 3, "CST1"), 0);
  // PPS2: 10 % of the material of PPS1 (0) and line 5 (1000) as expense.
  EXPECT_EQ(LinePrice("5691001", 1, "EXPEN1"), 100);
  EXPECT_EQ(LinePrice("5691001", 1, "CST1"), 0);
  // PPS3: half of line 5's material + labour + expense, per column.
  EXPECT_EQ(LinePrice("5691001", 4, "CST1"), 600);
  EXPECT_EQ(LinePrice("5691001", 4, "CSTLOW"), 500);
  // The heading sums the percentage rows with the ordinary lines.
  EXPECT_EQ(HeadingPrice("5691001", "CST1"), 1000 + 600 + 1000);
  EXPECT_EQ(HeadingPrice("5691001", "LABOR1"), 200 + 24 + 200);
  EXPECT_EQ(HeadingPrice("5691001", "EXPEN1"), 100);
}

// The sentence gives CST 1000 / 4 = 250 and LABOR 300 × 2 = 600. 5691002 then gets 0.5 × 1000 + 1
// × 250 = 750, and 5691001 gets 2 × 750 + 1000 = 2500. For labour, 5691001 gets 2 × (150 + 600) +
// 300 = 1800.
TEST_F(AnalysisComputationTest, NestedAnalysesAndSentencesComeFirst) {
  Add(Resources(), {{"CODE", "A1"}, {"CST1", "1000"}, {"LABOR1", "300"}});
  Add(Sentences(), {{"CODE", "5699001"}, {"SANSIK", "[A1]\r\nMA/4=?TMA\r\nLA*2=?TLA\r\n>"}});
  Heading("5691002");
  Line("5691002", 1, "A1", "0.5");
  Line("5691002", 2, "5699001", "1");
  Heading("5691001");
  Line("5691001", 1, "5691002", "2");
  Line("5691001", 2, "A1", "1");
  ASSERT_TRUE(Compute("5691001").ok());
  // The sentence's computed prices are written back into its own ECOD90 row.
  ASSERT_TRUE(*data::FindWholeCode(Sentences(), "5699001"));
  EXPECT_EQ(Sentences().GetFloat("CST"), 250);
  EXPECT_EQ(Sentences().GetFloat("LABOR"), 600);
  EXPECT_EQ(HeadingPrice("5691002", "CST1"), 500 + 250);
  EXPECT_EQ(HeadingPrice("5691002", "CST4"), 250) << "a sentence's price fills every column";
  EXPECT_EQ(HeadingPrice("5691002", "LABOR1"), 150 + 600);
  EXPECT_EQ(HeadingPrice("5691001", "CST1"), 1500 + 1000);
  EXPECT_EQ(HeadingPrice("5691001", "LABOR1"), 1500 + 300);
  EXPECT_TRUE(interaction_.shown.empty());
}

// The chain is 5691003 → 5691001 → 5691002 → 5691001. The warning names 5691001, the code met
// twice. All three preset prices stay, including 5691003's even though its circle lies below it,
// and the call still returns ok.
TEST_F(AnalysisComputationTest, ACircularUseIsReportedAndComputesNothing) {
  Add(Resources(), {{"CODE", "A1"}, {"CST1", "1000"}});
  Heading("5691001", {{"CST1", "11"}});
  Line("5691001", 1, "5691002", "1");
  Line("5691001", 2, "A1", "1");
  Heading("5691002", {{"CST1", "22"}});
  Line("5691002", 1, "5691001", "1");
  Heading("5691003", {{"CST1", "33"}});
  Line("5691003", 1, "5691001", "1");
  ASSERT_TRUE(Compute("5691003").ok());
  EXPECT_EQ(interaction_.Texts(), std::vector<std::string>{"5691001\r  일위대가가 중복사용 되었습니다."});
  EXPECT_EQ(interaction_.shown[0].title, data::Cp949Text("경고"));
  EXPECT_EQ(HeadingPrice("5691001", "CST1"), 11);
  EXPECT_EQ(HeadingPrice("5691002", "CST1"), 22);
  EXPECT_EQ(HeadingPrice("5691003", "CST1"), 33);
}

// The sentence names the analysis that uses it, which closes a circle of two. Both the heading's
// 11 and the sentence's CST 5 stay.
TEST_F(AnalysisComputationTest, ACircleThroughASentenceIsReportedToo) {
  Heading("5691001", {{"CST1", "11"}});
  Line("5691001", 1, "5699001", "1");
  Add(Sentences(), {{"CODE", "5699001"}, {"SANSIK", "[5691001] ;the analysis itself\r\nMA=?TMA"}, {"CST", "5"}});
  ASSERT_TRUE(Compute("5691001").ok());
  EXPECT_EQ(interaction_.Texts(), std::vector<std::string>{"5691001\r  일위대가가 중복사용 되었습니다."});
  EXPECT_EQ(HeadingPrice("5691001", "CST1"), 11);
  ASSERT_TRUE(*data::FindWholeCode(Sentences(), "5699001"));
  EXPECT_EQ(Sentences().GetFloat("CST"), 5);
}

// PPS9 makes ComputeAnalysis return an error. The nested 5691002, computed first, has already been
// written as 2 × 1000 = 2000. 5691001 keeps its 11, and the error is returned rather than shown.
TEST_F(AnalysisComputationTest, ABadPercentageCodeEndsTheCall) {
  Add(Resources(), {{"CODE", "A1"}, {"CST1", "1000"}});
  Heading("5691002", {{"CST1", "22"}});
  Line("5691002", 1, "A1", "2");
  Heading("5691001", {{"CST1", "11"}});
  Line("5691001", 1, "5691002", "1");
  Line("5691001", 2, "PPS9", "1", {{"JUKYULL", "5"}});
  Status status = Compute("5691001");
  EXPECT_FALSE(status.ok());
  EXPECT_EQ(HeadingPrice("5691002", "CST1"), 2000) << "what it uses was computed before";
  EXPECT_EQ(HeadingPrice("5691001", "CST1"), 11) << "the analysis keeps its prices";
  EXPECT_TRUE(interaction_.shown.empty()) << "no message";
}

// A404 has no resource row, and "X=Y" fails as a sentence, yet both kept prices still count: 2 ×
// 70 + 1 × 5 = 145.
TEST_F(AnalysisComputationTest, AMissingSourceKeepsTheLinesPrices) {
  Heading("5691001");
  Line("5691001", 1, "A404", "2", {{"CST1", "70"}});
  Add(Sentences(), {{"CODE", "5699001"}, {"SANSIK", "X=Y"}, {"CST", "5"}});
  Line("5691001", 2, "5699001", "1");
  ASSERT_TRUE(Compute("5691001").ok());
  EXPECT_EQ(LinePrice("5691001", 1, "CST1"), 70);
  ASSERT_TRUE(*data::FindWholeCode(Sentences(), "5699001"));
  EXPECT_EQ(Sentences().GetFloat("CST"), 5) << "a failing sentence keeps its prices";
  EXPECT_EQ(HeadingPrice("5691001", "CST1"), 145);
}

}  // namespace
}  // namespace tavrel::calc

namespace tavrel::calc {
namespace {

// Every level has quantity 1, so the resource's 3 passes unchanged from the deepest analysis up to
// the top one.
TEST_F(AnalysisComputationTest, ComputesAVeryDeepChainOfAnalyses) {
  // 5691000000 uses 5691000001, which uses 5691000002, ... 10,000 deep; the
  // last one uses a resource.
  constexpr int kDepth = 10000;
  Add(Resources(), {{"CODE", "A1"}, {"CST1", "3"}});
  // Adding 100000 gives six digits for every n below kDepth, so all codes have the same length (n
  // = 7 gives "56910100007") and none is a prefix of another.
  auto code = [](int n) { return "56910" + std::to_string(100000 + n); };
  for (int n = 0; n < kDepth; ++n) {
    Heading(code(n));
    // The deepest analysis uses A1 in place of a further analysis.
    Line(code(n), 1, n + 1 < kDepth ? code(n + 1) : "A1", "1");
  }
  ASSERT_TRUE(Compute(code(0)).ok());
  EXPECT_EQ(HeadingPrice(code(0), "CST1"), 3);
  EXPECT_EQ(HeadingPrice(code(kDepth - 1), "CST1"), 3);
}

}  // namespace
}  // namespace tavrel::calc
