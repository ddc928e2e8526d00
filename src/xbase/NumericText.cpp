// NumericText: a fast exact path for the common short decimals, with the
// standard library's correctly rounded conversions as the fallback.
#include "xbase/NumericText.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "xbase/Blanks.h"

namespace tavrel::xbase {

namespace {

constexpr std::array<double, 23> kPowersOfTen = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

constexpr uint64_t kMaxExactMantissa = uint64_t{1} << 53;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

constexpr std::array<uint64_t, 9> kIntegerPowersOfTen = {
    1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

// The bytes of `text` from `i` on (i < size), in a little-endian word, with
// zeros past the text's end. Fixed-size loads only, as a call to memcpy for
// the few bytes of a short text would cost more than the parse: a text of
// eight bytes or more takes one load, moved back to end where the text ends;
// a shorter one takes two that may overlap.
inline uint64_t LoadEight(std::string_view text, size_t i) {
  const char* p = text.data();
  const size_t size = text.size();
  uint64_t word;
  if (i + 8 <= size) {
    std::memcpy(&word, p + i, 8);
    return word;
  }
  if (size >= 8) {
    std::memcpy(&word, p + size - 8, 8);
    return word >> (8 * (i + 8 - size));
  }
  const size_t count = size - i;
  p += i;
  if (count >= 4) {
    uint32_t low, high;
    std::memcpy(&low, p, 4);
    std::memcpy(&high, p + count - 4, 4);
    return low | (uint64_t{high} << (8 * (count - 4)));
  }
  auto byte = [&](size_t k) { return uint64_t{static_cast<unsigned char>(p[k])} << (8 * k); };
  return byte(0) | byte(count / 2) | byte(count - 1);
}

// The number written by eight digit values, one a byte, the first in the
// lowest byte: pairs, then fours, then all eight combined by multiplication.
uint64_t EightDigitsValue(uint64_t digits) {
  digits = digits * 10 + (digits >> 8);
  constexpr uint64_t kMask = 0x000000FF000000FF;
  constexpr uint64_t kHigh = 100 + (uint64_t{1000000} << 32);
  constexpr uint64_t kLow = 1 + (uint64_t{10000} << 32);
  return (((digits & kMask) * kHigh) + (((digits >> 16) & kMask) * kLow)) >> 32;
}

// A nonzero high nibble for each byte that is not a digit: a digit is
// 0x30..0x39, high nibble 3 and a low nibble that stays below 16 when 6 is
// added. No carry crosses a byte, so bytes outside a text or a field, which
// may be anything, cannot disturb the ones in it.
inline uint64_t NonDigitBytes(uint64_t word) {
  constexpr uint64_t kHighNibbles = 0xF0F0F0F0F0F0F0F0;
  constexpr uint64_t kLowNibbles = 0x0F0F0F0F0F0F0F0F;
  constexpr uint64_t kThrees = 0x3030303030303030;
  return ((word & kHighNibbles) ^ kThrees) |
         (((word & kLowNibbles) + 0x0606060606060606) & kHighNibbles);
}

// Adds the run of digits at text[i] to `mantissa` (which wraps past 19
// digits) and returns where the run ends. Numbers of every length come this
// way, so on little-endian hosts eight bytes are classified and converted at
// once, sparing a mispredicted loop exit per run.
[[gnu::always_inline]] inline size_t TakeDigits(std::string_view text, size_t i,
                                                uint64_t& mantissa) {
  if constexpr (std::endian::native != std::endian::little) {
    for (; i < text.size() && IsDigit(text[i]); ++i) {
      mantissa = mantissa * 10 + static_cast<uint64_t>(text[i] - '0');
    }
    return i;
  }
  while (i < text.size()) {
    uint64_t word = LoadEight(text, i);
    uint64_t non_digits = NonDigitBytes(word);
    size_t count = non_digits == 0 ? 8 : static_cast<size_t>(std::countr_zero(non_digits)) / 8;
    if (count == 0) break;
    // The run's values in the top bytes, so the bytes below read as leading zeros.
    uint64_t values = (word & 0x0F0F0F0F0F0F0F0F) << (8 * (8 - count));
    mantissa = mantissa * kIntegerPowersOfTen[count] + EightDigitsValue(values);
    i += count;
    if (count < 8) break;
  }
  return i;
}

// The longest prefix of `text` that has the shape of a number:
// [sign] digits [. digits] [e [sign] digits], with at least one digit.
size_t NumberPrefixLength(std::string_view text) {
  size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
  }
  if (digits == 0) return 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    size_t j = i + 1;
    if (j < text.size() && (text[j] == '-' || text[j] == '+')) ++j;
    size_t exponent_digits = 0;
    while (j < text.size() && IsDigit(text[j])) ++j, ++exponent_digits;
    if (exponent_digits > 0) i = j;
  }
  return i;
}

double ParseSlow(std::string_view number) {
  // from_chars rejects a leading '+'.
  if (!number.empty() && number[0] == '+') number.remove_prefix(1);
  double value = 0;
  auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (ec == std::errc::result_out_of_range) {
    // Too large or too small for a double: keep the sign and the magnitude's side.
    bool negative = !number.empty() && number[0] == '-';
    bool tiny = number.find("e-") != std::string_view::npos ||
                number.find("E-") != std::string_view::npos;
    if (tiny) return 0.0;
    return negative ? -HUGE_VAL : HUGE_VAL;
  }
  (void)ptr;
  return value;
}

}  // namespace

