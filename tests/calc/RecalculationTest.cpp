// Tests of the recalculation commands on small working sets: the whole
// project, one category after an edit, prices copied to items with the same
// code, the material list collected and its prices applied.
#include "calc/Recalculation.h"

#include <algorithm>

#include "WorkingSetFixture.h"
#include "xbase/Cp949.h"

namespace tavrel::calc {
namespace {

class RecalculationTest : public WorkingSetFixture {
 protected:
  void SetUp() override {
    WorkingSetFixture::SetUp();
    // Routes the module's progress display into progress_ so labels and visibility can be checked.
    module_.SetProgress(&progress_);
  }

  // Labels are stored as code page 949, so the UTF-8 text is converted before comparing.
  bool Labelled(const std::string& utf8) const {
    return std::find(progress_.labels.begin(), progress_.labels.end(), data::Cp949Text(utf8)) !=
           progress_.labels.end();
  }

  RecordingProgress progress_;
  Recalculation recalculation_{module_};
};

TEST_F(RecalculationTest, RecalculatesEveryCategoryAndTheTree) {
  Category("01");
  Category("0101", {{"SU", "2"}});
  Category("0102", {{"SU", "1"}, {"GUBUN", "1"}});
  Category("0103");
  Item("0101", 1, "A1", "3", {{"CST", "100.5"}, {"LABOR", "10"}});
  // SONJUK 1 takes the labour of the JUK1 rows as base, at a rate of 10; SONSAVE stays 0, so the
  // result goes to material.
  Item("0101", 2, "PPS1", "1", {{"SONJUK", "1"}, {"JUKYULL", "10"}});
  Item("0101", 3, "A2", "1", {{"LABOR", "55"}, {"JUK1", "*"}});
  Item("0102", 1, "A1", "1", {{"CST", "500"}});
  Item("0103", 1, "PPS9", "1", {{"CST", "7"}});  // names no flag column
  Item("0103", 2, "A3", "1", {{"CST", "9"}});
  ASSERT_TRUE(recalculation_.RecalculateAll());
  EXPECT_EQ(ItemNumber("0101", 2, "CST"), 5) << "10 % of 55, truncated";
  // 301 is 3 × 100.5 = 301.5 truncated, and 5 comes from the percentage item.
  EXPECT_EQ(Number("EKOG10", "0101", "CST"), 301 + 5);
  // LABOR is 3 × 10 plus A2's 55.
  EXPECT_EQ(Number("EKOG10", "0101", "LABOR"), 30 + 55);
  EXPECT_EQ(Number("EKOG10", "0102", "CST"), 500);
  EXPECT_EQ(Number("EKOG10", "0103", "CST"), 0) << "its computation ended; it was not summed";
  // SU 2 doubles 0101: 2 × 306.
  EXPECT_EQ(Number("EKOG10", "01", "CST"), 306 * 2) << "0102 is a division, 0103 has nothing";
  EXPECT_TRUE(Labelled("전체내역 재계산 중입니다."));
  EXPECT_FALSE(progress_.visible);
  EXPECT_TRUE(interaction_.shown.empty());
}

TEST_F(RecalculationTest, WritesWhatFitsAndReportsWhatDoesNotOnce) {
  // 10^14 × 100 does not fit a money field (15 whole digits); the labour
  // amounts do, and must not be held back by the material amount.
  Category("01", {{"CST", "7"}, {"LABOR", "7"}});
  Category("0101", {{"CST", "7"}, {"LABOR", "7"}, {"SU", "1"}});
  Category("0102", {{"SU", "1"}});
  // 100 × 10^14 = 10^16 of material does not fit, while 100 × 5 = 500 of labour does.
  Item("0101", 1, "A1", "100", {{"CST", "100000000000000"}, {"LABOR", "5"}});
  Item("0101", 2, "ZZTM01", "");
  Item("0101", 3, "A2", "1", {{"LABOR", "20"}});
  Item("0102", 1, "A3", "1", {{"CST", "30"}});
  // The run reports failure, yet writes every amount that fits.
  EXPECT_FALSE(recalculation_.RecalculateAll());
  // 520 = 500 + 20; the material overflow does not hold back the labour.
  EXPECT_EQ(Number("EKOG10", "0101", "LABOR"), 520);
  EXPECT_EQ(ItemNumber("0101", 2, "LABOR"), 500) << "the subtotal's labour fits";
  EXPECT_EQ(Number("EKOG10", "0101", "CST"), 7) << "kept, and said so below";
  EXPECT_EQ(Number("EKOG10", "01", "LABOR"), 520);
  // 01 adds 0101's kept 7 and 0102's 30.
  EXPECT_EQ(Number("EKOG10", "01", "CST"), 7 + 30);
  ASSERT_EQ(interaction_.shown.size(), 1u) << "one message for the whole run";
  const std::string text = interaction_.Texts()[0];
  // The message names the subtotal row with the overflowing amount and the category field left
  // unwritten, but no LABOR field.
  EXPECT_NE(text.find("EMST10 [0101 2 ZZTM01] CST = 10000000000000000.00"), std::string::npos) << text;
  EXPECT_NE(text.find("EKOG10 [0101] CST"), std::string::npos) << text;
  EXPECT_EQ(text.find("LABOR"), std::string::npos) << text;
  EXPECT_EQ(interaction_.shown[0].icon, data::Icon::kError);
  EXPECT_FALSE(progress_.visible);

  interaction_.shown.clear();
  // Nothing is remembered between runs: the same overflow is reported again.
  EXPECT_FALSE(recalculation_.RecalculateAll()) << "the next run reports it again";
  EXPECT_EQ(interaction_.shown.size(), 1u);
}

TEST_F(RecalculationTest, EndsAndWarnsOnCategoriesSharingACode) {
  Category("01");
  Category("0101", {{"NAME", "첫째"}, {"SU", "1"}});
  Category("0101", {{"NAME", "둘째"}, {"SU", "1"}});
  Category("0102", {{"SU", "1"}});
  // Only the first 0101 record is computed: 2 × 10 = 20.
  Item("0101", 1, "A1", "2", {{"CST", "10"}});
  Item("0102", 1, "A1", "1", {{"CST", "1"}});
  EXPECT_FALSE(recalculation_.RecalculateAll());
  EXPECT_EQ(Number("EKOG10", "0101", "CST"), 20) << "the first of the pair";
  // The roll-up still counts both 0101 records: 20 + 0 + 0102's 1.
  EXPECT_EQ(Number("EKOG10", "01", "CST"), 20 + 0 + 1) << "the second of the pair keeps what it held";
  ASSERT_EQ(interaction_.shown.size(), 1u);
  // The warning lists the shared code after a carriage return.
  EXPECT_NE(interaction_.Texts()[0].find("\r0101"), std::string::npos) << interaction_.Texts()[0];
  EXPECT_EQ(interaction_.shown[0].icon, data::Icon::kWarning);
}

TEST_F(RecalculationTest, RecalculatesTheCurrentCategoryAndItsAncestors) {
  Category("01", {{"CST", "1"}});
  Category("0101", {{"SU", "0"}});
  Category("0102", {{"CST", "70"}, {"SU", "1"}});
  Item("0101", 1, "A1", "2", {{"CST", "100"}});
  Item("0101", 2, "PPS1", "1", {{"JUKYULL", "50"}});
  Item("0101", 3, "A2", "1", {{"CST", "40"}, {"JUK1", "*"}});
  // Item 1, A1, is not flagged in JUK1, so editing it is no reason to recompute the percentage.
  ASSERT_TRUE(module_.Main("EMST10").First().ok());  // the edited item: no base of a percentage
  recalculation_.SetCurrentCategory("0101");
  ASSERT_TRUE(recalculation_.RecalculateCategory());
  EXPECT_EQ(ItemNumber("0101", 2, "CST"), 0) << "percentage items only when a base was edited";
  // 240 = 2 × 100 + 40, with the percentage item still at 0.
  EXPECT_EQ(Number("EKOG10", "0101", "CST"), 240);
  EXPECT_EQ(Number("EKOG10", "01", "CST"), 240 + 70) << "an SU of 0 counts once here";
  // The last item is flagged in JUK1, so editing it recomputes PPS1: 50 % of 40 = 20, and 0101
  // becomes 200 + 20 + 40 = 260.
  ASSERT_TRUE(module_.Main("EMST10").Last().ok());
  ASSERT_TRUE(recalculation_.RecalculateCategory());
  EXPECT_EQ(ItemNumber("0101", 2, "CST"), 20);
  EXPECT_EQ(Number("EKOG10", "0101", "CST"), 260);
}

TEST_F(RecalculationTest, CopiesAPriceToEveryItemWithTheCode) {
  for (const char* category : {"01", "02", "03"}) Item(category, 1, "A1", "1", {{"CST", "5"}});
  Item("02", 2, "A10", "1", {{"CST", "5"}});
  ASSERT_TRUE(recalculation_.ApplyPriceToSameItems("A1", 7, 8, 9));
  for (const char* category : {"01", "02", "03"}) {
    EXPECT_EQ(ItemNumber(category, 1, "CST"), 7) << category;
    EXPECT_EQ(ItemNumber(category, 1, "EXPEN"), 9) << category;
  }
  // The match is on the whole code, so A10 is not taken for A1.
  EXPECT_EQ(ItemNumber("02", 2, "CST"), 5) << "A10 is another code";
  // The second EMST10 handle is back in CODE order afterwards.
  EXPECT_EQ(module_.Second("EMST10").Order(), "CODE");
}

class MaterialListTest : public RecalculationTest {
 protected:
  void SetUp() override {
    RecalculationTest::SetUp();
    // A1 is a resource; 5691001 is an analysis with three lines: A1 twice, A2 for 300 labour, and
    // 5691002, an analysis with no lines. 5699001 is a one-line sentence and 5699002 a two-line
    // one.
    Add("ECOD20", {{"CODE", "A1"}, {"CST1", "100"}});
    Add("ECOD30", {{"CODE", "5691001"}, {"NAME", "거푸집"}, {"CST1", "900"}});
    Add("ECOD40", {{"CODE", "5691001"}, {"SEQ", "1"}, {"CODE1", "A1"}, {"NAME", "합판"}, {"QUAN", "2"},
                   {"CST1", "100"}});
    Add("ECOD40", {{"CODE", "5691001"}, {"SEQ", "2"}, {"CODE1", "A2"}, {"NAME", "목공"}, {"QUAN", "1"},
                   {"LABOR1", "300"}});
    Add("ECOD40", {{"CODE", "5691001"}, {"SEQ", "3"}, {"CODE1", "5691002"}, {"QUAN", "1"}});
    Add("ECOD30", {{"CODE", "5691002"}, {"NAME", "줄눈"}, {"CST1", "40"}, {"REMARK", "무"}});
    Add("ECOD90", {{"CODE", "5699001"}, {"SANSIK", "A=1"}, {"CST", "11"}});
    Add("ECOD90", {{"CODE", "5699002"}, {"SANSIK", "A=1\r\nA=?TMA"}, {"CST", "22"}});
    Category("01");
    Item("01", 1, "A1", "1", {{"NAME", "합판"}, {"CST", "0"}});
    Item("01", 2, "A1", "1", {{"NAME", "합판"}, {"CST", "120"}, {"REMARK", "첫"}});
    Item("01", 3, "5691001", "10", {{"NAME", "거푸집"}});
    Item("01", 4, "5699001", "1");
    Item("01", 5, "5699002", "1");
    Item("01", 6, "ZZTM01", "");
    Item("01", 7, "A3", "1", {{"NAME", "철근"}, {"UNIT", "ton"}, {"CST", "8"}});
  }

