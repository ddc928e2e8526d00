// Tests of the numeric field text: lenient reading, exact rounding and fit.
#include "xbase/NumericText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <string>

namespace tavrel::xbase {
namespace {

struct ParseCase {
  const char* text;
  double expected;
};

TEST(NumericText, ParsesWhatRealFilesHold) {
  // Leading blanks and a sign are skipped, stars and empty text read as 0, and parsing stops at
  // the first byte that does not belong: "12abc" gives 12. A lone "-" or "." reads as 0.
  const ParseCase cases[] = {
      {"      1234.56", 1234.56},   {"-12.5", -12.5},          {"  +7", 7},
      {"", 0},                      {"          ", 0},         {"**********", 0},
      {"   ***", 0},                {"12abc", 12},             {"abc", 0},
      {"0.1", 0.1},                 {"9999999999999.99", 9999999999999.99},
      {"1.5E+3", 1500},             {"12345678901234567890", 12345678901234567890.0},
      {"-", 0},                     {".", 0},                  {".5", 0.5},
      {"3.", 3},                    {"0.000000000000000000000001", 1e-24},
  };
  for (const ParseCase& c : cases) {
    // EXPECT_DOUBLE_EQ allows a few ULPs of difference; the fast-path test below demands exact
    // equality.
    EXPECT_DOUBLE_EQ(ParseNumericText(c.text), c.expected) << "'" << c.text << "'";
  }
  // NULs around the digits are skipped like blanks.
  EXPECT_EQ(ParseNumericText(std::string("\0\0 42\0", 6)), 42);
  // Exponents beyond the double range give 0 when too small and HUGE_VAL when too large.
  for (const char* tiny : {"1e-400", "1E-400", "-1E-400"}) EXPECT_EQ(ParseNumericText(tiny), 0) << tiny;
  EXPECT_EQ(ParseNumericText("1E400"), HUGE_VAL);
}

TEST(NumericText, FastPathAgreesWithCorrectRounding) {
  // Decimal texts whose nearest double the fast path must hit exactly.
  for (const char* text : {"0.3", "1234567.891", "8988465674311579.5", "0.1234567890123456",
                           "4503599627370497", "123456789012.3456"}) {
    // std::stod rounds correctly, so exact equality proves the parser hits the nearest double.
    EXPECT_EQ(ParseNumericText(text), std::stod(text)) << text;
  }
}

TEST(NumericText, RecognisesWellFormedNumbers) {
  EXPECT_TRUE(IsNumericText(" 12.5 "));
  EXPECT_TRUE(IsNumericText("-3"));
  EXPECT_FALSE(IsNumericText(""));
  EXPECT_FALSE(IsNumericText("  "));
  // Blanks may surround the number but not split it.
  EXPECT_FALSE(IsNumericText("1 2"));
  EXPECT_FALSE(IsNumericText("."));
  EXPECT_FALSE(IsNumericText("12a"));
}

struct FormatCase {
  double value;
  int width;
  int decimals;
  const char* expected;  // nullptr: does not fit
};

TEST(NumericText, FormatsRightAlignedAndRoundsHalfAwayFromZero) {
  // 2.675 and 1.005 are stored slightly below their decimal text, yet they round up, as their text
  // would. 99.995 rounds to "100.00", which fills width 6 exactly and fails at width 5.
  const FormatCase cases[] = {
      {1234.5, 10, 2, "   1234.50"},
      {-1234.5, 10, 2, "  -1234.50"},
      {0.125, 6, 2, "  0.13"},       // an exact binary tie goes away from zero
      {-0.125, 6, 2, " -0.13"},
      {2.675, 6, 2, "  2.68"},       // rounds what the user sees, not the binary value
      {1.005, 6, 2, "  1.01"},
      {0.5, 3, 0, "  1"},
      {-0.5, 3, 0, " -1"},
      {2.5, 3, 0, "  3"},
      {-0.001, 6, 2, "  0.00"},      // no "-0.00"
      {99.995, 6, 2, "100.00"},
      {0, 1, 0, "0"},
      {9999, 4, 0, "9999"},
      {1e15, 19, 2, "1000000000000000.00"},
      {9999999999999.99, 17, 2, " 9999999999999.99"},
      {0.1 + 0.2, 10, 4, "    0.3000"},
      {123456789.123456, 20, 4, "      123456789.1235"},
      {10000, 4, 0, nullptr},
      {-999, 3, 0, nullptr},
      {99.995, 5, 2, nullptr},
      {1e300, 20, 0, nullptr},
  };
  for (const FormatCase& c : cases) {
    // The '#' fill shows whether a refused value left the buffer untouched.
    std::string out(static_cast<size_t>(c.width), '#');
    Status status = FormatNumericText(c.value, c.width, c.decimals, out.data());
    if (c.expected == nullptr) {
      EXPECT_TRUE(status.IsInvalidArgument()) << c.value;
      EXPECT_EQ(out, std::string(static_cast<size_t>(c.width), '#')) << "field changed";
    } else {
      ASSERT_TRUE(status.ok()) << c.value << ": " << status.ToString();
      EXPECT_EQ(out, c.expected) << c.value;
    }
  }
}

TEST(NumericText, RejectsValuesThatAreNotNumbers) {
  char out[10];
  EXPECT_TRUE(FormatNumericText(std::numeric_limits<double>::quiet_NaN(), 10, 2, out)
                  .IsInvalidArgument());
  EXPECT_TRUE(FormatNumericText(std::numeric_limits<double>::infinity(), 10, 2, out)
                  .IsInvalidArgument());
}

TEST(NumericText, PrintsTheShortestTextInPlainNotation) {
  // Plain notation is used from 1e-5 up to values below 1e16, and the exponent form outside that
  // range; -0.0 prints as "0".
  const std::pair<double, const char*> cases[] = {
      {400000, "400000"}, {0.1, "0.1"},          {-1234.5, "-1234.5"}, {-0.0, "0"},
      {1e-5, "0.00001"},  {1e-6, "1e-06"},       {1e16, "1e+16"},      {0.1 + 0.2, "0.30000000000000004"},
      {9999999999999.99, "9999999999999.99"},
  };
  for (const auto& [value, expected] : cases) EXPECT_EQ(ShortestNumberText(value), expected);
}

TEST(NumericText, RoundTripsEveryTwoDecimalAmount) {
  // Amounts written with two decimals read back as the same double as the
  // decimal text would: the contract the cost calculation relies on.
  char out[16];
  // Every seventh cent from -2000.00 to 2000.00 is checked, 57143 values in all, each written 15
  // wide with 2 decimals.
  for (long cents = -200000; cents <= 200000; cents += 7) {
    double value = static_cast<double>(cents) / 100.0;
    ASSERT_TRUE(FormatNumericText(value, 15, 2, out).ok());
    // Exact equality is needed; a nearby double would not do.
    EXPECT_EQ(ParseNumericText(std::string_view(out, 15)), value) << cents;
  }
}

}  // namespace
}  // namespace tavrel::xbase
