// ItemColumns: the definition tables are made outside the program, so no
// column is trusted to hold what its layout says.
#include "reports/ItemColumns.h"

#include <cstdio>

namespace tavrel::reports {

namespace {

// Characters from..from+count−1 (1-based) of `text`, as far as it reaches.
std::string_view Columns(std::string_view text, size_t from, size_t count) {
  // A start past the end gives an empty group, and substr cuts the count to what is left. An
  // 8-character BSIZE "00100020" therefore gives empty H and W groups, which NumberOrZero reads as
  // 0.
  if (from > text.size()) return {};
  return text.substr(from - 1, count);
}

// A number that no column of a form could sensibly hold counts as 0 too.
int NumberOrZero(std::string_view text) {
  // Absent or unreadable text counts as 0. Values beyond nine digits either way also count as 0,
  // so the cast to int cannot overflow.
  long long value = ReadWholeNumber(text).value_or(0);
  return value > 999999999 || value < -999999999 ? 0 : static_cast<int>(value);
}

}  // namespace

// Blanks are trimmed only at the ends. " -42 " gives -42, while "1 2" gives nothing because the
// inner blank is no digit. A leading "+" is accepted as well.
std::optional<long long> ReadWholeNumber(std::string_view text) {
  size_t begin = text.find_first_not_of(' ');
  if (begin == std::string_view::npos) return std::nullopt;
  size_t end = text.find_last_not_of(' ');
  text = text.substr(begin, end - begin + 1);
  bool negative = text[0] == '-';
  if (negative || text[0] == '+') text.remove_prefix(1);
  // At most 18 digits keeps value * 10 + digit below the long long limit.
  if (text.empty() || text.size() > 18) return std::nullopt;
  long long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return negative ? -value : value;
}

void ReadBoxSize(std::string_view bsize, PrintItem& item) {
  // The groups sit at columns 1-4, 5-8, 9-12 and 13-16.
  item.x = NumberOrZero(Columns(bsize, 1, 4));
  item.y = NumberOrZero(Columns(bsize, 5, 4));
  item.h = NumberOrZero(Columns(bsize, 9, 4));
  item.w = NumberOrZero(Columns(bsize, 13, 4));
}

void ReadLines(std::string_view line, PrintItem& item) {
  // A position past the end of the column means that edge is not drawn. Each letter counts only in
  // its own place, so "L B" sets left and bottom.
  auto at = [&](size_t position, char wanted) { return position < line.size() && line[position] == wanted; };
  item.line_left = at(0, 'L');
  item.line_right = at(1, 'R');
  item.line_top = at(2, 'T');
  item.line_bottom = at(3, 'B');
}

ItemFont ReadItemFont(std::string_view itemfont) {
  ItemFont font;
  std::string_view face = Columns(itemfont, 1, 20);
  size_t begin = face.find_first_not_of(' ');
  size_t end = face.find_last_not_of(' ');
  if (begin != std::string_view::npos) font.face.assign(face.substr(begin, end - begin + 1));
  long long color = ReadWholeNumber(Columns(itemfont, 21, 10)).value_or(0);
  // Colours outside the uint32_t range become 0 rather than wrapping.
  font.color = color < 0 || color > 0xFFFFFFFFLL ? 0 : static_cast<uint32_t>(color);
  font.height = NumberOrZero(Columns(itemfont, 31, 3));
  font.text_height = NumberOrZero(Columns(itemfont, 34, 3));
  const FontStyle styles[] = {kBold, kItalic, kUnderline, kStrikeOut};
  for (size_t k = 0; k < 4; ++k) {
    // Only an uppercase "Y" at column 37+k sets the matching style.
    if (Columns(itemfont, 37 + k, 1) == "Y") font.styles |= styles[k];
  }
  std::string_view pitch = Columns(itemfont, 41, 1);
  font.pitch = pitch == "V" ? Pitch::kVariable : pitch == "F" ? Pitch::kFixed : Pitch::kDefault;
  return font;
}

void ReadCharRange(std::string_view prncharno, PrintItem& item) {
  // A blank column sets whole_text, but start and count are still read and clamped.
  item.whole_text = prncharno.find_first_not_of(' ') == std::string_view::npos;
  item.char_start = NumberOrZero(Columns(prncharno, 1, 3));
  item.char_count = NumberOrZero(Columns(prncharno, 4, 3));
  // An unreadable or zero start becomes 1, and a negative count becomes 0.
  if (item.char_start < 1) item.char_start = 1;
  if (item.char_count < 0) item.char_count = 0;
}

Justify ReadAlignment(std::string_view alignment) {
  if (alignment == "L") return Justify::kLeft;
  if (alignment == "R") return Justify::kRight;
  // Matching is exact, so "l" or "L " centres.
  return Justify::kCenter;
}

std::string BoxSizeText(int x, int y, int h, int w) {
  char text[48];
  // Clamping keeps each group at four digits, so 12345 is written as 9999 and -3 as 0000.
  auto clamp = [](int v) { return v < 0 ? 0 : v > 9999 ? 9999 : v; };
  std::snprintf(text, sizeof text, "%04d%04d%04d%04d", clamp(x), clamp(y), clamp(h), clamp(w));
  return text;
}

std::string ItemFontText(const ItemFont& font) {
  // The face is cut or padded to exactly 20 characters, so the colour starts at column 21.
  std::string text = font.face.substr(0, 20);
  text.resize(20, ' ');
  char numbers[48];
  // Clamping to -99..999 keeps each %3d field at three characters, so the record stays 41 long.
  int height = font.height < -99 ? -99 : font.height > 999 ? 999 : font.height;
  int text_height = font.text_height < -99 ? -99 : font.text_height > 999 ? 999 : font.text_height;
  std::snprintf(numbers, sizeof numbers, "%010u%3d%3d", font.color, height, text_height);
  text += numbers;
  for (FontStyle style : {kBold, kItalic, kUnderline, kStrikeOut}) text += (font.styles & style) ? 'Y' : 'N';
  // The default pitch is written as 'D', which ReadItemFont maps back to kDefault.
  text += font.pitch == Pitch::kVariable ? 'V' : font.pitch == Pitch::kFixed ? 'F' : 'D';
  return text;
}

}  // namespace tavrel::reports
