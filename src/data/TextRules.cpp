// TextRules: byte-level routines on code page 949 text.
#include "data/TextRules.h"

#include <cmath>
#include <cstdio>

#include "xbase/Cp949.h"

namespace tavrel::data {

std::string RemoveChars(std::string_view text, char c) {
  std::string out;
  // The result is never longer than the input, so reserving its size avoids any regrowth.
  out.reserve(text.size());
  for (char b : text) {
    if (b != c) out += b;
  }
  return out;
}

std::string RemoveBlanks(std::string_view text) { return RemoveChars(text, ' '); }

std::string StripNumberText(std::string_view text) {
  std::string out;
  for (char b : text) {
    // Field text formatted with thousands separators or padded with NUL bytes comes out bare:
    // "1,234 " becomes "1234".
    if (b != ' ' && b != ',' && b != '\0') out += b;
  }
  return out;
}

int SafeLength(std::string_view text, int n) {
  // A negative n or an n past the end gives -1 before Cp949SafeLength is asked.
  if (n < 0 || static_cast<size_t>(n) > text.size()) return -1;
  return static_cast<int>(Cp949SafeLength(text, static_cast<size_t>(n)));
}

namespace {

// Copy: whatever of [from, from + count) exists, 1-based.
std::string Copy(std::string_view text, int from, int count) {
  if (from < 1) from = 1;
  // A count of 0 or less, or a start past the end, gives empty text; a count running past the end
  // is cut short by substr.
  if (count <= 0 || static_cast<size_t>(from) > text.size()) return {};
  return std::string(text.substr(static_cast<size_t>(from - 1), static_cast<size_t>(count)));
}

}  // namespace

// Keeps the cut's end whole as well: a piece that would end on the first
// half of a character drops that half.
std::string WholeCharacters(std::string piece) {
  // Cp949SafeLength judges the piece from its first byte, so the piece must start on a character
  // boundary for its end to be judged right; SafeCopy arranges that before calling.
  piece.resize(Cp949SafeLength(piece, piece.size()));
  return piece;
}

std::string SafeCopy(std::string_view text, int from, int count) {
  // For from 1, a is the byte count of whole characters within count. Otherwise a shows whether
  // the first from − 1 bytes end on a boundary (a == from − 1) or inside a character. Example:
  // bytes A, X, Y, B with XY one character, from 3, count 2: a is 1, so the copy starts at 2 and
  // yields XYB.
  int a = from == 1 ? SafeLength(text, count) : SafeLength(text, from - 1);
  // -1 means the span asked for does not fit in the text (or from is below 1); the clamped copy is
  // then only trimmed at its end.
  if (a == -1) return WholeCharacters(Copy(text, from, count));
  if (from == 1) return Copy(text, 1, a);
  if (from == a + 1) return WholeCharacters(Copy(text, from, count));
  return WholeCharacters(Copy(text, from - 1, count + 1));
}

int ItemCodeClass(std::string_view code) {
  auto starts = [&](std::string_view prefix) { return code.substr(0, prefix.size()) == prefix; };
  // Order matters: "ZZTM" must be tested before "Z", which would otherwise give 3.
  if (starts("5690001")) return 2;
  if (starts("ZZTM")) return 7;
  std::string_view head = code.substr(0, 4);
  // The comparison is lexicographic on at most four bytes: "5693…" gives 4, while "5698" and "569"
  // fall outside the range.
  if (head >= "5691" && head <= "5697") return 4;
  if (starts("5699")) return 5;
  if (starts("PPS")) return 6;
  if (starts("Z")) return 3;
  return 1;
}

std::string AmountInWords(long double amount) {
  if (!(amount > 0)) return {};
  char digits[40];
  // The fraction is dropped, so 15000.9 is spelled as 15000.
  std::snprintf(digits, sizeof digits, "%.0Lf", std::floor(amount));
  static const char* kDigitWords[] = {"", "일", "이", "삼", "사", "오", "육", "칠", "팔", "구"};
  static const char* kUnits[] = {"", "", "십", "백", "천", "만", "십", "백", "천", "억", "십", "백", "천", "조"};
  std::string text(digits);
  size_t length = text.size();
  auto digit_at = [&](size_t position) {  // position counted from the right, 1 = units
    return position <= length ? text[length - position] - '0' : 0;
  };
  std::string words;
  for (size_t i = 0; i < length; ++i) {
    size_t position = length - i;
    int d = text[i] - '0';
    if (d != 0) {
      words += kDigitWords[d];
      if (position < 14) words += kUnits[position];
    } else if (position == 5 && (digit_at(6) || digit_at(7) || digit_at(8))) {
      words += "만";
    } else if (position == 9 && (digit_at(10) || digit_at(11) || digit_at(12))) {
      words += "억";
    }
  }
  return Utf8ToCp949(words);
}

}  // namespace tavrel::data
