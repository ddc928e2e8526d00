/*
 * These tests check GroupedNumber and EditNumber. GroupedNumber rounds to the given decimals, puts
 * commas between groups of three digits and drops trailing zeros of the fraction. A value that
 * rounds to zero shows as an empty text. EditNumber gives plain digits without commas and shows
 * zero as "0".
 */
#include "views/NumberDisplay.h"

#include <gtest/gtest.h>

namespace tavrel::views {
namespace {

TEST(NumberDisplay, GroupedNumber) {
  struct Case {
    double value;
    int decimals;
    const char* text;
  } const cases[] = {
      {0, 0, ""},           {8380500, 0, "8,380,500"},  {999, 0, "999"},          {1000, 0, "1,000"},
      {-1234567, 0, "-1,234,567"}, {12345678901, 0, "12,345,678,901"}, {2.5, 0, "3"},
      {0.4, 0, ""},         {1234.5, 2, "1,234.5"},     {1234.567, 2, "1,234.57"}, {0.004, 2, ""},
      {0.25, 1, "0.3"},     {1000.04, 1, "1,000"},
  };
  // Worked examples: 2.5 with no decimals gives "3", and 1000.04 with one decimal rounds to
  // 1000.0, which shows as "1,000".
  for (const Case& c : cases) EXPECT_EQ(GroupedNumber(c.value, c.decimals), c.text) << c.value;
}

TEST(NumberDisplay, EditNumber) {
  EXPECT_EQ(EditNumber(32500, 0), "32500");
  EXPECT_EQ(EditNumber(0, 0), "0");
  EXPECT_EQ(EditNumber(-12.5, 2), "-12.5");
}

}  // namespace
}  // namespace tavrel::views
