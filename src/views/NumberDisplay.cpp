/*
 * Turns a double into display text in two steps: Plain rounds the magnitude and trims trailing
 * zero decimals, then GroupedNumber adds thousands commas and blanks a zero, while EditNumber
 * keeps the plain digits for an editor. Plain drops the sign, so each public function puts the
 * minus back itself.
 */
#include "views/NumberDisplay.h"

#include <cmath>
#include <cstdio>

namespace tavrel::views {

namespace {

// Fixed-point text of |value| with `decimals` decimals, rounded half away
// from zero, trailing zero decimals (and a bare point) dropped.
std::string Plain(double value, int decimals) {
  long double scale = std::pow(10.0L, decimals);
  // The magnitude is rounded, so halves go away from zero on both sides: 2.25 with 1 decimal gives
  // 22.5 + 0.5 = 23, floored to 23, then divided back to 2.3, and -2.25 also gives 2.3 before its
  // sign returns.
  long double rounded = std::floor(std::fabs(static_cast<long double>(value)) * scale + 0.5L) / scale;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*Lf", decimals, rounded);
  std::string text(buffer);
  // Trimming only happens when there is a point, so a whole number such as "100" keeps its zeros:
  // "2.50" becomes "2.5" and "3.00" becomes "3".
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  return text;
}

}  // namespace

std::string GroupedNumber(double value, int max_decimals) {
  std::string plain = Plain(value, max_decimals);
  // Any value that rounds to zero, negative ones included, arrives here as "0".
  if (plain == "0") return std::string();
  size_t point = plain.find('.');
  size_t whole = point == std::string::npos ? plain.size() : point;
  std::string grouped;
  for (size_t i = 0; i < whole; ++i) {
    // A comma goes before every digit that has a multiple of three digits after it in the whole
    // part: for "1234567", whole is 7, so commas come before i = 1 and i = 4, giving "1,234,567".
    if (i > 0 && (whole - i) % 3 == 0) grouped += ',';
    grouped += plain[i];
  }
  grouped += plain.substr(whole);
  return value < 0 ? "-" + grouped : grouped;
}

std::string EditNumber(double value, int max_decimals) {
  std::string plain = Plain(value, max_decimals);
  // A negative value that rounds to zero keeps no sign, so -0.001 at 2 decimals is "0", not "-0".
  return value < 0 && plain != "0" ? "-" + plain : plain;
}

}  // namespace tavrel::views
