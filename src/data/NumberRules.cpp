// NumberRules: wholeness is decided on the printed form, as the grids show the
// number, so representation noise never costs a unit.
#include "data/NumberRules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "data/TextRules.h"

namespace tavrel::data {

namespace {

// The printed test itself: "%.15Lg" and a look for digits after the point.
bool IsWholeWhenPrinted(Extended x) {
  char text[64];
  std::snprintf(text, sizeof text, "%.15Lg", x);
  std::string printed(text);
  size_t exponent_at = printed.find_first_of("eE");
  std::string mantissa = printed.substr(0, exponent_at);
  int exponent = exponent_at == std::string::npos ? 0 : std::atoi(printed.c_str() + exponent_at + 1);
  size_t point = mantissa.find('.');
  if (point == std::string::npos) return exponent >= 0;
  // Digits after the point must be shifted away by the exponent.
  int fraction_digits = static_cast<int>(mantissa.size() - point - 1);
  return exponent >= fraction_digits;
}

constexpr int kSignificantDigits = 15;

}  // namespace

bool IsWhole(Extended x) {
  if (!std::isfinite(x)) return false;
  Extended magnitude = std::fabs(x);
  Extended whole = std::floor(magnitude);
  if (whole == magnitude) return true;  // prints without a fraction
  if (magnitude >= 1e15L) return IsWholeWhenPrinted(x);
  // Printing keeps 15 significant digits: the value prints whole when it is
  // nearer than half a unit of the last kept digit to a whole number. Only
  // values close to that half unit are printed to decide; the answer is the
  // printed test's either way, only faster.
  int integer_digits = 0;
  for (Extended power = 1; magnitude >= power && integer_digits < kSignificantDigits; power *= 10) {
    ++integer_digits;
  }
  Extended half_unit = 0.5L;
  for (int k = integer_digits; k < kSignificantDigits; ++k) half_unit /= 10;
  Extended fraction = magnitude - whole;
  // Below 1 the digits start after the point: nothing rounds to 0 there.
  Extended distance = magnitude < 1 ? 1 - magnitude : std::min(fraction, 1 - fraction);
  Extended margin = half_unit / 1024;
  if (distance < half_unit - margin) return true;
  if (distance > half_unit + margin) return false;
  return IsWholeWhenPrinted(x);
}

Extended Truncate(Extended x) {
  if (IsWhole(x)) return x;
  return std::trunc(x);
}

Extended RoundAt(int n, char mode, Extended x) {
  Extended b = 1;
  for (int i = 1; i < n; ++i) b *= 10;
  Extended c = mode == 'R' ? 0.5L : mode == 'U' ? 0.9L : 0.0L;
  Extended sign = x < 0 ? -1 : 1;
  return sign * Truncate(std::fabs(x) * b + c) / b;
}

Extended NearestWhole(Extended x) {
  Extended floor = std::floor(x);
  Extended fraction = x - floor;
  if (fraction > 0.5L) return floor + 1;
  if (fraction < 0.5L) return floor;
  return std::fmod(floor, 2.0L) == 0 ? floor : floor + 1;
}

Extended Amount(std::string_view kind, Extended price, Extended quantity, const Rounding& rounding) {
  if (kind == "1") return Truncate(price * quantity);
  return RoundAt(rounding.digits, rounding.mode, price * quantity);
}

Extended AmountOfText(std::string_view quantity, Extended price) {
  return Truncate(price * TextToFloat(quantity));
}

bool IsNotNumber(std::string_view text) {
  std::string rest = RemoveBlanks(text);
  if (rest.empty()) return true;
  size_t points = 0;
  for (size_t i = 0; i < rest.size(); ++i) {
    char c = rest[i];
    if (c == '.') {
      ++points;
    } else if (c == '-') {
      bool leading = i == 0 && rest.size() >= 2 && rest[1] >= '0' && rest[1] <= '9';
      if (!leading) return true;
    } else if (c < '0' || c > '9') {
      return true;
    }
  }
  return points > 1;
}

Extended TextToFloat(std::string_view text) {
  if (IsNotNumber(text)) return 0;
  std::string rest = RemoveBlanks(text);
  return std::strtold(rest.c_str(), nullptr);
}

}  // namespace tavrel::data
