// Tests of the applied analysis list's logic: its own handle, the marks and
// their column, and a handle that cannot be opened.
#include "views/AnalysisList.h"

#include "ListProject.h"
#include "views/MarkColumn.h"

namespace tavrel::views {
namespace {

class AnalysisListTest : public ListProject {
 protected:
  void SetUp() override {
    ListProject::SetUp();
    // Stored out of code order: the list shows them in code order.
    for (const char* code : {"5691003", "5691001", "5691005", "5691002", "5691004"}) {
      Add("ECOD30", {{"CODE", code}, {"NAME", std::string("일위대가 ") + code}});
    }
    ASSERT_TRUE(module_.Main("ECOD30").First().ok());
  }
};

TEST_F(AnalysisListTest, TheListMovesOnItsOwnHandleAndMarksInCodeOrder) {
  AnalysisList list(module_);
  ASSERT_EQ(list.Activate(), AnalysisList::Opened::kOk);
  EXPECT_EQ(list.rows(), (RowCodes{"5691001", "5691002", "5691003", "5691004", "5691005"}));
  uint32_t project_record = module_.Main("ECOD30").RecNo();
  ASSERT_TRUE(list.handle().Last().ok());
  EXPECT_EQ(module_.Main("ECOD30").RecNo(), project_record) << "no other window moves";

  // Rows 5 then 2 with the range command; row 4 toggled off again.
  list.marks().Shift(list.rows(), 4);
  list.marks().Shift(list.rows(), 1);
  list.marks().Toggle(list.rows(), 3);
  EXPECT_EQ(list.marked(), (std::set<std::string>{"5691002", "5691003", "5691005"}));
  // The mark column follows the list at the next fetch, through the list's
  // handle and through a reader alike.
  ASSERT_TRUE(list.handle().First().ok());
  EXPECT_FALSE(ShowsMark(list.handle()));
  ASSERT_TRUE(list.handle().Next().ok());
  EXPECT_TRUE(ShowsMark(list.handle()));
  std::unique_ptr<xbase::Table> reader = list.NewReader();
  ASSERT_TRUE(reader->SetOrder("CODE").ok());
  ASSERT_TRUE(reader->Open(module_.Main("ECOD30").path()).ok());
  ASSERT_TRUE(reader->Last().ok());
  EXPECT_TRUE(ShowsMark(*reader));
  EXPECT_TRUE(list.CanPrint());

  // Activated again after a report closes: the marks stay, the anchor goes.
  list.marks().Shift(list.rows(), 0);
  ASSERT_EQ(list.Activate(), AnalysisList::Opened::kOk);
  EXPECT_FALSE(list.marks().anchor());
  EXPECT_EQ(list.marked().size(), 4u);
  EXPECT_TRUE(interaction_.shown.empty());
}

TEST_F(AnalysisListTest, AnUnopenableHandleIsShownAndOnlyTheListCloses) {
  // The project's table held exclusively: a shared open of it is refused.
  xbase::Table& headings = module_.Main("ECOD30");
  std::filesystem::path path = headings.path();
  headings.Close();
  ASSERT_TRUE(headings.Open(path, xbase::ShareMode::kExclusive).ok());
  AnalysisList list(module_);
  EXPECT_EQ(list.Activate(), AnalysisList::Opened::kFailed);
  ASSERT_EQ(interaction_.Texts().size(), 1u);
  EXPECT_EQ(interaction_.Texts()[0].rfind("File Open Error", 0), 0u);
  EXPECT_FALSE(list.CanPrint());
  EXPECT_TRUE(headings.IsActive()) << "the project stays open";

  headings.Close();
  EXPECT_EQ(AnalysisList(module_).Activate(), AnalysisList::Opened::kNoProject);
}

TEST_F(AnalysisListTest, AnEmptyTableHasNothingToPrint) {
  ASSERT_TRUE(module_.Main("ECOD30").Zap().ok());
  AnalysisList list(module_);
  ASSERT_EQ(list.Activate(), AnalysisList::Opened::kOk);
  EXPECT_TRUE(list.rows().empty());
  EXPECT_FALSE(list.CanPrint());
  list.marks().MarkAll(list.rows());
  EXPECT_TRUE(list.marked().empty());
}

}  // namespace
}  // namespace tavrel::views
