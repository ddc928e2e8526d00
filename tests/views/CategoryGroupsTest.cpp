// Tests of gathering the leaf categories by name for the overall summary.
#include "views/CategoryGroups.h"

#include <gtest/gtest.h>

#include "data/Interaction.h"

namespace tavrel::views {
namespace {

using data::Cp949Text;

TEST(CategoryGroups, LeavesOfTheSameNameButForBlanksMakeOneGroup) {
  // 01 and 02 have sub-categories, so only their leaves count; 0201 and
  // 0102 differ only in blanks.
  const std::vector<CategoryAmounts> categories = {
      {"01", Cp949Text("건축공사"), 1000, 1000, 1000},
      {"0101", Cp949Text("가설공사"), 10, 20, 30},
      {"0102", Cp949Text("토 공 사"), 100, 200, 300},
      {"02", Cp949Text("토목공사"), 5000, 0, 0},
      {"0201", Cp949Text("토공사"), 1, 2, 3.5},
      {"0202", Cp949Text("가설공사 "), 4, 0, 0},
      {"03", Cp949Text("조경공사"), 7, 8, 9},
  };
  std::vector<CategoryGroup> groups = GroupLeafCategories(categories);
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[0], (CategoryGroup{"0101", Cp949Text("가설공사"), 14, 20, 30}));
  EXPECT_EQ(groups[1], (CategoryGroup{"0102", Cp949Text("토 공 사"), 101, 202, 303.5}))
      << "named as the first in code order, the amounts of both";
  EXPECT_EQ(groups[2], (CategoryGroup{"03", Cp949Text("조경공사"), 7, 8, 9})) << "the last category is a leaf";
  EXPECT_EQ(groups[1].Total(), 606.5);
}

TEST(CategoryGroups, NoCategoriesMakeNoGroups) {
  EXPECT_TRUE(GroupLeafCategories({}).empty());
  std::vector<CategoryGroup> one = GroupLeafCategories({{"01", "A", 1, 0, 0}});
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].code, "01");
}

}  // namespace
}  // namespace tavrel::views
