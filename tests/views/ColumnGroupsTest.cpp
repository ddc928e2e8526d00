/*
 * These tests check ColumnGroupSpans, which turns a list of per-column group titles into spans.
 * Each span holds the first index, the count and the title of a run of equal, non-empty titles
 * that sit next to each other. Columns with an empty title belong to no span. Equal titles split
 * by another column make separate spans. The cases run as a parameterized suite, each named by its
 * name field.
 */
#include "views/ColumnGroups.h"

#include <gtest/gtest.h>

#include <ostream>

namespace tavrel::views {
namespace {

struct SpanCase {
  const char* name;
  std::vector<std::string> groups;
  std::vector<ColumnGroupSpan> spans;
};

// gtest calls this to print a failing case, so the case's name is shown instead of its raw bytes.
void PrintTo(const SpanCase& row, std::ostream* out) { *out << row.name; }

class ColumnGroupSpansTest : public ::testing::TestWithParam<SpanCase> {};

TEST_P(ColumnGroupSpansTest, Spans) {
  std::vector<ColumnGroupSpan> spans = ColumnGroupSpans(GetParam().groups);
  ASSERT_EQ(spans.size(), GetParam().spans.size());
  for (size_t i = 0; i < spans.size(); ++i) {
    EXPECT_EQ(spans[i].first, GetParam().spans[i].first) << i;
    EXPECT_EQ(spans[i].count, GetParam().spans[i].count) << i;
    EXPECT_EQ(spans[i].title, GetParam().spans[i].title) << i;
  }
}

// The generator turns each case's name into the suffix of its test name, so the names must stay
// unique and be valid identifiers.
INSTANTIATE_TEST_SUITE_P(
    ColumnGroups, ColumnGroupSpansTest,
    ::testing::Values(SpanCase{"NoColumns", {}, {}}, SpanCase{"NoGroups", {"", "", ""}, {}},
                      // The item grid: four text columns, four pairs, a remark.
                      SpanCase{"Pairs",
                               {"", "", "", "", "M", "M", "L", "L", "E", "E", "S", "S", ""},
                               {{4, 2, "M"}, {6, 2, "L"}, {8, 2, "E"}, {10, 2, "S"}}},
                      SpanCase{"LoneColumn", {"M", ""}, {{0, 1, "M"}}},
                      // A kept layout that moved a column between the pair.
                      SpanCase{"PartedGroup", {"M", "", "M"}, {{0, 1, "M"}, {2, 1, "M"}}},
                      SpanCase{"RunOfThree", {"", "A", "A", "A", "B"}, {{1, 3, "A"}, {4, 1, "B"}}}),
    [](const ::testing::TestParamInfo<SpanCase>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace tavrel::views
