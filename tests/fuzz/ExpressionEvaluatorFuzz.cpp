// Fuzz target for the arithmetic evaluator: the input is the expression text.
// Any crash, hang or sanitizer report is a bug; so is a result that is not in
// the evaluator's number form (a finite number of at most 15 significant
// digits, no "-0", no trailing point or fraction zero, an exponent without
// "+" or leading zeros), and a fixed-notation result that does not read back
// as itself — callers put results back into expressions.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "sentence/ExpressionEvaluator.h"

namespace {

using tavrel::sentence::EvaluateExpression;

void Require(bool condition) {
  if (!condition) std::abort();
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Checks the digits of a mantissa or fixed-notation number (sign removed).
void RequireDigitsForm(std::string_view digits) {
  Require(!digits.empty() && IsDigit(digits.front()) && IsDigit(digits.back()));
  size_t point = digits.find('.');
  if (point != std::string_view::npos) {
    Require(digits.find('.', point + 1) == std::string_view::npos);
    Require(digits.back() != '0');
    Require(point == 1 || digits.front() != '0');
  } else {
    Require(digits.size() == 1 || digits.front() != '0');
  }
  int significant = 0;
  bool leading = true;
  for (char c : digits) {
    if (c == '.') continue;
    Require(IsDigit(c));
    if (leading && c == '0') continue;
    leading = false;
    ++significant;
  }
  Require(significant <= 15);
}

void RequireNumberForm(const std::string& result) {
  Require(result != "-0");
  std::string_view rest(result);
  if (rest.front() == '-') rest.remove_prefix(1);
  size_t e = rest.find('E');
  RequireDigitsForm(rest.substr(0, e));
  if (e != std::string_view::npos) {
    std::string_view exponent = rest.substr(e + 1);
    if (!exponent.empty() && exponent.front() == '-') exponent.remove_prefix(1);
    Require(!exponent.empty() && exponent.front() != '0');
    for (char c : exponent) Require(IsDigit(c));
  }
  char* end = nullptr;
  double value = std::strtod(result.c_str(), &end);
  Require(end == result.c_str() + result.size() && std::isfinite(value));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string result = EvaluateExpression(text);
  if (result.empty()) return 0;
  RequireNumberForm(result);
  if (result.find('E') == std::string::npos) Require(EvaluateExpression(result) == result);
  return 0;
}
