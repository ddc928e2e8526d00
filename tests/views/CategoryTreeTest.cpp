/*
 * These tests build a CategoryTree from code and name pairs held in code page 949, as Cp949Text
 * converts them. Each node's parent is the nearest earlier category whose code the node's code
 * extends, and -1 marks a top-level node. A node's text shows only the part of the code beyond its
 * parent's code, then a colon and the name. FindNode and FullCode map between full codes and node
 * indices. HeadingPath builds a heading from the names of a code's ancestors.
 */
#include "views/CategoryTree.h"

#include <gtest/gtest.h>

#include "data/Interaction.h"

namespace tavrel::views {
namespace {

using data::Cp949Text;

// 03A extends no earlier code, so it starts a top-level node, just as 02 does after 0102 closes
// the run under 01.
CategoryTree SampleTree() {
  return CategoryTree({{"01", Cp949Text("건축 공사")},
                       {"0101", Cp949Text("가설공사")},
                       {"010101", Cp949Text("공통 가설")},
                       {"010102", Cp949Text("가시설")},
                       {"0102", Cp949Text("철근콘크리트")},
                       {"02", Cp949Text("토목")},
                       {"0201", Cp949Text("토공")},
                       {"03A", Cp949Text("기타")}});
}

// Worked example: node 3 (010102) has parent 1 (0101), so its text is "02:가시설", the code's last
// two characters.
TEST(CategoryTree, NodesFollowCodePrefixes) {
  CategoryTree tree = SampleTree();
  struct Row {
    int parent;
    const char* text;
  };
  const Row expected[] = {{-1, "01:건축 공사"}, {0, "01:가설공사"}, {1, "01:공통 가설"}, {1, "02:가시설"},
                          {0, "02:철근콘크리트"}, {-1, "02:토목"}, {5, "01:토공"}, {-1, "03A:기타"}};
  ASSERT_EQ(tree.nodes().size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(tree.nodes()[i].parent, expected[i].parent) << i;
    EXPECT_EQ(tree.nodes()[i].text, Cp949Text(expected[i].text)) << i;
    EXPECT_EQ(tree.FullCode(static_cast<int>(i)), tree.categories()[i].code) << i;
  }
}

TEST(CategoryTree, CategoryOutsideTheRunStartsATopLevelNode) {
  // 0301 follows 0201 but extends nothing open: it is a new top-level node.
  CategoryTree tree({{"02", "A"}, {"0201", "B"}, {"0301", "C"}, {"030101", "D"}});
  EXPECT_EQ(tree.nodes()[2].parent, -1);
  EXPECT_EQ(tree.nodes()[2].text, "0301:C");
  EXPECT_EQ(tree.nodes()[3].parent, 2);
  EXPECT_EQ(tree.nodes()[3].text, "01:D");
}

// Codes absent from the tree, and the empty code, give -1.
TEST(CategoryTree, FindsNodesByFullCode) {
  CategoryTree tree = SampleTree();
  EXPECT_EQ(tree.FindNode("010102"), 3);
  EXPECT_EQ(tree.FindNode("0201"), 6);
  EXPECT_EQ(tree.FindNode("0103"), -1);
  EXPECT_EQ(tree.FindNode(""), -1);
}

// Every blank inside a name is removed, names are joined with " - ", and a blank is added at the
// end. A code that is missing uses the ancestors that do exist, so 0199 gives only 01's name, and
// a code with no ancestor gives an empty text.
TEST(CategoryTree, HeadingPathJoinsAncestorNamesWithoutBlanks) {
  CategoryTree tree = SampleTree();
  EXPECT_EQ(tree.HeadingPath("010101"), Cp949Text("건축공사 - 가설공사 - 공통가설 "));
  EXPECT_EQ(tree.HeadingPath("03A"), Cp949Text("기타 "));
  EXPECT_EQ(tree.HeadingPath("0199"), Cp949Text("건축공사 "));
  EXPECT_EQ(tree.HeadingPath("99"), "");
  CategoryTree single({{"A", Cp949Text("한 글자")}});
  EXPECT_EQ(single.HeadingPath("A"), Cp949Text("한 글자"));
  // EstimateHeading joins its three parts with " - " inside "[ " and " ]", and the third part
  // keeps its trailing blank.
  EXPECT_EQ(EstimateHeading("P1", "N", "x "), "[ P1 - N - x  ]");
}

}  // namespace
}  // namespace tavrel::views
