// Tests of the category roll-up: category sums with subtotal and supplied
// items, percentage items and their chains, and the full and the short
// roll-up along the category tree — on real working tables.
#include "calc/CategoryRollUp.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "data/DataModule.h"
#include "data/MasterTemplates.h"
#include "data/WorkingSetPreparation.h"
#include "support/RecordingInteraction.h"
#include "support/RecordingProgress.h"
#include "support/TempDir.h"

namespace tavrel::calc {
namespace {

namespace fs = std::filesystem;
using data::Cp949Text;
using testing::RecordingInteraction;
using testing::TempDir;

using Costs = std::array<double, 3>;  // CST, LABOR, EXPEN

// One EKOG10 row as the tests write it. Unset fields give a set count SU of 1, zero amounts and an
// empty GUBUN, so a bare code makes an ordinary category with nothing in it.
struct Category {
  const char* code;
  double su = 1;
  Costs costs = {0, 0, 0};
  const char* gubun = "";
  const char* name = "";  // UTF-8 here, stored as code page 949
};

// One EMST10 row. CODE holds the category, QUAN keeps the quantity as text so unreadable
// quantities can be tried, and the three prices are unit prices that the code under test
// multiplies by the quantity.
struct Item {
  const char* category;
  int seq;
  const char* code1;
  const char* quan;
  Costs prices;
  const char* flags = "";  // the rate flags set: "13" sets JUK1 and JUK3
  double sonjuk = 0;
  double sonsave = 0;
  double jukyull = 0;
  const char* jigupjaje = "";  // UTF-8 here, stored as code page 949
};

// A working EKOG10 and EMST10 made from the master templates. Rows go in
// through the main handles, as the grids write them; the roll-up runs on the
// second handles, as the recalculation does.
class CategoryRollUpTest : public ::testing::Test {
 protected:
  // Builds the program directory in a temporary folder, prepares both working tables under
  // _USER/P1, then opens the second handles on those same files ordered by CODE. The functions
  // under test refuse any other order, as the last test shows. A failed ASSERT here ends SetUp and
  // with it the test.
  void SetUp() override {
    ASSERT_TRUE(data::WriteProgramDirectory(program_.path()).ok());
    module_.project().work_dir = program_ / "_USER" / "P1";
    fs::create_directories(module_.project().work_dir);
    ASSERT_TRUE(data::PrepareTable(module_, "EKOG10.DBF", "F", "Y"));
    ASSERT_TRUE(data::PrepareTable(module_, "EMST10.DBF", "F", "Y"));
    for (const char* name : {"EKOG10", "EMST10"}) {
      xbase::Table& second = module_.Second(name);
      ASSERT_TRUE(second.Open(module_.project().work_dir / (std::string(name) + ".DBF")).ok());
      ASSERT_TRUE(second.SetOrder("CODE").ok());
    }
  }

  // These second handles are what the functions under test receive; results are read back through
  // the main handles by CategoryCosts and ItemPrices.
  xbase::Table& categories() { return module_.Second("EKOG10"); }
  xbase::Table& items() { return module_.Second("EMST10"); }

  // Writes the amounts in CST, LABOR, EXPEN order to match the Costs index layout; category totals
  // and item unit prices both use it.
  static void WriteCosts(xbase::Table& table, const Costs& costs) {
    ASSERT_TRUE(table.SetFloat("CST", costs[0]).ok());
    ASSERT_TRUE(table.SetFloat("LABOR", costs[1]).ok());
    ASSERT_TRUE(table.SetFloat("EXPEN", costs[2]).ok());
  }

