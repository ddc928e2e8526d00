// NumberPattern: the value is turned into decimal digits once (the shortest
// that read back as the value), rounded on those digits, and the digits are
// then poured into the pattern's placeholders.
#include "reports/NumberPattern.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unordered_map>
#include <vector>

#include "sentence/ExpressionEvaluator.h"

namespace tavrel::reports {

namespace {

// value = 0.d1 d2 d3 ... × 10^exponent; no digits means zero.
struct Decimal {
  std::string digits;
  int exponent = 0;

  bool IsZero() const { return digits.empty(); }
};

Decimal ToDecimal(double magnitude) {
  Decimal decimal;
  if (magnitude == 0) return decimal;
  char text[64];
  // The shortest digits that read back as this value ("1.005", not the
  // binary value's 1.00499999999999989...): the number as it was written
  // into its table, which is the one the user knows and rounds.
  char* end = std::to_chars(text, text + sizeof text - 1, magnitude, std::chars_format::scientific).ptr;
  *end = '\0';  // to_chars ends nothing; the exponent is read up to here
  std::string_view view(text, static_cast<size_t>(end - text));
  size_t e = view.find('e');
  decimal.digits.push_back(text[0]);
  if (e > 2) decimal.digits.append(view.substr(2, e - 2));
  decimal.exponent = std::atoi(text + e + 1) + 1;
  while (!decimal.digits.empty() && decimal.digits.back() == '0') decimal.digits.pop_back();
  return decimal;
}

// Keeps `kept` leading digits, rounding half away from zero on the next one.
void RoundDigits(Decimal& decimal, int kept) {
  if (kept >= static_cast<int>(decimal.digits.size())) return;
  if (kept < 0) {
    decimal = Decimal{};
    return;
  }
  bool up = decimal.digits[static_cast<size_t>(kept)] >= '5';
  decimal.digits.resize(static_cast<size_t>(kept));
  if (up) {
    int i = kept - 1;
    while (i >= 0 && decimal.digits[static_cast<size_t>(i)] == '9') decimal.digits[static_cast<size_t>(i--)] = '0';
    if (i >= 0) {
      ++decimal.digits[static_cast<size_t>(i)];
    } else {
      decimal.digits.insert(decimal.digits.begin(), '1');
      ++decimal.exponent;
    }
  }
  while (!decimal.digits.empty() && decimal.digits.back() == '0') decimal.digits.pop_back();
  if (decimal.digits.empty()) decimal = Decimal{};
}

// The facts of one section of a pattern.
struct Section {
  std::string_view text;
  int integer_places = 0;   // "0" and "#" before the point
  int integer_minimum = 0;  // places from the first "0" before the point on
  int decimal_places = 0;   // "0" and "#" after the point
  int decimal_minimum = 0;  // places up to the last "0" after the point
  bool thousands = false;
  bool scientific = false;
};

// Calls `visit(c, quoted, at)` for each character of the section that is
// not a quote mark; `at` is its position in the section.
template <typename Visit>
void WalkSection(std::string_view text, Visit visit) {
  char quote = 0;
  for (size_t at = 0; at < text.size(); ++at) {
    char c = text[at];
    if (quote) {
      if (c == quote) {
        quote = 0;
      } else {
        visit(c, true, at);
      }
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else {
      visit(c, false, at);
    }
  }
}

Section Scan(std::string_view text) {
  Section section{text};
  bool after_point = false;
  bool in_exponent = false;
  char previous = 0;
  WalkSection(text, [&](char c, bool quoted, size_t) {
    if (quoted) {
      previous = 0;
      in_exponent = false;
      return;
    }
    if (in_exponent && c != '0') in_exponent = false;
    if ((c == '+' || c == '-') && (previous == 'E' || previous == 'e')) {
      section.scientific = true;
      in_exponent = true;
    } else if (in_exponent) {
      // The exponent's own digits are not places of the number.
    } else if (c == '0' || c == '#') {
      if (after_point) {
        ++section.decimal_places;
        if (c == '0') section.decimal_minimum = section.decimal_places;
      } else {
        ++section.integer_places;
        if (c == '0' && section.integer_minimum == 0) section.integer_minimum = 1;
        else if (section.integer_minimum > 0) ++section.integer_minimum;
      }
    } else if (c == '.' && !after_point) {
      after_point = true;
    } else if (c == ',' && !after_point) {
      section.thousands = true;
    }
    previous = c;
  });
  return section;
}

// The sections of a pattern, split at ";" outside quotes.
std::vector<std::string_view> SplitSections(std::string_view pattern) {
  std::vector<std::string_view> sections;
  char quote = 0;
  size_t start = 0;
  for (size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == ';') {
      sections.push_back(pattern.substr(start, i - start));
      start = i + 1;
    }
  }
  sections.push_back(pattern.substr(start));
  return sections;
}

// The digits to print: the integer part (at least `integer_minimum` digits),
// the fraction (trailing zeros dropped down to `decimal_minimum`) and, in
// scientific form, the exponent.
struct Digits {
  std::string integer;
  std::string fraction;
  int exponent = 0;
  bool zero = true;
};

Digits FixedDigits(double magnitude, const Section& section) {
  Decimal decimal = ToDecimal(magnitude);
  RoundDigits(decimal, decimal.exponent + section.decimal_places);
  Digits digits;
  digits.zero = decimal.IsZero();
  for (int i = 0; i < decimal.exponent; ++i) {
    digits.integer.push_back(i < static_cast<int>(decimal.digits.size()) ? decimal.digits[static_cast<size_t>(i)] : '0');
  }
  for (int i = 0; i < section.decimal_places; ++i) {
    int position = decimal.exponent + i;
    bool present = position >= 0 && position < static_cast<int>(decimal.digits.size());
    digits.fraction.push_back(present ? decimal.digits[static_cast<size_t>(position)] : '0');
  }
  return digits;
}

Digits ScientificDigits(double magnitude, const Section& section) {
  int places = section.integer_places > 0 ? section.integer_places : 1;
  Decimal decimal = ToDecimal(magnitude);
  Digits digits;
  if (decimal.IsZero()) {
    digits.integer.assign(static_cast<size_t>(places), '0');
    digits.fraction.assign(static_cast<size_t>(section.decimal_places), '0');
    return digits;
  }
  RoundDigits(decimal, places + section.decimal_places);
  digits.zero = false;
  digits.exponent = decimal.exponent - places;
  decimal.digits.resize(static_cast<size_t>(places + section.decimal_places), '0');
  digits.integer = decimal.digits.substr(0, static_cast<size_t>(places));
  digits.fraction = decimal.digits.substr(static_cast<size_t>(places));
  return digits;
}

// Pours the digits into the section's placeholders.
std::string Render(const Section& section, Digits digits) {
  // Leading zeros are not significant; "0" places ask for them back.
  size_t first = digits.integer.find_first_not_of('0');
  digits.integer.erase(0, first == std::string::npos ? digits.integer.size() : first);
  if (static_cast<int>(digits.integer.size()) < section.integer_minimum) {
    digits.integer.insert(0, static_cast<size_t>(section.integer_minimum) - digits.integer.size(), '0');
  }
  while (static_cast<int>(digits.fraction.size()) > section.decimal_minimum && digits.fraction.back() == '0') {
    digits.fraction.pop_back();
  }
  const std::string& integer = digits.integer;
  int length = static_cast<int>(integer.size());
  std::string out;
  auto put_digit = [&](int index) {
    out.push_back(integer[static_cast<size_t>(index)]);
    int left = length - 1 - index;
    if (section.thousands && !section.scientific && left > 0 && left % 3 == 0) out.push_back(',');
  };
  int integer_place = 0;
  int decimal_place = 0;
  bool after_point = false;
  bool in_exponent = false;
  bool integer_done = false;
  char previous = 0;
  WalkSection(section.text, [&](char c, bool quoted, size_t at) {
    if (quoted) {
      out.push_back(c);
      previous = 0;
      in_exponent = false;
      return;
    }
    if (in_exponent && c == '0') return;  // written with the exponent
    in_exponent = false;
    if ((c == 'E' || c == 'e') && section.scientific) {
      // Written with its sign below.
    } else if ((c == '+' || c == '-') && (previous == 'E' || previous == 'e') && section.scientific) {
      out.push_back(previous);
      if (digits.exponent < 0) {
        out.push_back('-');
      } else if (c == '+') {
        out.push_back('+');
      }
      in_exponent = true;
      // The exponent shows at least as many digits as the "0"s after the sign.
      int places = 0;
      while (at + 1 + static_cast<size_t>(places) < section.text.size() &&
             section.text[at + 1 + static_cast<size_t>(places)] == '0' && places < 4) {
        ++places;
      }
      std::string exponent = std::to_string(std::abs(digits.exponent));
      if (static_cast<int>(exponent.size()) < places) exponent.insert(0, static_cast<size_t>(places) - exponent.size(), '0');
      out.append(exponent);
    } else if ((c == '0' || c == '#') && !after_point) {
      int index = length - section.integer_places + integer_place;
      if (integer_place == 0) {
        for (int i = 0; i <= index; ++i) put_digit(i);
      } else if (index >= 0) {
        put_digit(index);
      }
      if (++integer_place == section.integer_places) integer_done = true;
    } else if ((c == '0' || c == '#') && after_point) {
      if (decimal_place < static_cast<int>(digits.fraction.size())) out.push_back(digits.fraction[static_cast<size_t>(decimal_place)]);
      ++decimal_place;
    } else if (c == '.' && !after_point) {
      if (!integer_done) {
        for (int i = 0; i < length; ++i) put_digit(i);
        integer_done = true;
      }
      after_point = true;
      if (!digits.fraction.empty()) out.push_back('.');
    } else if (c == ',' && !after_point) {
      // Separators go where the digits need them, not where the pattern has them.
    } else {
      out.push_back(c);
    }
    previous = c;
  });
  return out;
}

Digits DigitsFor(double magnitude, const Section& section) {
  return section.scientific ? ScientificDigits(magnitude, section) : FixedDigits(magnitude, section);
}

// A pattern taken apart once: forms print the same few patterns on every row.
struct ParsedPattern {
  std::string text;
  Section positive, negative, zero;
  bool has_negative = false;
  bool has_zero = false;
};

std::unique_ptr<ParsedPattern> Parse(std::string_view pattern) {
  auto parsed = std::make_unique<ParsedPattern>();
  parsed->text.assign(pattern);
  std::vector<std::string_view> sections = SplitSections(parsed->text);
  parsed->positive = Scan(sections[0]);
  parsed->has_negative = sections.size() >= 2 && !sections[1].empty();
  parsed->has_zero = sections.size() >= 3 && !sections[2].empty();
  if (parsed->has_negative) parsed->negative = Scan(sections[1]);
  if (parsed->has_zero) parsed->zero = Scan(sections[2]);
  return parsed;
}

const ParsedPattern& Parsed(std::string_view pattern) {
  thread_local std::unordered_map<std::string, std::unique_ptr<ParsedPattern>> cache;
  thread_local std::string key;
  key.assign(pattern);
  auto found = cache.find(key);
  if (found != cache.end()) return *found->second;
  // Patterns come from forms; a table full of different ones only costs
  // the parsing again.
  if (cache.size() >= 512) cache.clear();
  return *cache.emplace(key, Parse(pattern)).first->second;
}

std::string WithPattern(double value, const ParsedPattern& pattern) {
  double magnitude = std::fabs(value);
  const Section* section = &pattern.positive;
  if (value == 0 && pattern.has_zero) section = &pattern.zero;
  if (value < 0 && pattern.has_negative) section = &pattern.negative;
  Digits digits = DigitsFor(magnitude, *section);
  if (value != 0 && digits.zero && pattern.has_zero) {
    section = &pattern.zero;
    magnitude = 0;
    digits = DigitsFor(0, *section);
  }
  bool shows_zero = digits.zero;
  std::string out = Render(*section, std::move(digits));
  // Only the positive pattern needs a sign made for it; a value that shows
  // as zero has none.
  if (value < 0 && section == &pattern.positive && !shows_zero) out.insert(out.begin(), '-');
  return out;
}

}  // namespace

std::string FormatNumber(double value, std::string_view pattern) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  std::string out;
  if (pattern.empty()) {
    out = sentence::FormatGeneral15(value);
  } else {
    const ParsedPattern& parsed = Parsed(pattern);
    // Beyond 18 digits a fixed pattern has no digits to show them with.
    bool too_large = std::fabs(value) >= 1e18 && !parsed.positive.scientific;
    out = too_large ? sentence::FormatGeneral15(value) : WithPattern(value, parsed);
  }
  if (!out.empty() && out[0] == '.') out.insert(out.begin(), '0');
  return out;
}

}  // namespace tavrel::reports