double ParseNumericText(std::string_view text) {
  text = TrimBlanks(text);
  if (text.empty() || text[0] == '*') return 0.0;

  // One pass finds where the number ends and gathers its digits. With more
  // than 19 digits the mantissa may have wrapped, and the slow path decides.
  const size_t size = text.size();
  size_t i = 0;
  bool negative = false;
  if (text[0] == '-' || text[0] == '+') negative = text[i++] == '-';
  uint64_t mantissa = 0;
  const size_t integer_begin = i;
  i = TakeDigits(text, i, mantissa);
  size_t digits = i - integer_begin;
  size_t fraction_digits = 0;
  if (i < size && text[i] == '.') {
    const size_t fraction_begin = ++i;
    i = TakeDigits(text, i, mantissa);
    fraction_digits = i - fraction_begin;
    digits += fraction_digits;
  }
  if (digits == 0) return 0.0;
  if (i < size && (text[i] == 'e' || text[i] == 'E')) {
    size_t j = i + 1;
    if (j < size && (text[j] == '-' || text[j] == '+')) ++j;
    const size_t exponent_begin = j;
    while (j < size && IsDigit(text[j])) ++j;
    if (j > exponent_begin) return ParseSlow(text.substr(0, j));
  }
  if (digits > 19 || mantissa > kMaxExactMantissa || fraction_digits > 22) {
    return ParseSlow(text.substr(0, i));
  }
  // Both operands are exact, so one division is correctly rounded.
  double value = static_cast<double>(mantissa);
  if (fraction_digits > 0) value /= kPowersOfTen[fraction_digits];
  return negative ? -value : value;
}

