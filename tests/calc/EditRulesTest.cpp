// Tests of the rules that follow an edit in the grids: quantities checked,
// prices copied to items with the same code, amounts recalculated.
#include "calc/EditRules.h"

#include "WorkingSetFixture.h"

namespace tavrel::calc {
namespace {

class EditRulesTest : public WorkingSetFixture {
 protected:
  // Seeding runs with the change handlers off so the edit rules do not react to the fixture's own
  // writes; they are turned on afterwards, with 0101 current.
  void SetUp() override {
    WorkingSetFixture::SetUp();
    recalculation_.SetChangeHandlers(false);  // a bulk writer
    Category("01");
    Category("0101");
    Category("0102");
    Item("0101", 1, "A1", "2", {{"CST", "100"}, {"LABOR", "10"}});
    Item("0101", 2, "A2", "1", {{"CST", "5"}});
    Item("0102", 1, "A1", "3", {{"CST", "100"}, {"LABOR", "10"}});
    recalculation_.SetChangeHandlers(true);
    recalculation_.SetCurrentCategory("0101");
  }

  // Edits field `field` of item `seq` of category 0101 as a grid does.
  void EditItem(int seq, const char* field, const std::string& text) {
    // Scans the main EMST10 handle from the first row, failing if it runs off the end, and leaves
    // the row in edit with one field set. Posting and recalculating come only from the rules
    // reacting to that change.
    xbase::Table& items = module_.Main("EMST10");
    ASSERT_TRUE(items.First().ok());
    while (items.GetInteger("SEQ") != seq || items.GetTextView("CODE") != "0101") {
      ASSERT_TRUE(items.Next().ok());
      ASSERT_FALSE(items.Eof());
    }
    ASSERT_TRUE(items.Edit().ok());
    ASSERT_TRUE(items.SetText(field, text).ok());
  }

  // recalculation_ must be declared before rules_, which takes it in its initializer.
  Recalculation recalculation_{module_};
  EditRules rules_{module_, recalculation_};
};

TEST_F(EditRulesTest, RefusesAQuantityThatIsNoNumber) {
  EditItem(1, "QUAN", "abc");
  EXPECT_EQ(interaction_.Texts(), std::vector<std::string>{"수량입력 오류"});
  EXPECT_EQ(interaction_.shown[0].icon, data::Icon::kInformation);
  // The refused row is still posted, with QUAN emptied, instead of staying in edit.
  EXPECT_EQ(module_.Main("EMST10").state(), xbase::TableState::kBrowse) << "posted";
  EXPECT_EQ(module_.Main("EMST10").GetText("QUAN"), "");
  EXPECT_FALSE(module_.project().modified);
  EXPECT_EQ(Number("EKOG10", "0101", "CST"), 0) << "no recalculation";
}

TEST_F(EditRulesTest, PostsAQuantityAndRecalculatesTheCategoryChain) {
  EditItem(1, "QUAN", "4");
  EXPECT_TRUE(interaction_.shown.empty());
  EXPECT_EQ(module_.Main("EMST10").state(), xbase::TableState::kBrowse);
  // 4 × 100 + 1 × 5 = 405 for 0101.
  EXPECT_EQ(Number("EKOG10", "0101", "CST"), 405);
  EXPECT_EQ(Number("EKOG10", "01", "CST"), 405) << "0102 was not recalculated: it holds 0";
  EXPECT_TRUE(module_.project().modified);

  EditItem(1, "QUAN", "");
  // The empty quantity counts as 0, so only A2's 5 remains.
  EXPECT_EQ(Number("EKOG10", "0101", "CST"), 5) << "an empty quantity counts as 0";
}

TEST_F(EditRulesTest, CopiesAnEditedPriceToItemsWithTheSameCode) {
  struct {
    bool danga_update;
    bool auto_calc;
    double other_item_labour;
    double other_category_labour;
  } cases[] = {
      {true, false, 25, 30},   // copied; only the current category recalculated
      {true, true, 25, 75},    // copied; the whole project recalculated
      {false, true, 10, 30},   // not copied
  };
  // Each round first restores LABOR 10 on both A1 items and recalculates everything, so 0102
  // starts at 3 × 10 = 30.
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.danga_update << c.auto_calc);
    module_.options().danga_update = c.danga_update;
    module_.options().auto_calc = c.auto_calc;
    EditItem(1, "LABOR", "10");  // back to the start
    ASSERT_TRUE(module_.Main("EMST10").state() == xbase::TableState::kBrowse);
    ASSERT_TRUE(recalculation_.ApplyPriceToSameItems("A1", 100, 10, 0));
    ASSERT_TRUE(recalculation_.RecalculateAll());
    EditItem(1, "LABOR", "25");
    EXPECT_EQ(ItemNumber("0101", 1, "LABOR"), 25);
    EXPECT_EQ(ItemNumber("0102", 1, "LABOR"), c.other_item_labour);
    // 0101 is always 2 × 25 = 50; 0102 reaches 3 × 25 = 75 only when auto_calc recalculates the
    // project.
    EXPECT_EQ(Number("EKOG10", "0101", "LABOR"), 50);
    EXPECT_EQ(Number("EKOG10", "0102", "LABOR"), c.other_category_labour);
  }
}

TEST_F(EditRulesTest, DetachedRulesDoNothing) {
  recalculation_.SetChangeHandlers(false);
  EditItem(1, "QUAN", "abc");
  EXPECT_TRUE(interaction_.shown.empty());
  // With the handlers off nothing reacts, and the edited row must be cancelled by hand.
  EXPECT_EQ(module_.Main("EMST10").state(), xbase::TableState::kEdit) << "nothing posted";
  module_.Main("EMST10").Cancel();
  recalculation_.SetChangeHandlers(true);
  EXPECT_TRUE(rules_.attached());
}

TEST_F(EditRulesTest, AListPriceIsPostedButNotApplied) {
  ASSERT_TRUE(recalculation_.CollectMaterialList(ListCollection::kRegenerate, module_.progress()));
  xbase::Table& list = module_.Main("ELST20");
  ASSERT_TRUE(*data::FindWholeCode(list, "A1"));
  ASSERT_TRUE(list.Edit().ok());
  ASSERT_TRUE(list.SetFloat("CST", 700).ok());
  EXPECT_EQ(list.state(), xbase::TableState::kBrowse);
  EXPECT_EQ(Number("ELST20", "A1", "CST"), 700);
  // The list price is posted, but the item's 100 is not changed.
  EXPECT_EQ(ItemNumber("0101", 1, "CST"), 100);
  EXPECT_TRUE(module_.project().modified);
}

}  // namespace
}  // namespace tavrel::calc