  // Appends one record per row through the main EKOG10 handle, in the order given, with Insert,
  // the field writes, then Post. The name passes through Cp949Text, so the stored bytes are code
  // page 949.
  void Add(std::initializer_list<Category> rows) {
    xbase::Table& table = module_.Main("EKOG10");
    for (const Category& row : rows) {
      ASSERT_TRUE(table.Insert().ok());
      ASSERT_TRUE(table.SetText("CODE", row.code).ok());
      ASSERT_TRUE(table.SetText("NAME", Cp949Text(row.name)).ok());
      ASSERT_TRUE(table.SetFloat("SU", row.su).ok());
      ASSERT_TRUE(table.SetText("GUBUN", row.gubun).ok());
      WriteCosts(table, row.costs);
      ASSERT_TRUE(table.Post().ok());
    }
  }

  // Appends items the same way through the main EMST10 handle; SEQ is stored as an integer, and
  // CODE plus SEQ is the key ItemPrices looks up.
  void Add(std::initializer_list<Item> rows) {
    xbase::Table& table = module_.Main("EMST10");
    for (const Item& row : rows) {
      ASSERT_TRUE(table.Insert().ok());
      ASSERT_TRUE(table.SetText("CODE", row.category).ok());
      ASSERT_TRUE(table.SetInteger("SEQ", row.seq).ok());
      ASSERT_TRUE(table.SetText("CODE1", row.code1).ok());
      ASSERT_TRUE(table.SetText("QUAN", row.quan).ok());
      WriteCosts(table, row.prices);
      // Takes the flags string one character at a time, and each character c sets field JUKc to
      // "1"; an empty string sets no flag.
      for (const char* flag = row.flags; *flag; ++flag) {
        ASSERT_TRUE(table.SetText(std::string("JUK") + *flag, "1").ok());
      }
      ASSERT_TRUE(table.SetFloat("SONJUK", row.sonjuk).ok());
      ASSERT_TRUE(table.SetFloat("SONSAVE", row.sonsave).ok());
      ASSERT_TRUE(table.SetFloat("JUKYULL", row.jukyull).ok());
      ASSERT_TRUE(table.SetText("JIGUPJAJE", Cp949Text(row.jigupjaje)).ok());
      ASSERT_TRUE(table.Post().ok());
    }
  }

  // Blank-pads a code to 12 characters, the CODE key layout FindKey expects; resize cuts a longer
  // code to 12.
  static std::string Padded(std::string_view code) {
    std::string padded(code);
    padded.resize(12, ' ');
    return padded;
  }

  // Read through the main handles: what the grids would show.
  Costs CategoryCosts(std::string_view code) {
    return CostsAt(module_.Main("EKOG10"), Padded(code), code);
  }
  // The EMST10 key is the 12-character category followed by SEQ right-aligned in 6 characters, so
  // category "01" with seq 3 becomes "01", ten blanks, then "     3".
  Costs ItemPrices(std::string_view category, int seq) {
    char seq_text[8];
    std::snprintf(seq_text, sizeof seq_text, "%6d", seq);  // STR(SEQ, 6, 0)
    return CostsAt(module_.Main("EMST10"), Padded(category) + seq_text, category);
  }

  // Declaration order matters: module_ takes program_.path() and interaction_ in its initializer,
  // so both must come before it, and they are destroyed after it.
  TempDir program_;
  RecordingInteraction interaction_;
  data::DataModuleTav10 module_{program_.path(), interaction_};

