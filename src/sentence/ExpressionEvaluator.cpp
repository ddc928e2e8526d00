// ExpressionEvaluator: one left-to-right scan with an operand stack and an
// operator stack of 30 entries each. A "+" appended to the text closes the
// last number and applies every pending operator. Texts that are no
// well-formed expression are rejected rather than given a value, since after
// name substitution they would otherwise turn into silently wrong amounts.
#include "sentence/ExpressionEvaluator.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace tavrel::sentence {

namespace {

constexpr int kStackSize = 30;

bool IsDigit(char c) { return (c >= '0' && c <= '9') || c == '.'; }
bool IsOperator(char c) { return c == '+' || c == '-' || c == '*' || c == '/'; }

class Evaluation {
 public:
  // False when the text is rejected.
  bool Run(const std::string& text, double* result);

 private:
  bool PushNumber(const std::string& digits);
  bool PushOperator(char c);
  bool ApplyTop();
  static bool Binds(char top, char incoming);

  double operands_[kStackSize];
  char operators_[kStackSize];
  int operand_count_ = 0;
  int operator_count_ = 0;
  int depth_ = 0;  // open parentheses
};

bool Evaluation::PushNumber(const std::string& digits) {
  // A point alone, signed or not, is no number.
  if (digits.find_first_of("0123456789") == std::string::npos) return false;
  if (operand_count_ == kStackSize) return false;
  double value = std::strtod(digits.c_str(), nullptr);
  if (!std::isfinite(value)) return false;  // too large for a double
  operands_[operand_count_++] = value;
  return true;
}

bool Evaluation::Binds(char top, char incoming) {
  if (top == '(' || incoming == '(') return false;
  if (incoming == ')') return true;
  if (incoming == '*' || incoming == '/') return top == '*' || top == '/';
  return true;  // "+" and "-" wait for every operator of the four
}

bool Evaluation::ApplyTop() {
  if (operand_count_ < 2) return false;
  char op = operators_[--operator_count_];
  double b = operands_[--operand_count_];
  double a = operands_[operand_count_ - 1];
  double value = 0;
  switch (op) {
    case '+': value = a + b; break;
    case '-': value = a - b; break;
    case '*': value = a * b; break;
    case '/': value = b == 0 ? 0 : a / b; break;
    default: return false;
  }
  operands_[operand_count_ - 1] = value;
  return true;
}

bool Evaluation::PushOperator(char c) {
  while (operator_count_ > 0 && Binds(operators_[operator_count_ - 1], c)) {
    if (!ApplyTop()) return false;
  }
  if (c == ')') {
    if (operator_count_ == 0 || operators_[operator_count_ - 1] != '(') return false;
    --operator_count_;
    --depth_;
    return true;
  }
  if (operator_count_ == kStackSize) return false;
  if (c == '(') ++depth_;
  operators_[operator_count_++] = c;
  return true;
}

bool Evaluation::Run(const std::string& text, double* result) {
  std::string buffer;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    char p = i == 0 ? '\0' : text[i - 1];
    bool first = i == 0;
    if (IsDigit(c)) {
      if (c == '.' && buffer.find('.') != std::string::npos) return false;
      if (p == ')') return false;  // "(2)3"
      buffer += c;
      continue;
    }
    if (c == '(') {
      if (!(first || p == '(' || IsOperator(p))) return false;
      if (buffer == "+" || buffer == "-") return false;  // a sign before "(" would be lost
    } else if (c == ')') {
      if (first || !(p == ')' || IsDigit(p))) return false;
    } else if (c == '+' || c == '-') {
      if (first || p == '(') {
        buffer += c;  // a sign, part of the number that follows
        continue;
      }
      if (IsOperator(p)) return false;
    } else if (c == '*' || c == '/') {
      if (first || p == '(' || IsOperator(p)) return false;
    } else {
      return false;
    }
    if (!buffer.empty() && !PushNumber(buffer)) return false;
    buffer.clear();
    if (!PushOperator(c)) return false;
  }
  // The end marker "+" has applied everything but itself.
  if (depth_ != 0 || operand_count_ != 1 || operator_count_ != 1 || operators_[0] != '+') return false;
  *result = operands_[0];
  return true;
}

}  // namespace

std::string FormatGeneral15(double value) {
  if (value == 0 || !std::isfinite(value)) return "0";
  // Whole numbers below 10^15 (most amounts) are their digits.
  if (value == std::trunc(value) && std::fabs(value) < 1e15) {
    char digits[24];
    char* last = std::to_chars(digits, digits + sizeof digits, static_cast<long long>(value)).ptr;
    return std::string(digits, static_cast<size_t>(last - digits));
  }
  // std::to_chars writes what printf's %.14e and %.*f write, without
  // printf's arbitrary-precision path: reports format a value this way for
  // every variable of every row.
  char scientific[40];
  char* end = std::to_chars(scientific, scientific + sizeof scientific - 1, value, std::chars_format::scientific, 14).ptr;
  *end = '\0';  // to_chars ends nothing; the exponent is read up to here
  std::string_view text(scientific, static_cast<size_t>(end - scientific));
  size_t e = text.find('e');
  int exponent = std::atoi(scientific + e + 1);
  if (exponent >= 15 || exponent < -5) {
    std::string mantissa(text.substr(0, e));
    while (mantissa.back() == '0') mantissa.pop_back();
    if (mantissa.back() == '.') mantissa.pop_back();
    return mantissa + "E" + std::to_string(exponent);
  }
  char fixed[64];
  end = std::to_chars(fixed, fixed + sizeof fixed, value, std::chars_format::fixed, 14 - exponent).ptr;
  std::string result(fixed, static_cast<size_t>(end - fixed));
  if (result.find('.') != std::string::npos) {
    while (result.back() == '0') result.pop_back();
    if (result.back() == '.') result.pop_back();
  }
  if (result == "-0") result = "0";
  return result;
}

std::string EvaluateExpression(std::string_view text) {
  std::string compact;
  for (char c : text) {
    if (c != ' ') compact += c;
  }
  if (compact.empty()) return "0";
  compact += '+';
  Evaluation evaluation;
  double value = 0;
  if (!evaluation.Run(compact, &value) || !std::isfinite(value)) return {};
  std::string result = FormatGeneral15(value);
  // Just below the largest double, 15 digits round up to a text that reads
  // back as infinity; callers read the result back, so it is too large too.
  if (std::fabs(value) > 1e308 && !std::isfinite(std::strtod(result.c_str(), nullptr))) return {};
  return result;
}

}  // namespace tavrel::sentence