namespace {

inline uint64_t LoadWord(const char* p) {
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// The last `count` (0..8) bytes of a little-endian word.
inline uint64_t LastBytes(size_t count) {
  return count == 0 ? 0 : ~uint64_t{0} << (8 * (8 - count));
}

// The value of the last `count` bytes of `word`, which are digits.
inline uint64_t LastDigitsValue(uint64_t word, size_t count) {
  return EightDigitsValue(word & 0x0F0F0F0F0F0F0F0F & LastBytes(count));
}

// What sixteen bytes hold, a bit for each byte (bit i for p[i]).
struct ByteClasses {
  uint32_t digits;
  uint32_t blanks;  // blanks and NULs
  uint32_t minus;
};

inline ByteClasses Classify16(const char* p) {
#if defined(__SSE2__)
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  // Shifted so that '0'..'9' become the ten smallest signed bytes.
  const __m128i shifted = _mm_sub_epi8(bytes, _mm_set1_epi8(static_cast<char>('0' + 128)));
  const __m128i digits = _mm_cmplt_epi8(shifted, _mm_set1_epi8(static_cast<char>(-128 + 10)));
  const __m128i minus = _mm_cmpeq_epi8(bytes, _mm_set1_epi8('-'));
  ByteClasses classes{static_cast<uint32_t>(_mm_movemask_epi8(digits)), 0,
                      static_cast<uint32_t>(_mm_movemask_epi8(minus))};
#else
  ByteClasses classes{0, 0, 0};
  for (int i = 0; i < 16; ++i) {
    classes.digits |= static_cast<uint32_t>(IsDigit(p[i])) << i;
    classes.minus |= static_cast<uint32_t>(p[i] == '-') << i;
  }
#endif
  classes.blanks = ~blanks_internal::NonBlankBits16(p) & 0xFFFF;
  return classes;
}

[[gnu::noinline]] double ParseOtherField(const char* field, size_t width) {
  // Fields left blank are as common as filled ones, and read as 0.
  if (TrimmedFieldLength(field, width) == 0) return 0.0;
  return ParseNumericText(std::string_view(field, width));
}

}  // namespace

// The field is taken as [blanks] [-] digits [. digits] with the point where
// the declared decimals put it and nothing after the last digit; the integer
// digits, up to sixteen, are found among the sixteen bytes before the point
// with no loop. Anything else — blank fields, other layouts, long or huge
// numbers, the '*' of an overflow — goes the general way.
double ParseNumericField(const char* field, size_t width, int decimals) {
  if constexpr (std::endian::native != std::endian::little) return ParseOtherField(field, width);
  const size_t places = static_cast<size_t>(decimals);
  const size_t point = places > 0 ? width - places - 1 : width;  // where the integer digits end
  if (decimals < 0 || places > 8 || width <= places + (places > 0 ? 1 : 0) || point > 16) {
    return ParseOtherField(field, width);
  }

  uint64_t fraction = 0;
  if (places > 0) {
    const uint64_t word = LoadWord(field + width - 8);
    if (field[point] != '.' || (NonDigitBytes(word) & LastBytes(places)) != 0) {
      return ParseOtherField(field, width);
    }
    fraction = LastDigitsValue(word, places);
  }

  // Bit i of the classes stands for field[point - 16 + i]. The integer digits
  // are the run that ends at the point, no longer than the field; before them
  // come only blanks, and at most a minus sign next to the digits.
  const ByteClasses classes = Classify16(field + point - 16);
  const size_t run = std::min<size_t>(std::countl_one(static_cast<uint16_t>(classes.digits)), point);
  const uint32_t ahead = ((1u << (16 - run)) - 1) & ~((1u << (16 - point)) - 1);
  const uint32_t sign = classes.minus & (0x8000u >> run) & ahead;
  if (run == 0 || run + places > 19 || ((classes.blanks | sign) & ahead) != ahead) {
    return ParseOtherField(field, width);
  }
  const uint64_t integer =
      LastDigitsValue(LoadWord(field + point - 16), run > 8 ? run - 8 : 0) * 100000000 +
      LastDigitsValue(LoadWord(field + point - 8), std::min<size_t>(run, 8));
  const uint64_t mantissa = integer * kIntegerPowersOfTen[places] + fraction;
  if (mantissa > kMaxExactMantissa) return ParseOtherField(field, width);
  // Both operands are exact, so one division is correctly rounded.
  double value = static_cast<double>(mantissa);
  if (places > 0) value /= kPowersOfTen[places];
  return sign != 0 ? -value : value;
}

bool IsNumericText(std::string_view text) {
  text = TrimBlanks(text);
  return !text.empty() && NumberPrefixLength(text) == text.size();
}

namespace {

// Digits of |value| rounded half away from zero to `decimals` places, written
// as a plain decimal with no sign into `digits`; returns its length.
size_t RoundedMagnitudeText(double magnitude, int decimals, char* digits, size_t capacity) {
  // Fast path: the scaled value is an exactly representable integer range and
  // not near a tie, so the double product decides the rounding correctly.
  if (decimals <= 15) {
    double scaled = magnitude * kPowersOfTen[static_cast<size_t>(decimals)];
    if (scaled < 1.0e15) {
      double whole = std::floor(scaled);
      double fraction = scaled - whole;
      // The product and the binary value may each be off by half a unit in
      // the last place; near a tie only the decimal form can decide.
      double tolerance = 1e-6 + scaled * 4.0e-16;
      if (std::fabs(fraction - 0.5) > tolerance) {
        auto units = static_cast<uint64_t>(fraction > 0.5 ? whole + 1 : whole);
        char buffer[32];
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, units);
        (void)ec;
        size_t count = static_cast<size_t>(end - buffer);
        size_t integer_count = count > static_cast<size_t>(decimals) ? count - decimals : 0;
        size_t out = 0;
        if (integer_count == 0) digits[out++] = '0';
        for (size_t k = 0; k < integer_count; ++k) digits[out++] = buffer[k];
        if (decimals > 0) {
          digits[out++] = '.';
          size_t leading_zeros = static_cast<size_t>(decimals) - (count - integer_count);
          for (size_t k = 0; k < leading_zeros; ++k) digits[out++] = '0';
          for (size_t k = integer_count; k < count; ++k) digits[out++] = buffer[k];
        }
        return out;
      }
    }
  }
  // Slow path: round the shortest decimal form as text.
  char buffer[512];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::fixed);
  if (ec != std::errc()) return 0;
  std::string_view shortest(buffer, static_cast<size_t>(end - buffer));
  size_t point = shortest.find('.');
  std::string integer(shortest.substr(0, point));
  std::string fraction = point == std::string_view::npos ? "" : std::string(shortest.substr(point + 1));
  bool round_up = fraction.size() > static_cast<size_t>(decimals) &&
                  fraction[static_cast<size_t>(decimals)] >= '5';
  fraction.resize(static_cast<size_t>(decimals), '0');
  std::string all = integer + fraction;
  if (round_up) {
    size_t k = all.size();
    while (k > 0) {
      --k;
      if (all[k] == '9') {
        all[k] = '0';
      } else {
        ++all[k];
        break;
      }
      if (k == 0) all.insert(all.begin(), '1');
    }
  }
  size_t integer_count = all.size() - static_cast<size_t>(decimals);
  std::string text = all.substr(0, integer_count);
  if (decimals > 0) {
    // Appended piecewise: GCC 12 at -O3 misreads "." + substr as an
    // overlapping copy (-Wrestrict).
    text += '.';
    text.append(all, integer_count);
  }
  if (text.size() > capacity) return 0;
  std::memcpy(digits, text.data(), text.size());
  return text.size();
}

