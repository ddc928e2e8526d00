// Tests of the number patterns of print forms: placeholders, separators,
// sections, quoted text, exponents and rounding, as a table of cases.
#include "reports/NumberPattern.h"

#include <gtest/gtest.h>

#include "xbase/Cp949.h"

namespace tavrel::reports {
namespace {

struct Case {
  const char* pattern;
  double value;
  const char* expected;
};

TEST(NumberPattern, FormatsByThePattern) {
  const Case cases[] = {
      // Thousands separators go where the digits need them.
      {"#,##0", 1234567, "1,234,567"},
      {"#,##0", 999, "999"},
      {"#,##0", 0, "0"},
      {"#,##0", -1234, "-1,234"},
      {"#,##0.00", 1234.5, "1,234.50"},
      {"###0,", 1234567, "1,234,567"},
      // "0" always shows, "#" only when significant.
      {"00000", 42, "00042"},
      {"#####", 0, ""},
      {"0.##", 1.5, "1.5"},
      {"0.##", 1, "1"},
      {"0.0#", 2, "2.0"},
      {"#.##", 0.5, "0.5"},  // a leading point gets its zero
      {".00", 12.5, "12.50"},
      // Rounded to the decimals shown, halves away from zero.
      {"0", 2.5, "3"},
      {"0", -2.5, "-3"},
      {"0.0", 0.25, "0.3"},
      {"0.00", 1.005, "1.01"},  // as written, not its binary value a hair below
      {"0.00", 2.675, "2.68"},
      {"#,##0", 1234567.5, "1,234,568"},
      {"0", -0.4, "0"},  // no sign on a value that rounds to zero
      // Sections: positive; negative; zero. An empty section falls back
      // to the first; the negative section brings its own sign.
      {"#,##0;(#,##0)", -1234, "(1,234)"},
      {"#,##0;(#,##0);-", 0, "-"},
      {"#,##0;(#,##0);-", 0.2, "-"},
      {"#,##0;;-", -5, "-5"},
      {"#,##0;(#,##0);", 0, "0"},
      {"0.0;-0.0;\"zero\"", -0.01, "zero"},
      // Quoted and other text is copied.
      {"\"(\"#,##0\")\"", 5000, "(5,000)"},
      {"'#'0", 7, "#7"},
      {"#,##0원", 5000, "5,000원"},
      {"00-00", 1234, "12-34"},
      // Exponents.
      {"0.00E+00", 1234.5, "1.23E+03"},
      {"0.00E+00", 0.00012345, "1.23E-04"},
      {"0.0E-0", 1234.5, "1.2E3"},
      {"00.0E+0", 1234.5, "12.3E+2"},
      {"0.0E+00", 9.96, "1.0E+01"},
      // An empty pattern is the general form.
      {"", 1.5, "1.5"},
      {"", 1234567, "1234567"},
      {"", 0, "0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp949ToUtf8(FormatNumber(c.value, Utf8ToCp949(c.pattern))), c.expected)
        << "pattern \"" << c.pattern << "\" value " << c.value;
  }
}

TEST(NumberPattern, EachValueStandsOnItsOwn) {
  // Values of every size one after the other: nothing of one formatting
  // (an exponent's digits) may leak into the next.
  const Case cases[] = {
      {"#,##0.00", 474285714285.7143, "474,285,714,285.71"}, {"#,##0.00", 47.42857142857143, "47.43"},
      {"#,##0.00", 1.2345678901234e-10, "0.00"},              {"#,##0.00", 5.25, "5.25"},
      {"0.00E+00", 6.02214076e23, "6.02E+23"},                {"#,##0", 133.5, "134"},
      {"", 1.5e-7, "1.5E-7"},                                 {"", 47.42857142857143, "47.4285714285714"},
  };
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : cases) EXPECT_EQ(FormatNumber(c.value, c.pattern), c.expected) << c.value;
  }
}

TEST(NumberPattern, HugeAndOddValuesNeverOverrun) {
  EXPECT_EQ(FormatNumber(1e300, "#,##0"), "1E300");
  EXPECT_EQ(FormatNumber(1.0 / 0.0, "#,##0"), "INF");
  std::string many(500, '#');
  EXPECT_EQ(FormatNumber(12, many), "12");
  EXPECT_EQ(FormatNumber(3, "\"unterminated"), "unterminated");
}

}  // namespace
}  // namespace tavrel::reports
