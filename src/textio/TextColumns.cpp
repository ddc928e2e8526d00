#include "textio/TextColumns.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "data/Interaction.h"
#include "data/NumberRules.h"
#include "data/TextRules.h"
#include "xbase/Blanks.h"
#include "xbase/Cp949.h"

namespace tavrel::textio {

std::string_view Column(std::string_view line, int first, int width) {
  size_t start = static_cast<size_t>(first - 1);
  if (start >= line.size()) return {};
  return line.substr(start, static_cast<size_t>(width));
}

const std::string& AgencySuppliedMark() {
  static const std::string mark = data::Cp949Text("관급자재");
  return mark;
}

std::string RestoreCategoryCode(std::string_view column) {
  std::string code(column);
  if (code.size() < 12 || code.compare(10, 2, "00") != 0) return code;
  for (size_t pair = 2; pair < 12; pair += 2) {
    if (code.compare(pair, 2, "00") == 0) return code.substr(0, pair);
  }
  return code;
}

namespace {

// The whole text is one number (no blanks inside, nothing after it).
std::optional<double> WholeNumber(std::string_view text) {
  if (text.empty()) return std::nullopt;
  std::string copy(text);
  char* end = nullptr;
  double value = std::strtod(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace

double ReadAmount(std::string_view column) {
  if (data::IsNotNumber(column)) return 0;
  return WholeNumber(xbase::TrimBlanks(column)).value_or(0);
}

std::optional<double> ReadOption(std::string_view column) {
  std::string digits = data::RemoveBlanks(column);
  if (digits.size() != 1 || digits[0] < '1' || digits[0] > '9') return std::nullopt;
  return digits[0] - '1';
}

std::optional<double> ReadRate(std::string_view column) {
  std::string text = data::RemoveBlanks(column);
  if (data::IsNotNumber(text)) return std::nullopt;
  std::optional<double> fraction = WholeNumber(text);
  if (!fraction) return std::nullopt;
  return *fraction * 100;
}

int ReadCategoryQuantity(std::string_view column) {
  int quantity = 0;
  for (char c : column) {
    if (c >= '0' && c <= '9') quantity = quantity * 10 + (c - '0');
  }
  return quantity;
}

namespace {

std::string_view Fitted(std::string_view value, int width) {
  value = xbase::TrimTrailingBlanks(value);
  return value.substr(0, Cp949SafeLength(value, static_cast<size_t>(width)));
}

}  // namespace

std::string LeftAligned(std::string_view value, int width) {
  std::string out(Fitted(value, width));
  out.append(static_cast<size_t>(width) - out.size(), ' ');
  return out;
}

std::string RightAligned(std::string_view value, int width) {
  std::string_view fitted = Fitted(value, width);
  std::string out(static_cast<size_t>(width) - fitted.size(), ' ');
  out.append(fitted);
  return out;
}

std::string CategoryCodeColumn(std::string_view code) {
  std::string out(Fitted(xbase::TrimBlanks(code), 12));
  out.append(12 - out.size(), '0');
  return out;
}

namespace {

// The text "%.15g" writes for `value` when it is the shortest text that
// reads back to it in fixed notation and has at most 15 significant digits
// (every amount and most quantities): the 15-digit rounding of the value
// then is that text. Empty for the other values, which take the long way.
std::string PlainNumberText(double value) {
  double magnitude = std::fabs(value);
  if (value != 0 && (magnitude < 1e-4 || magnitude >= 1e15)) return {};  // "%g" writes an exponent
  char text[64];
  auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
  if (error != std::errc()) return {};
  int significant = 0;
  bool leading = true;
  for (const char* c = text; c != end; ++c) {
    if (*c < '0' || *c > '9') continue;
    if (leading && *c == '0') continue;
    leading = false;
    ++significant;
  }
  // Zeros an integer ends with count as digits here but are no loss.
  if (significant > 15) return {};
  std::string plain(text, end);
  return plain == "-0" ? "0" : plain;
}

}  // namespace

std::optional<std::string> NumberText(double value, int width) {
  if (!std::isfinite(value)) return std::nullopt;
  std::string plain = PlainNumberText(value);
  if (!plain.empty() && static_cast<int>(plain.size()) <= width) return plain;
  // Fewer significant digits until it fits; %.*f never writes an exponent.
  for (int digits = 15; digits >= 1; --digits) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    std::string shortest(text);
    if (shortest.find_first_of("eE") != std::string::npos) {
      double magnitude = std::fabs(value);
      if (magnitude >= 1) {
        std::snprintf(text, sizeof text, "%.0f", std::stod(shortest));
      } else {
        int decimals = std::min(15, digits - 1 - static_cast<int>(std::floor(std::log10(magnitude))));
        std::snprintf(text, sizeof text, "%.*f", decimals, value);
      }
      shortest = text;
      if (shortest.find('.') != std::string::npos) {
        while (shortest.back() == '0') shortest.pop_back();
        if (shortest.back() == '.') shortest.pop_back();
      }
    }
    if (shortest == "-0") shortest = "0";
    if (static_cast<int>(shortest.size()) <= width) return shortest;
  }
  return std::nullopt;
}

}  // namespace tavrel::textio