  std::vector<std::string> ListCodes() {
    std::vector<std::string> codes;
    xbase::Table& list = module_.Main("ELST20");
    // RecNo 0 marks an empty table, which would otherwise read a field of no record.
    for (Status s = list.First(); s.ok() && list.RecNo() != 0 && !list.Eof(); s = list.Next()) {
      codes.emplace_back(list.GetTextView("CODE"));
    }
    return codes;
  }
};

TEST_F(MaterialListTest, CollectsResourcesFromItemsAnalysesAndShortSentences) {
  ASSERT_TRUE(recalculation_.CollectMaterialList(ListCollection::kRegenerate, progress_));
  // Sorted by code: 5691001 gives way to its lines, and 5699002, with two lines, is left out.
  EXPECT_EQ(ListCodes(), (std::vector<std::string>{"5691002", "5699001", "A1", "A2", "A3"}));
  EXPECT_EQ(Number("ELST20", "A1", "CST"), 120) << "the first price that is not 0 wins";
  EXPECT_EQ(Number("ELST20", "A2", "LABOR"), 300) << "from the analysis line";
  EXPECT_EQ(Number("ELST20", "5691002", "CST"), 40) << "an analysis without lines stands for itself";
  EXPECT_EQ(Number("ELST20", "5699001", "CST"), 11) << "a one-line sentence stands for itself";
  EXPECT_TRUE(Labelled("내역서 파일 집계중 입니다."));
  EXPECT_TRUE(interaction_.shown.empty()) << "regenerating does not ask";
}

// A session collects the list again and again: the file must not keep the
// rows each collection replaced.
TEST_F(MaterialListTest, CollectingAgainLeavesOnlyTheNewList) {
  for (int round = 0; round < 3; ++round) {
    ASSERT_TRUE(recalculation_.CollectMaterialList(ListCollection::kRegenerate, progress_));
  }
  xbase::Table& list = module_.Main("ELST20");
  EXPECT_EQ(ListCodes(), (std::vector<std::string>{"5691002", "5699001", "A1", "A2", "A3"}));
  // Only the five current rows remain in the file, with none left over from earlier rounds.
  EXPECT_EQ(list.PhysicalRecordCount(), 5u);
  EXPECT_EQ(Number("ELST20", "A1", "CST"), 120);
}

TEST_F(MaterialListTest, ASentenceEndingInALineBreakIsOneLine) {
  // The interpreter reads "12000 =?TMA" with or without its final break as
  // one line, so the list must take both.
  Add("ECOD90", {{"CODE", "5699003"}, {"SANSIK", "12000 =?TMA\r\n"}, {"CST", "12000"}});
  Add("ECOD90", {{"CODE", "5699004"}, {"SANSIK", "A=1\n\n"}, {"CST", "5"}});
  Item("01", 8, "5699003", "1");
  Item("01", 9, "5699004", "1");
  ASSERT_TRUE(recalculation_.CollectMaterialList(ListCollection::kRegenerate, progress_));
  std::vector<std::string> codes = ListCodes();
  EXPECT_NE(std::find(codes.begin(), codes.end(), "5699003"), codes.end());
  EXPECT_EQ(Number("ELST20", "5699003", "CST"), 12000);
  // "A=1\n\n" reads as two lines, so it is left out like 5699002.
  EXPECT_EQ(std::find(codes.begin(), codes.end(), "5699004"), codes.end()) << "two lines, the second empty";
}

TEST_F(MaterialListTest, TakesAnalysesAsItemsInThePercentMode) {
  module_.project().quan_edit_mode = "%";
  ASSERT_TRUE(recalculation_.CollectMaterialList(ListCollection::kRegenerate, progress_));
  // Analyses and both sentences stand as themselves, so A2 and 5691002, which came only from
  // analysis lines, drop out.
  EXPECT_EQ(ListCodes(), (std::vector<std::string>{"5691001", "5699001", "5699002", "A1", "A3"}));
}

TEST_F(MaterialListTest, AsksBeforeReplacingAListOnActivation) {
  ASSERT_TRUE(recalculation_.CollectMaterialList(ListCollection::kOnActivation, progress_));
  EXPECT_TRUE(interaction_.shown.empty()) << "an empty list is collected without asking";
  // In code order the first row is 5691002; its 999 shows whether a second collection replaced it.
  ASSERT_TRUE(module_.Main("ELST20").First().ok());
  ASSERT_TRUE(module_.Main("ELST20").Edit().ok());
  ASSERT_TRUE(module_.Main("ELST20").SetFloat("CST", 999).ok());
  ASSERT_TRUE(module_.Main("ELST20").Post().ok());
  interaction_.ScriptAnswers({data::Answer::kNo});
  ASSERT_TRUE(recalculation_.CollectMaterialList(ListCollection::kOnActivation, progress_));
  ASSERT_EQ(interaction_.Texts().size(), 1u);
  EXPECT_EQ(interaction_.Texts()[0],
            "현재 집계된 단가와 내역서에 적용된 단가가 틀릴수도 있습니다.\r\r다시 집계 하시겠습니까?");
  EXPECT_EQ(interaction_.shown[0].title, data::Cp949Text("집계"));
  EXPECT_EQ(Number("ELST20", "5691002", "CST"), 999) << "No keeps the prices entered";
  interaction_.ScriptAnswers({data::Answer::kYes});
  ASSERT_TRUE(recalculation_.CollectMaterialList(ListCollection::kOnActivation, progress_));
  EXPECT_EQ(Number("ELST20", "5691002", "CST"), 40);
}

TEST_F(MaterialListTest, AppliesListPricesToSourcesAnalysesAndItems) {
  ASSERT_TRUE(recalculation_.CollectMaterialList(ListCollection::kRegenerate, progress_));
  xbase::Table& list = module_.Main("ELST20");
  auto set = [&](const char* code, const char* field, double value) {
    ASSERT_TRUE(*data::FindWholeCode(list, code));
    ASSERT_TRUE(list.Edit().ok());
    ASSERT_TRUE(list.SetFloat(field, value).ok());
    ASSERT_TRUE(list.Post().ok());
  };
  set("A1", "CST", 1234.56);
  set("5691002", "CST", 55.9);
  set("A3", "CST", 10);
  // Item 7's unit differs from the list's row: the question comes once.
  ASSERT_TRUE(*data::FindWholeCode(list, "A3"));
  ASSERT_TRUE(list.Edit().ok());
  ASSERT_TRUE(list.SetText("UNIT", "kg").ok());
  ASSERT_TRUE(list.Post().ok());
  // Cancel answers the single question about A3's unit, ton on the item and kg on the list.
  interaction_.ScriptAnswers({data::Answer::kCancel});
  ASSERT_TRUE(recalculation_.ApplyPricesAndRecalculate());

  EXPECT_EQ(Number("ECOD20", "A1", "CST1"), 1234.56) << "a resource takes the price unrounded";
  EXPECT_EQ(Number("ECOD20", "A1", "CSTLOW"), 1234.56);
  EXPECT_EQ(Number("ECOD30", "5691002", "CST1"), 55) << "an analysis heading takes whole units";
  // 5691001: 2 × 1234.56 = 2469.12 → 2469 (whole units), + 300 labour, + 55.
  EXPECT_EQ(Number("ECOD30", "5691001", "CST1"), 2469 + 55);
  EXPECT_EQ(ItemNumber("01", 1, "CST"), 1234) << "an item takes whole units";
  // 2524 is 2469 + 55 per unit; with quantity 10 it adds 25240 to the category.
  EXPECT_EQ(ItemNumber("01", 3, "CST"), 2524) << "the analysis's new price";
  EXPECT_EQ(ItemNumber("01", 3, "LABOR"), 300);
  EXPECT_EQ(ItemNumber("01", 7, "CST"), 8) << "the user cancelled the mismatched item";
  ASSERT_EQ(interaction_.Texts().size(), 1u);
  EXPECT_EQ(interaction_.Texts()[0], "01=A3=철근\r\r이 틀립니다. 단가를 적용하시겠습니까?");
  // Item 5's long sentence is neither in the list nor an analysis: it keeps 0.
  EXPECT_EQ(ItemNumber("01", 4, "CST"), 11);
  // Items 1 and 2 both take 1234, item 3 25240, item 4 11, item 5 0, item 7 keeps 8; the subtotal
  // is left out.
  EXPECT_EQ(Number("EKOG10", "01", "CST"), 1234 + 1234 + 25240 + 11 + 0 + 8);
  for (const char* label : {"단가 적용중 입니다.", "일위대가 재계산중입니다.", "일위대가->내역적용중입니다.",
                            "자재단가->내역적용중입니다.", "전체내역 재계산 중입니다."}) {
    EXPECT_TRUE(Labelled(label)) << label;
  }
}

TEST_F(MaterialListTest, ThePercentModeLeavesAnalysesAlone) {
  module_.project().quan_edit_mode = "%";
  ASSERT_TRUE(recalculation_.CollectMaterialList(ListCollection::kRegenerate, progress_));
  xbase::Table& list = module_.Main("ELST20");
  for (auto [code, price] : {std::pair{"A1", 200.0}, std::pair{"5691001", 777.7}}) {
    ASSERT_TRUE(*data::FindWholeCode(list, code));
    ASSERT_TRUE(list.Edit().ok());
    ASSERT_TRUE(list.SetFloat("CST", price).ok());
    ASSERT_TRUE(list.Post().ok());
  }
  // In the percentage mode the analysis takes the list's 777.7 as 777 instead of being recomputed
  // from its lines.
  ASSERT_TRUE(recalculation_.ApplyPricesAndRecalculate());
  // Recomputed, the analysis would be 2 × 200 + 40 = 440.
  EXPECT_EQ(Number("ECOD30", "5691001", "CST1"), 777) << "the list's price, not recomputed";
  EXPECT_EQ(ItemNumber("01", 3, "CST"), 777);
  EXPECT_EQ(ItemNumber("01", 1, "CST"), 200);
  EXPECT_FALSE(Labelled("일위대가 재계산중입니다."));
}

}  // namespace
}  // namespace tavrel::calc
