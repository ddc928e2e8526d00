// Tests of truncation, project rounding and amounts, with the examples the
// rules are written down with.
#include "data/NumberRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iomanip>
#include <random>
#include <string>

namespace tavrel::data {
namespace {

// A value that prints whole at 15 significant digits is kept as it is, so 19.99999999999999956 is
// not cut to 19. A value that prints as "1E-06" is cut to 0.
TEST(NumberRules, TruncateKeepsWholeNumbersAndCutsTowardZero) {
  const std::pair<Extended, Extended> cases[] = {
      {2.7L, 2},
      {-2.7L, -2},
      {19.99999999999999956L, 19.99999999999999956L},  // prints as 20: kept, no unit lost
      {1e17L, 1e17L},
      {0.000001L, 0},     // "1E-06" is no whole number
      {-0.000001L, 0},
      {123456789012.5L, 123456789012},
      {5, 5},
      {0, 0},
  };
  for (const auto& [x, expected] : cases) EXPECT_EQ(Truncate(x), expected) << static_cast<double>(x);
  EXPECT_TRUE(IsWhole(1e17L));
  EXPECT_FALSE(IsWhole(1e-6L));
  EXPECT_TRUE(IsWhole(2.9999999999999999L));
}

// Wholeness as the grids print it, the slow way.
bool PrintsWhole(Extended x) {
  char text[64];
  std::snprintf(text, sizeof text, "%.15Lg", x);
  std::string printed(text);
  size_t exponent_at = printed.find_first_of("eE");
  std::string mantissa = printed.substr(0, exponent_at);
  int exponent = exponent_at == std::string::npos ? 0 : std::atoi(printed.c_str() + exponent_at + 1);
  size_t point = mantissa.find('.');
  if (point == std::string::npos) return exponent >= 0;
  return exponent >= static_cast<int>(mantissa.size() - point - 1);
}

TEST(NumberRules, WholenessAgreesWithThePrintedFormEverywhere) {
  // Values a hair from whole numbers, and a half unit of the 15th digit away
  // from them, at every magnitude: where the quick test could go wrong.
  std::mt19937_64 random(20261213);
  std::uniform_real_distribution<double> unit(0, 1);
  int checked = 0;
  // 18 magnitudes × 4000 draws × 5 values gives 360000 checks, above the 300000 required.
  for (int digits = 0; digits <= 17; ++digits) {
    Extended scale = std::pow(10.0L, digits);
    Extended half_unit = 0.5L * std::pow(10.0L, digits - 15);
    for (int k = 0; k < 4000; ++k) {
      Extended whole = std::floor(scale * static_cast<Extended>(unit(random)) + 1);
      // Offsets reach ±1.1 half units of the 15th digit, so values fall on both sides of where
      // printing starts to round.
      Extended offset = half_unit * static_cast<Extended>(unit(random) * 2.2 - 1.1);
      for (Extended x : {whole + offset, whole - offset, -(whole + offset), whole * static_cast<Extended>(unit(random)),
                         static_cast<Extended>(static_cast<double>(whole + offset))}) {
        ASSERT_EQ(IsWhole(x), PrintsWhole(x)) << std::setprecision(21) << static_cast<long double>(x);
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 300000);
}

struct RoundCase {
  int n;
  char mode;
  double x;
  double expected;
};

// n=2 keeps one decimal and n=3 two, while n of 1, 0 or -1 keeps whole numbers. 'C' cuts toward
// zero, and 'R' rounds half away from zero (-2.5 gives -3). 'U' raises only when the first cut
// digit is non-zero: 1.21 gives 1.3 but 1.201 gives 1.2. The unknown mode 'X' acts as 'C' here.
TEST(NumberRules, RoundAtCutsAtTheProjectsDigitPosition) {
  const RoundCase cases[] = {
      {2, 'C', 1.99, 1.9},  {2, 'R', 1.25, 1.3},   {2, 'U', 1.21, 1.3},   {2, 'U', 1.201, 1.2},
      {1, 'R', -2.5, -3},   {2, 'U', 1.05, 1.1},   {2, 'U', 1.001, 1.0},  {3, 'C', 12.3456, 12.34},
      {3, 'R', 12.345, 12.35}, {1, 'C', 7.9, 7},   {0, 'C', 7.9, 7},      {-1, 'R', 7.5, 8},
      {2, 'C', -1.99, -1.9}, {2, 'X', 1.99, 1.9},
  };
  for (const RoundCase& c : cases) {
    EXPECT_DOUBLE_EQ(static_cast<double>(RoundAt(c.n, c.mode, c.x)), c.expected)
        << c.n << " " << c.mode << " " << c.x;
  }
}

TEST(NumberRules, AmountsFollowTheirKind) {
  Rounding rounding{3, 'R'};
  // Worked: kind "1" cuts 3 × 1234.5 = 3703.5 to 3703, and kind "2" rounds 10.005 to 10.01 under
  // {3,'R'}. A padded quantity text reads 3, and text that is no number reads 0.
  EXPECT_EQ(Amount("1", 1234.5L, 3, rounding), 3703);
  EXPECT_DOUBLE_EQ(static_cast<double>(Amount("2", 10.005L, 1, rounding)), 10.01);
  EXPECT_EQ(AmountOfText("  3 ", 1234.5L), 3703);
  EXPECT_EQ(AmountOfText("abc", 1234.5L), 0);
  EXPECT_EQ(AmountOfText("", 1234.5L), 0);
}

TEST(NumberRules, RecognisesNumberTexts) {
  const std::pair<const char*, bool> cases[] = {
      {"1 2.5", false}, {"12.5", false}, {" -3", false}, {"1.2.3", true}, {"-", true},
      {"", true},       {"   ", true},   {"12a", true},  {"-.5", true},   {"5-", true},
      {"1,000", true},  {".", false},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(IsNotNumber(text), expected) << "'" << text << "'";
  EXPECT_EQ(TextToFloat(" 1 2.5 "), 12.5L);
  EXPECT_EQ(TextToFloat("x"), 0);
  EXPECT_EQ(TextToFloat("-3"), -3);
}

}  // namespace
}  // namespace tavrel::data
