// Tests of finding a field's position by name.
#include "xbase/FieldNameIndex.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace tavrel::xbase {
namespace {

TEST(FieldNameIndex, FindsEveryNameWithoutRegardToAsciiCase) {
  // "CODE" is stored twice, at 0 and at 7, and the rows expect 0, so a repeated name resolves to
  // its first position. CODE/CODE1 and JUK1/JUK10 check that a name that begins another name does
  // not match it.
  std::vector<std::string> stored = {"CODE", "CODE1", "NAME", "Seq", "JUK1", "JUK10", "ABCDEFGHIJK", "CODE"};
  // Enough fields for collisions in the table.
  for (int n = 0; n < 60; ++n) stored.push_back("F" + std::to_string(n));
  // The views point into stored, which stays alive for the rest of the test.
  std::vector<std::string_view> names(stored.begin(), stored.end());
  FieldNameIndex index(names);
  using namespace std::literals;
  struct Row {
    std::string_view asked;
    int position;
  };
  // The eight named fields take positions 0 to 7, so F0 is at 8 and F59 at 8 + 59 = 67. The sv
  // suffix keeps the embedded NUL, so "C\0DE" is four bytes long rather than "C".
  const Row rows[] = {
      {"CODE", 0},  {"code", 0},         {"Code1", 1},         {"name", 2},        {"SEQ", 3},
      {"juk1", 4},  {"JUK10", 5},        {"abcdefghijk", 6},   {"F0", 8},          {"f59", 67},
      {"COD", -1},  {"CODE12", -1},      {"ABCDEFGHIJKL", -1}, {"", -1},           {"JUK", -1},
      {"F60", -1},  {"C\0DE"sv, -1},
  };
  for (const Row& row : rows) EXPECT_EQ(index.Find(row.asked), row.position) << row.asked;
  // A default-constructed index holds no names and answers -1.
  EXPECT_EQ(FieldNameIndex().Find("CODE"), -1) << "a table without fields";
}

}  // namespace
}  // namespace tavrel::xbase
