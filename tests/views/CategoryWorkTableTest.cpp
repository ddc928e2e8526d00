// Tests of taking the category amounts for the overall summary through the
// work table, and of the summary's tables as the editor opens and closes
// them.
#include "views/CategoryWorkTable.h"

#include "ListProject.h"
#include "views/SummaryTables.h"

namespace tavrel::views {
namespace {

namespace fs = std::filesystem;

// This fixture reuses the working set that ListProject prepares. AddCategory writes one EKOG10 row
// and always sets SU to 3, so the first test can show that SU never reaches the sums.
class CategoryWorkTableTest : public ListProject {
 protected:
  void AddCategory(const char* code, const char* name, const char* cst, const char* labor, const char* expen) {
    Add("EKOG10", {{"CODE", code}, {"NAME", name}, {"CST", cst}, {"LABOR", labor}, {"EXPEN", expen}, {"SU", "3"}});
  }
  // Only the file stem is compared, so the table matches whatever its extension.
  bool TempHolds(const char* name) {
    for (const auto& entry : fs::directory_iterator(module_.project().temp_dir)) {
      if (entry.path().stem() == name) return true;
    }
    return false;
  }
};

// The parents 01 and 02 are left out. The leaves 0201 (토공사) and 0101 (토 공 사) have the same name
// once blanks are ignored, so they form one group: the code 0101, 0101's own name, and the sums
// 10+1, 20+2 and 30+3.
TEST_F(CategoryWorkTableTest, LeafCategoriesComeBackGroupedInCodeOrder) {
  AddCategory("02", "토목공사", "9", "9", "9");
  AddCategory("0201", "토공사", "1", "2", "3");
  AddCategory("01", "건축공사", "9", "9", "9");
  AddCategory("0101", "토 공 사", "10", "20", "30");
  AddCategory("0102", "철근콘크리트공사", "5", "0", "0");
  std::optional<std::vector<CategoryGroup>> groups = GatherCategoryGroups(module_);
  ASSERT_TRUE(groups);
  ASSERT_EQ(groups->size(), 2u);
  EXPECT_EQ((*groups)[0], (CategoryGroup{"0101", data::Cp949Text("토 공 사"), 11, 22, 33}))
      << "set counts play no part";
  EXPECT_EQ((*groups)[1].name, data::Cp949Text("철근콘크리트공사"));
  EXPECT_FALSE(TempHolds("EKOGW0")) << "the work table is removed";
  EXPECT_TRUE(interaction_.shown.empty());
}

// When the work table cannot be copied, the result is nullopt and a message is shown. When the
// category table is closed, the result is an empty list and nothing is shown.
TEST_F(CategoryWorkTableTest, AWorkTableThatCannotBeMadeIsShown) {
  AddCategory("01", "토공사", "1", "0", "0");
  // The temporary directory is gone: no work table can be copied there.
  fs::remove_all(module_.project().temp_dir);
  EXPECT_FALSE(GatherCategoryGroups(module_));
  EXPECT_FALSE(interaction_.shown.empty());

  module_.Main("EKOG10").Close();
  interaction_.shown.clear();
  std::optional<std::vector<CategoryGroup>> none = GatherCategoryGroups(module_);
  ASSERT_TRUE(none) << "no category table: nothing to take, nothing to say";
  EXPECT_TRUE(none->empty());
  EXPECT_TRUE(interaction_.shown.empty());
}

// SummaryTables opens the summary and its block table together, with the block ordered by CODE and
// copied into the temporary directory. Leaving the scope closes the summary and removes the
// block's copy.
TEST_F(CategoryWorkTableTest, TheSummaryTablesOpenTogetherAndTheBlockGoesWithThem) {
  {
    SummaryTables tables(module_);
    ASSERT_TRUE(tables.Open());
    EXPECT_TRUE(tables.IsOpen());
    EXPECT_EQ(tables.block().Order(), "CODE");
    EXPECT_TRUE(TempHolds("ETMPW0"));
  }
  EXPECT_FALSE(module_.Main("ECODW0").IsActive());
  EXPECT_FALSE(TempHolds("ETMPW0"));

  // With the master copy of the block table gone, Open fails, shows exactly one "File Open Error"
  // message, and leaves the summary closed as well.
  fs::remove(program_ / "_MASTER" / "_STROOM" / "ETMPW0.DBF");
  SummaryTables tables(module_);
  EXPECT_FALSE(tables.Open());
  ASSERT_EQ(interaction_.Texts().size(), 1u);
  EXPECT_EQ(interaction_.Texts()[0].rfind("File Open Error", 0), 0u);
  EXPECT_FALSE(module_.Main("ECODW0").IsActive()) << "nothing stays open";
}

}  // namespace
}  // namespace tavrel::views
