// NumberRules: wholeness is decided on the printed form, as the grids show the
// number, so representation noise never costs a unit.
#include "data/NumberRules.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "data/TextRules.h"

namespace tavrel::data {

bool IsWhole(Extended x) {
  if (!std::isfinite(x)) return false;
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