bool IsAllZero(const char* digits, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    if (digits[i] != '0' && digits[i] != '.') return false;
  }
  return true;
}

}  // namespace

Status FormatNumericText(double value, int width, int decimals, char* out) {
  if (width <= 0 || decimals < 0 || decimals >= width + 1) {
    return Status::InvalidArgument("numeric field has an impossible width or decimals");
  }
  if (!std::isfinite(value)) return Status::InvalidArgument("value is not a finite number");
  char digits[512];
  size_t length = RoundedMagnitudeText(std::fabs(value), decimals, digits, sizeof digits);
  if (length == 0) return Status::InvalidArgument("value does not fit the field");
  bool negative = std::signbit(value) && !IsAllZero(digits, length);
  size_t total = length + (negative ? 1 : 0);
  if (total > static_cast<size_t>(width)) {
    return Status::InvalidArgument("value " + std::to_string(value) + " does not fit N(" +
                                   std::to_string(width) + "," + std::to_string(decimals) + ")");
  }
  size_t pad = static_cast<size_t>(width) - total;
  std::memset(out, ' ', pad);
  if (negative) out[pad] = '-';
  std::memcpy(out + pad + (negative ? 1 : 0), digits, length);
  return Status::Ok();
}

std::string ShortestNumberText(double value) {
  if (value == 0) return "0";
  double magnitude = std::fabs(value);
  auto format = magnitude >= 1e-5 && magnitude < 1e16 ? std::chars_format::fixed
                                                      : std::chars_format::general;
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, format);
  if (ec != std::errc()) return "0";
  return std::string(buffer, end);
}

}  // namespace tavrel::xbase
