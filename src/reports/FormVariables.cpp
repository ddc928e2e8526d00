// FormVariables: a calculated variable is tried in rounds because its
// expression may name variables listed after it. A round in which no
// variable got its value leaves everything as it was, so the next round
// would change nothing: the rounds stop there rather than spin to 99.
#include "reports/FormVariables.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "data/NumberRules.h"
#include "reports/NumberPattern.h"
#include "sentence/ExpressionEvaluator.h"

namespace tavrel::reports {

namespace {

constexpr size_t kLongestExpression = 248;
constexpr int kMostRounds = 99;

bool IsOperator(char c) { return c == '(' || c == ')' || c == '*' || c == '+' || c == '-' || c == '/'; }
bool IsArithmetic(char c) { return c == '*' || c == '+' || c == '-' || c == '/'; }

Substitution Failed(Substitution substitution) {
  substitution.expression = "0";
  return substitution;
}

// A value as the evaluator reads it back.
std::string ValueText(double value) {
  std::string text = sentence::FormatGeneral15(value);
  return value < 0 ? "(" + text + ")" : text;
}

// Tries to give `variable` its value; true when it got one.
bool Compute(PrintVariable& variable, const PrintForm& form) {
  if (!variable.balanced) return false;
  Substitution substitution = Substitute(variable.expression, form);
  // Nothing replaced, or a later name still to be worked out: try again in
  // a later round instead of taking 0 for good.
  if (substitution.replaced == 0 || substitution.waiting) return false;
  std::string result = substitution.expression == "0" ? "0" : sentence::EvaluateExpression(substitution.expression);
  double value = 0;
  if (!result.empty() && result != "0") {
    double read = 0;
    std::from_chars(result.data(), result.data() + result.size(), read);
    value = RoundVariable(read, variable.round_mode, variable.round_position);
  }
  variable.value = variable.accumulates ? variable.value + value : value;
  variable.has_value = true;
  return true;
}

// The value of a field's raw text: 0 for an empty text or one that is no
// number (blanks aside, digits with at most one point, a leading "-" before
// a digit), as everywhere numbers are read from text.
double RawValue(std::string_view text) {
  char compact[64];
  size_t length = 0;
  int points = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == ' ') continue;
    bool sign = c == '-' && length == 0;
    if (!(c >= '0' && c <= '9') && c != '.' && !sign) return 0;
    if (c == '.') ++points;
    if (length == sizeof compact) return data::IsNotNumber(text) ? 0 : static_cast<double>(data::TextToFloat(text));
    compact[length++] = c;
  }
  if (length == 0 || points > 1 || (compact[0] == '-' && (length < 2 || compact[1] < '0' || compact[1] > '9'))) return 0;
  double value = 0;
  std::from_chars(compact, compact + length, value);
  return value;
}

void RunPass(PrintForm& form, bool accumulating) {
  for (int round = 0; round < kMostRounds; ++round) {
    bool waiting = false;
    bool progress = false;
    for (PrintVariable& variable : form.variables) {
      if (variable.kind != 'C' || variable.accumulates != accumulating || variable.has_value) continue;
      if (Compute(variable, form)) {
        progress = true;
      } else {
        waiting = true;
      }
    }
    if (!waiting || !progress) return;
  }
}

}  // namespace

const PrintVariable* FindVariable(const PrintForm& form, std::string_view name) {
  for (const PrintVariable& variable : form.variables) {
    if (variable.name == name) return &variable;
  }
  return nullptr;
}

Substitution Substitute(std::string_view expression, const PrintForm& form) {
  Substitution substitution;
  if (expression.empty()) {
    substitution.expression = "0";
    return substitution;
  }
  std::string& out = substitution.expression;
  out.reserve(64);
  size_t i = 0;
  while (i < expression.size()) {
    char c = expression[i];
    if ((c >= '0' && c <= '9') || c == '.') {
      out.push_back(c);
      ++i;
    } else if (IsOperator(c)) {
      if (!out.empty() && IsArithmetic(out.back()) && c != '(' && c != ')') return Failed(substitution);
      out.push_back(c);
      ++i;
    } else {
      size_t end = i;
      while (end < expression.size() && !IsOperator(expression[end])) ++end;
      std::string_view name = expression.substr(i, end - i);
      if (name.size() > 2) return Failed(substitution);
      const PrintVariable* variable = FindVariable(form, name);
      if (!variable || !variable->has_value) {
        substitution.waiting = substitution.replaced > 0;
        return Failed(substitution);
      }
      out += ValueText(variable->value);
      ++substitution.replaced;
      i = end;
    }
    if (out.size() > kLongestExpression) return Failed(substitution);
  }
  return substitution;
}

int RoundingPosition(std::string_view text) {
  std::string trimmed(text);
  char* end = nullptr;
  double value = std::strtod(trimmed.c_str(), &end);
  if (trimmed.empty() || end == trimmed.c_str()) return 1;
  while (*end == ' ') ++end;
  if (*end != '\0' || !(value >= 1) || value >= 6) return 1;
  return static_cast<int>(value);
}

double RoundVariable(double value, char mode, int position) {
  long double scale = std::pow(10.0L, position - 1);
  long double add = mode == 'R' ? 0.5L : mode == 'I' ? 0.9L : 0.0L;
  long double rounded = std::trunc(static_cast<long double>(value) * scale + add) / scale;
  return static_cast<double>(rounded) + 0.0;  // no negative zero
}

void RefreshVariables(PrintForm& form, const RawFieldText& raw_text) {
  for (PrintVariable& variable : form.variables) {
    if (variable.accumulates) continue;
    variable.value = 0;
    variable.has_value = false;
  }
  for (PrintVariable& variable : form.variables) {
    if (variable.kind != 'F') continue;
    variable.value = RawValue(raw_text(form.items[static_cast<size_t>(variable.item)]));
    variable.has_value = true;
  }
  for (PrintVariable& variable : form.variables) {
    if (variable.kind == 'C') variable.has_value = false;
  }
  RunPass(form, false);
  RunPass(form, true);
  RunPass(form, false);
  RunPass(form, true);
}

void ResetAccumulators(PrintForm& form, std::string_view area) {
  for (PrintVariable& variable : form.variables) {
    if (!variable.accumulates || form.items[static_cast<size_t>(variable.item)].area != area) continue;
    variable.value = 0;
    variable.has_value = false;
  }
}

}  // namespace tavrel::reports