 private:
  // On a lookup error or a missing record it records a non-fatal failure and returns -1 amounts,
  // so the caller's EXPECT_EQ fails too instead of reading whatever record the cursor is on.
  static Costs CostsAt(xbase::Table& table, const std::string& key, std::string_view what) {
    auto found = table.FindKey(key);
    if (!found.ok() || !*found) {
      ADD_FAILURE() << "no record for " << what;
      return {-1, -1, -1};
    }
    return {table.GetFloat("CST"), table.GetFloat("LABOR"), table.GetFloat("EXPEN")};
  }
};

// --- Category sums -----------------------------------------------------------------

TEST_F(CategoryRollUpTest, SubtotalItemsTakeTheRunningSumsAndTheCategoryOnlyCountedItems) {
  // 01 starts at 9,9,9 to show that the sum replaces its amounts; 0101 and 02 hold items that must
  // not leak into 01.
  Add({Category{"01", 1, {9, 9, 9}}, Category{"0101"}, Category{"02"}});
  // Each amount is quantity times unit price, truncated to a whole number per item. Item 5 is the
  // supplied item and item 6 has quantity "abc"; neither adds to a running sum or to the category.
  Add({
      Item{"01", 1, "A0001", "1.5", {101, 33, 7}},    // 151.5, 49.5, 10.5 → 151, 49, 10
      Item{"01", 2, "A0002", "2", {1000, 500, 0.4}},  // 2000, 1000, 0.8 → 0
      Item{"01", 3, "ZZTM00001", "1", {5, 5, 5}},
      Item{"01", 4, "A0003", "3", {10.5, 20, 30}},  // 31.5 → 31, 60, 90
      Item{"01", 5, "A0004", "1", {7777, 7777, 7777}, "", 0, 0, 0, "관급자재"},
      Item{"01", 6, "A0005", "abc", {1000, 1000, 1000}},  // an unreadable quantity is 0
      Item{"01", 7, "ZZTM00002", "1", {5, 5, 5}},
      Item{"0101", 1, "A0006", "1", {500000, 0, 0}},  // a sub-category's item is not its own
      Item{"02", 1, "A0007", "1", {300000, 0, 0}},
  });
  ASSERT_TRUE(SumCategoryItems(categories(), items(), "01").ok());
  // The first subtotal holds the running sum of items 1 and 2: 151 + 2000 = 2151, 49 + 1000 =
  // 1049, 10 + 0 = 10.
  EXPECT_EQ(ItemPrices("01", 3), (Costs{2151, 1049, 10}));
  // The running sum restarts after a subtotal, so the second one holds item 4 alone. Subtotals
  // stay out of the category sum: 151 + 2000 + 31 = 2182, 49 + 1000 + 60 = 1109, 10 + 0 + 90 =
  // 100.
  EXPECT_EQ(ItemPrices("01", 7), (Costs{31, 60, 90})) << "zeroed after the first subtotal";
  // Each item is truncated before it is added: the plain sums would be 2183, 1109.5, 101.3.
  EXPECT_EQ(CategoryCosts("01"), (Costs{2182, 1109, 100}));
  // Only subtotal rows are overwritten with amounts; item 1 keeps its unit prices although its
  // amount 151.5 was counted as 151.
  EXPECT_EQ(ItemPrices("01", 1), (Costs{101, 33, 7})) << "counted items keep their unit prices";
}

TEST_F(CategoryRollUpTest, WhatACategoryRecordGetsWithoutOwnItemsOrWithoutARecord) {
  Add({Category{"01", 1, {5, 5, 5}}, Category{"0101"}, Category{"02", 1, {7, 7, 7}}});
  Add({Item{"0101", 1, "A0001", "1", {100, 0, 0}}, Item{"09", 1, "A0002", "2", {4, 3, 2}},
       Item{"09", 2, "ZZTM00001", "1", {0, 0, 0}}});

  // The only item under 01 is filed under 0101, and a category counts only items under its own
  // code, so 01 is set to 0,0,0 rather than keeping 5,5,5.
  ASSERT_TRUE(SumCategoryItems(categories(), items(), "01").ok());
  EXPECT_EQ(CategoryCosts("01"), (Costs{0, 0, 0})) << "its items all sit in a sub-category";
  // 02 has no items at all, and unlike 01 its record keeps the amounts it had.
  ASSERT_TRUE(SumCategoryItems(categories(), items(), "02").ok());
  EXPECT_EQ(CategoryCosts("02"), (Costs{7, 7, 7})) << "no item is under it at all";
  ASSERT_TRUE(SumCategoryItems(categories(), items(), "0101        ").ok());
  EXPECT_EQ(CategoryCosts("0101"), (Costs{100, 0, 0})) << "a blank-padded code is the same code";

  // Items of a category missing from EKOG10 are still priced; no record is made for it.
  ASSERT_TRUE(SumCategoryItems(categories(), items(), "09").ok());
  // 8,6,4 is quantity 2 times 4,3,2: the subtotal of 09 is filled although EKOG10 has no 09
  // record.
  EXPECT_EQ(ItemPrices("09", 2), (Costs{8, 6, 4}));
  // Still the three records added, so the call for 09 inserted none.
  EXPECT_EQ(*categories().VisibleRecordCount(), 3u);
}

TEST_F(CategoryRollUpTest, TheItemCursorIsBackWhereItWasAfterEveryCall) {
  Add({Category{"01"}, Category{"02"}});
  Add({Item{"01", 1, "A0001", "1", {100, 0, 0}, "1"},
       Item{"01", 2, "PPS0000001", "1", {0, 0, 0}, "", 0, 0, 10},
       Item{"01", 3, "ZZTM00001", "1", {0, 0, 0}}, Item{"02", 1, "A0002", "1", {1, 1, 1}},
       Item{"02", 2, "A0003", "1", {2, 2, 2}}, Item{"03", 1, "PPS0000009", "1", {0, 0, 0}}});
  // Seek puts the item cursor on category 02, seq 2, a record none of the calls changes; every
  // call must leave it there.
  ASSERT_TRUE(items().Seek(Padded("02") + "     2").value());
  const uint32_t record = items().RecNo();

  // The calls cover a full computation of 01, a sum over 05 which has no items, and a rate
  // computation on 03 whose PPS0000009 names no flag, so it returns an error.
  const std::pair<const char*, std::function<Status()>> calls[] = {
      {"all steps", [&] { return ComputeCategoryItems(categories(), items(), "01"); }},
      {"no items", [&] { return SumCategoryItems(categories(), items(), "05"); }},
      {"failure", [&] { return ComputeRateItems(items(), "03"); }},
  };
  for (const auto& [what, call] : calls) {
    SCOPED_TRACE(what);
    (void)call();
    // Compared by record number, because the calls move the very cursor the test reads.
    EXPECT_EQ(items().RecNo(), record);
  }
  // 110 is item 1's 100 plus 10 % of it from PPS0000001, which takes the JUK1 rows; item 1 is
  // flagged "1".
  EXPECT_EQ(ItemPrices("01", 3), (Costs{110, 0, 0})) << "the work was done";
}

// --- Percentage items --------------------------------------------------------------

struct RateCase {
  // sonjuk chooses which amounts form the base and sonsave which single amount receives the
  // percentage; expected is the percentage item's CST, LABOR and EXPEN afterwards.
  double sonjuk;
  double sonsave;
  Costs expected;
};

// Runs the whole fixture once for each RateCase listed below.
class RateItemTest : public CategoryRollUpTest, public ::testing::WithParamInterface<RateCase> {};

// The base rows flagged in JUK3 have the amounts 2002 material (1000 + T(1002.5)),
// 12345 labour (12000 + 345) and 317 expense (300 + T(17.5)); the rate is 10 %.
TEST_P(RateItemTest, ChoosesTheBaseAndTheTargetClassAndTruncates) {
  const RateCase& c = GetParam();
  Add({Category{"01"}});
  Add({
      Item{"01", 1, "A0001", "1", {1000, 12000, 300}, "3"},
      Item{"01", 2, "A0002", "2.5", {401, 138, 7}, "3"},
      Item{"01", 3, "A0003", "1", {50000, 50000, 50000}, "12"},     // another flag
      Item{"01", 4, "ZZTM00001", "1", {90000, 90000, 90000}, "3"},  // subtotals are no base
      Item{"01", 5, "PPS0000003", "1", {9, 9, 9}, "", c.sonjuk, c.sonsave, 10},
      Item{"0101", 1, "A0004", "1", {70000, 70000, 70000}, "3"},  // other categories are no base
      Item{"02", 1, "A0005", "1", {80000, 80000, 80000}, "3"},
  });
  // The trailing 3 of PPS0000003 ties it to the JUK3 rows, and its JUKYULL of 10 is the rate.
  ASSERT_TRUE(ComputeRateItems(items(), "01").ok());
  // The classes that are not the target end at 0, so the 9,9,9 given to the item is overwritten
  // entirely.
  EXPECT_EQ(ItemPrices("01", 5), c.expected);
}

// Worked: material 2002 × 10 % = 200.2 gives 200, labour 12345 gives 1234.5 then 1234, expense 317
// gives 31.7 then 31, all three 14664 gives 1466.4 then 1466. SONJUK 2.5 rounds to 2 (expense),
// SONSAVE 0.5 to 0 (material).
INSTANTIATE_TEST_SUITE_P(
    CategoryRollUp, RateItemTest,
    ::testing::Values(RateCase{0, 0, {200, 0, 0}},     // material base, into material
                      RateCase{1, 0, {1234, 0, 0}},    // T(1234.5)
                      RateCase{2, 2, {0, 0, 31}},      // expense into expense
                      RateCase{3, 1, {0, 1466, 0}},    // all three into labour
                      RateCase{2.5, 0.5, {31, 0, 0}},  // halves go to the even number
                      RateCase{7, 9, {200, 0, 0}}));   // other values mean material

TEST_F(CategoryRollUpTest, PercentageItemsBasedOnLaterOnesSettleWithinEightWalks) {
  // PPS…k takes 50 % of the rows flagged in JUKk; PPS…k itself is flagged in
  // JUK(k+1). In item order the chain runs backwards, so each walk settles one
  // more link and the eighth settles the last.
  Add({Category{"01"}});
  Add({
      Item{"01", 1, "PPS0000008", "1", {0, 0, 0}, "", 0, 0, 50},
      Item{"01", 2, "PPS0000007", "1", {0, 0, 0}, "8", 0, 0, 50},
      Item{"01", 3, "PPS0000006", "1", {0, 0, 0}, "7", 0, 0, 50},
      Item{"01", 4, "PPS0000005", "1", {0, 0, 0}, "6", 0, 0, 50},
      Item{"01", 5, "PPS0000004", "1", {0, 0, 0}, "5", 0, 0, 50},
      Item{"01", 6, "PPS0000003", "1", {0, 0, 0}, "4", 0, 0, 50},
      Item{"01", 7, "PPS0000002", "1", {0, 0, 0}, "3", 0, 0, 50},
      Item{"01", 8, "PPS0000001", "1", {0, 0, 0}, "2", 0, 0, 50},
      Item{"01", 9, "A0001", "1", {1000000, 0, 0}, "1"},
  });
  // One ComputeCategoryItems call runs the repeated percentage walks and then the category sum.
  ASSERT_TRUE(ComputeCategoryItems(categories(), items(), "01").ok());
  // Each link halves and truncates: 1000000, 500000, …, 15625, 7812 (from 7812.5), 3906. Listed by
  // seq, so seq 1, PPS0000008, holds the last link.
  const double expected[] = {3906, 7812, 15625, 31250, 62500, 125000, 250000, 500000};
  for (int seq = 1; seq <= 8; ++seq) {
    EXPECT_EQ(ItemPrices("01", seq)[0], expected[seq - 1]) << "item " << seq;
  }
  // 1996093 is the base 1000000 plus the eight percentage amounts; the sum uses the settled
  // values.
  EXPECT_EQ(CategoryCosts("01"), (Costs{1996093, 0, 0})) << "summed after the percentages";
}

TEST_F(CategoryRollUpTest, APercentageItemNamingNoFlagStopsItsOwnCategoryOnly) {
  // Every failing category starts at 9,9,9, so a category that was not summed stays visible.
  Add({Category{"01", 1, {9, 9, 9}}, Category{"02", 1, {9, 9, 9}}, Category{"03", 1, {9, 9, 9}},
       Category{"04", 1, {9, 9, 9}}, Category{"05"}});
  // The percentage codes end in 9, in 0, in a letter, or stop at the prefix; the test expects none
  // of them to name a flag.
  Add({Item{"01", 1, "PPS0000009", "1", {5, 5, 5}}, Item{"02", 1, "PPS0000000", "1", {5, 5, 5}},
       Item{"03", 1, "PPS000000A", "1", {5, 5, 5}}, Item{"04", 1, "PPS", "1", {5, 5, 5}},
       Item{"05", 1, "A0001", "1", {100, 0, 0}, "1"},
       Item{"05", 2, "PPS0000001", "1", {0, 0, 0}, "", 0, 0, 10}});
  // Each call must fail with InvalidArgument, leave the item's 5,5,5 untouched and skip the
  // category sum.
  for (const char* category : {"01", "02", "03", "04"}) {
    SCOPED_TRACE(category);
    Status status = ComputeCategoryItems(categories(), items(), category);
    EXPECT_TRUE(status.IsInvalidArgument()) << status.ToString();
    EXPECT_EQ(ItemPrices(category, 1), (Costs{5, 5, 5}));
    EXPECT_EQ(CategoryCosts(category), (Costs{9, 9, 9})) << "the category is not summed";
  }
  // A failure in one category does not spill into the next call: 05 gets 100 plus 10 % of it, so
  // 110.
  ASSERT_TRUE(ComputeCategoryItems(categories(), items(), "05").ok()) << "the next one goes on";
  EXPECT_EQ(CategoryCosts("05"), (Costs{110, 0, 0}));
}

// --- Roll-up along the tree ---------------------------------------------------------

struct SetCountCase {
  // su is the set count of child 0101; full and chain are the amounts expected for 01 after each
  // roll-up.
  double su;
  Costs full;   // 01 after the full roll-up
  Costs chain;  // 01 after the short roll-up from 0101
};

class SetCountTest : public CategoryRollUpTest,
                     public ::testing::WithParamInterface<SetCountCase> {};

TEST_P(SetCountTest, ChildrenCountTimesTheirSetsAndDivisionsStayOut) {
  const SetCountCase& c = GetParam();
  // 01 starts at 1,1,1 and is replaced by the roll-up; 0102, with GUBUN "1", never contributes its
  // 500,50,5.
  Add({Category{"01", 1, {1, 1, 1}}, Category{"0101", c.su, {1000, 100, 10}},
       Category{"0102", 1, {500, 50, 5}, "1"}});
  // A null progress pointer is accepted, and the full roll-up then runs without a display.
  ASSERT_TRUE(RollUpCategories(categories(), nullptr).ok());
  EXPECT_EQ(CategoryCosts("01"), c.full);
  // The short roll-up starts at 0101 and recomputes its ancestor 01 over whatever the full roll-up
  // left there.
  ASSERT_TRUE(RollUpCategoryChain(categories(), "0101").ok());
  EXPECT_EQ(CategoryCosts("01"), c.chain);
}

// Set counts round to whole numbers, halves to the even one; the full roll-up
// lets a count of 0 add nothing, the short one counts it once.
INSTANTIATE_TEST_SUITE_P(CategoryRollUp, SetCountTest,
                         ::testing::Values(SetCountCase{2, {2000, 200, 20}, {2000, 200, 20}},
                                           SetCountCase{0, {0, 0, 0}, {1000, 100, 10}},
                                           SetCountCase{0.5, {0, 0, 0}, {1000, 100, 10}},
                                           SetCountCase{1.4, {1000, 100, 10}, {1000, 100, 10}},
                                           SetCountCase{2.5, {2000, 200, 20}, {2000, 200, 20}},
                                           SetCountCase{3.5, {4000, 400, 40}, {4000, 400, 40}}));

TEST_F(CategoryRollUpTest, RecalculatedTreeSumsDeeperLevelsFirstAndDropsParentsOwnItems) {
  Add({Category{"01", 1, {5, 5, 5}}, Category{"0101", 2}, Category{"010101", 3},
       Category{"010102", 1}, Category{"0102", 1}});
  Add({Item{"0101", 1, "A0001", "1", {999, 0, 0}},  // a parent's own item
       Item{"010101", 1, "A0002", "1", {10, 1, 0}}, Item{"010102", 1, "A0003", "2", {20, 0, 0}},
       Item{"0102", 1, "A0004", "1", {7, 0, 0}}});
  // Each category is first computed from its own items, which leaves 0101 at 999 from its own
  // A0001.
  for (const char* category : {"01", "0101", "010101", "010102", "0102"}) {
    ASSERT_TRUE(ComputeCategoryItems(categories(), items(), category).ok()) << category;
  }
  ASSERT_EQ(CategoryCosts("0101"), (Costs{999, 0, 0}));
  // Deepest level first: 010101 and 010102 are leaves and keep 10,1,0 and 40,0,0, then 0101
  // replaces its 999, then 01 becomes 2 × (70,3,0) + (7,0,0).
  ASSERT_TRUE(RollUpCategories(categories(), nullptr).ok());
  EXPECT_EQ(CategoryCosts("0101"), (Costs{70, 3, 0})) << "3 × (10, 1, 0) + (40, 0, 0)";
  EXPECT_EQ(CategoryCosts("01"), (Costs{147, 6, 0})) << "2 × 0101 + 0102";
  EXPECT_EQ(CategoryCosts("010101"), (Costs{10, 1, 0}));
}

TEST_F(CategoryRollUpTest, FullRollUpLevelsAreTheCodeLengthsInUse) {
  // Lengths 1, 3 and 5 are in use: 135 is a direct child of 1.
  Add({Category{"1", 1, {5, 5, 5}}, Category{"135", 2, {4, 0, 0}},
       Category{"13579", 1, {3, 0, 0}}});
  // Levels 1, 3, 5: 135 becomes 1 × 13579 = 3, then 1 becomes 2 × 135 = 6; both replace what they
  // held.
  ASSERT_TRUE(RollUpCategories(categories(), nullptr).ok());
  EXPECT_EQ(CategoryCosts("135"), (Costs{3, 0, 0}));
  EXPECT_EQ(CategoryCosts("1"), (Costs{6, 0, 0}));
}

TEST_F(CategoryRollUpTest, FullRollUpCarriesNothingAcrossAMissingLevel) {
  // Length 4 is in use under 01 but not under 02, so 020101 is no direct child of 02.
  Add({Category{"01", 1, {5, 5, 5}}, Category{"0101", 1, {8, 0, 0}},
       Category{"010101", 1, {3, 0, 0}}, Category{"02", 1, {7, 7, 7}},
       Category{"020101", 1, {4, 0, 0}}});
  // Under 01 the lengths 4 and 6 chain, so 0101 becomes 3 and 01 becomes 3. Under 02 only length 6
  // exists, and the next level down, 4, finds nothing.
  ASSERT_TRUE(RollUpCategories(categories(), nullptr).ok());
  EXPECT_EQ(CategoryCosts("01"), (Costs{3, 0, 0}));
  EXPECT_EQ(CategoryCosts("02"), (Costs{7, 7, 7}))
      << "a category without direct children keeps its amounts";
}

TEST_F(CategoryRollUpTest, FullRollUpShowsEachChildAndKeepsViewsQuietUntilTheEnd) {
  // Names are UTF-8 here and stored through Cp949Text; they appear in the progress labels.
  Add({Category{"01", 1, {}, "", "토공사"}, Category{"0101", 1, {}, "", "터파기"},
       Category{"0102", 1, {}, "1", "되메우기"}, Category{"02", 1, {}, "", "철근"}});
  std::vector<xbase::DataEvent> events;
  // Records each data event the second EKOG10 handle raises during the roll-up.
  categories().SetOnDataEvent(
      [&](xbase::Table&, xbase::DataEvent event) { events.push_back(event); });
  testing::RecordingProgress progress;

  ASSERT_TRUE(RollUpCategories(categories(), &progress).ok());
  const std::string prefix = Cp949Text("상위공종 집계중...");
  // The first label is empty, then one label per child rolled up: the prefix, the code, a blank
  // and the name. The division 0102 is labelled too; 02 has no children and gets no label.
  EXPECT_EQ(progress.labels, (std::vector<std::string>{"", prefix + "0101 " + Cp949Text("터파기"),
                                                       prefix + "0102 " + Cp949Text("되메우기")}));
  // The maximum is the number of category records, 4.
  EXPECT_EQ(progress.maximum, 4);
  EXPECT_EQ(progress.position, 4) << "full at the end";
  // A single data-set-changed event after the work, and controls enabled again once the call
  // returns.
  EXPECT_EQ(events, (std::vector<xbase::DataEvent>{xbase::DataEvent::kDataSetChanged}));
  EXPECT_FALSE(categories().ControlsDisabled());
}

TEST_F(CategoryRollUpTest, ChainRecomputesTheExistingAncestorsLongestFirst) {
  Add({Category{"1", 1, {5, 5, 5}}, Category{"12", 1, {1000, 1000, 1000}},
       Category{"123", 2, {100, 10, 1}}, Category{"124", 0, {50, 0, 0}},
       Category{"125", 1, {999, 0, 0}, "2"}, Category{"13", 3, {7, 0, 0}},
       // No 23 or 234: 2 takes the codes as long as 2345 and passes over 21.
       Category{"2", 1, {5, 5, 5}}, Category{"21", 1, {60, 0, 0}},
       Category{"2345", 1, {40, 0, 0}}});
  // The chain starts from a blank-padded code, and its existing ancestors are 12 and 1.
  ASSERT_TRUE(RollUpCategoryChain(categories(), "123         ").ok());
  // 12 = 2 × 123 + 124 counted once for its SU of 0 = 200 + 50, 20, 2; 125, with GUBUN "2", stays
  // out, and 12's own 1000s are replaced.
  EXPECT_EQ(CategoryCosts("12"), (Costs{250, 20, 2}));
  // 1 = 12 at 250,20,2 plus 3 × 13 at 7, so 250 + 21 = 271.
  EXPECT_EQ(CategoryCosts("1"), (Costs{271, 20, 2})) << "12 recomputed before 1 reads it";
  ASSERT_TRUE(RollUpCategoryChain(categories(), "2345").ok());
  // 2 takes only 2345 at 40; 21, shorter than 2345, is not counted.
  EXPECT_EQ(CategoryCosts("2"), (Costs{40, 0, 0}));
}

TEST_F(CategoryRollUpTest, CursorsInAnotherOrderAreRefused) {
  Add({Category{"01", 1, {5, 5, 5}}, Category{"0101", 1, {8, 0, 0}}});
  // In CODE1 order the rate computation refuses with InvalidArgument.
  ASSERT_TRUE(items().SetOrder("CODE1").ok());
  EXPECT_TRUE(ComputeRateItems(items(), "01").IsInvalidArgument());
  // With no index order both roll-ups refuse, and 01 keeping 5,5,5 shows that nothing ran.
  ASSERT_TRUE(categories().SetOrder("").ok());
  EXPECT_TRUE(RollUpCategories(categories(), nullptr).IsInvalidArgument());
  EXPECT_TRUE(RollUpCategoryChain(categories(), "0101").IsInvalidArgument());
  EXPECT_EQ(CategoryCosts("01"), (Costs{5, 5, 5}));
}

}  // namespace
}  // namespace tavrel::calc
