#include "views/CategoryMoves.h"

#include <gtest/gtest.h>

#include <set>

namespace tavrel::views {
namespace {

// A small three-level tree whose last top level is a leaf; the leaves hold
// items.
const std::vector<std::string> kCodes = {"01",     "0101", "010101", "010102", "0102",
                                         "010201", "010202", "02",   "0201"};
const std::set<std::string, std::less<>> kWithItems = {"010101", "010102", "010201", "010202", "0201"};

bool SampleHasItems(std::string_view code) { return kWithItems.count(code) > 0; }

TEST(CategoryMoves, ResolveDescendsToTheFirstLeaf) {
  struct Case {
    const char* code;
    const char* expected;
  } const cases[] = {
      {"010102", "010102"},  // has items
      {"01", "010101"},      // first child, then its first child
      {"0102", "010201"},
      {"02", "0201"},
      {"03", "0201"},        // no such category: the last one
      {"0201", "0201"},
  };
  for (const Case& c : cases) EXPECT_EQ(ResolveCategory(kCodes, c.code, SampleHasItems), c.expected) << c.code;
}

TEST(CategoryMoves, ResolveStopsAtALastCategoryWithoutItems) {
  std::vector<std::string> codes = {"01", "0101", "010101"};
  EXPECT_EQ(ResolveCategory(codes, "01", [](std::string_view) { return false; }), "010101");
  EXPECT_EQ(ResolveCategory({}, "01", [](std::string_view) { return false; }), "01");
}

TEST(CategoryMoves, PriorAndNext) {
  struct Case {
    const char* from;
    const char* prior;
    const char* next;
  } const cases[] = {
      {"010101", "010101", "010102"},  // the first leaf stays where it is going back
      {"010102", "010101", "010201"},  // 0102 resolves to its first leaf
      {"010201", "010102", "010202"},  // back over the parent 0102 to the previous leaf
      {"010202", "010201", "0201"},
      {"0201", "010202", "0201"},      // from a first child to the previous top-level's last leaf; the last stays
  };
  for (const Case& c : cases) {
    size_t at = CategoryPosition(kCodes, c.from);
    EXPECT_EQ(PriorCategory(kCodes, at, SampleHasItems), c.prior) << c.from;
    EXPECT_EQ(NextCategory(kCodes, at, SampleHasItems), c.next) << c.from;
  }
}

TEST(CategoryMoves, InitialCategory) {
  EXPECT_EQ(InitialCategory(kCodes, SampleHasItems), "010101");
  // A twelve-character first code is taken even without items.
  std::vector<std::string> deep = {"010101010101", "010101010102"};
  EXPECT_EQ(InitialCategory(deep, [](std::string_view) { return false; }), "010101010101");
  std::vector<std::string> eleven = {"01010101010", "0101010101011"};
  EXPECT_EQ(InitialCategory(eleven, [](std::string_view) { return false; }), "0101010101011");
  EXPECT_EQ(InitialCategory({}, SampleHasItems), "");
}

}  // namespace
}  // namespace tavrel::views
