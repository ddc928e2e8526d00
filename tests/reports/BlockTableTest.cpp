// Tests of the block table: a name of its own per report, numbered rows,
// and nothing left behind.
#include "reports/BlockTable.h"

#include <gtest/gtest.h>

#include "FormFixture.h"

namespace tavrel::reports {
namespace {

namespace fs = std::filesystem;

class BlockTableTest : public FormFixture {};

// Both tables share one scope, so the second sees the first's name as taken; leaving the scope
// must remove every file of both, which the empty temp directory confirms.
TEST_F(BlockTableTest, EachTableTakesTheNextFreeNameAndLeavesNothing) {
  const fs::path& temp = module_.project().temp_dir;
  {
    BlockTable first, second;
    ASSERT_TRUE(first.Create(module_));
    ASSERT_TRUE(second.Create(module_));
    EXPECT_EQ(first.name(), "ETMP241");
    EXPECT_EQ(second.name(), "ETMP242");
    for (int i = 0; i < 3; ++i) {
      ASSERT_TRUE(first.AppendRow().ok());
      ASSERT_TRUE(first.table().Post().ok());
    }
    ASSERT_TRUE(first.table().Last().ok());
    // Three appended rows are numbered 1 to 3; after Empty the numbering starts again, so the one
    // new row gets SEQ 1.
    EXPECT_EQ(first.table().GetInteger("SEQ"), 3);
    ASSERT_TRUE(first.Empty().ok());
    ASSERT_TRUE(first.AppendRow().ok());
    ASSERT_TRUE(first.table().Post().ok());
    EXPECT_EQ(*first.table().VisibleRecordCount(), 1u);
    EXPECT_EQ(first.table().GetInteger("SEQ"), 1);
  }
  EXPECT_TRUE(fs::is_empty(temp));
}

TEST_F(BlockTableTest, AllNineNamesTaken) {
  const fs::path& temp = module_.project().temp_dir;
  // One file for each of the nine names Create may try leaves none free, so Create fails and shows
  // one message.
  for (int n = 1; n <= 9; ++n) testing::WriteFile(temp / ("Etmp24" + std::to_string(n) + ".dbf"), "x");
  BlockTable table;
  EXPECT_FALSE(table.Create(module_));
  EXPECT_EQ(interaction_.Texts(), std::vector<std::string>{"블럭 지정 파일 생성 오류"});
}

}  // namespace
}  // namespace tavrel::reports
