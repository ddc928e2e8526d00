// ItemColumns: the packed columns of an item record read apart — the box
// (BSIZE), the font (ITEMFONT), the part of a text to print (PRNCHARNO) and
// the edges to draw (LINE). Whatever a column holds, the reading gives
// numbers: a group that is no number counts as 0.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "reports/PrintForm.h"

namespace tavrel::reports {

// A whole number written in `text` (blanks around it allowed, a leading "-"
// allowed); nothing for anything else, or for more than 18 digits.
std::optional<long long> ReadWholeNumber(std::string_view text);

// BSIZE: four 4-digit groups X, Y, H, W. Missing or unreadable groups are 0.
void ReadBoxSize(std::string_view bsize, PrintItem& item);

// LINE: "L" left, "R" right, "T" top, "B" bottom, each in its own position.
void ReadLines(std::string_view line, PrintItem& item);

// ITEMFONT: 1-20 face, 21-30 colour, 31-33 height, 34-36 text height,
// 37-40 "Y" for bold, italic, underline, strike-out, 41 pitch D, V or F.
ItemFont ReadItemFont(std::string_view itemfont);

// PRNCHARNO: 1-3 the first byte, 4-6 the byte count. A blank column prints
// the whole text.
void ReadCharRange(std::string_view prncharno, PrintItem& item);

// ALIGNMENT: "L", "C", "R"; anything else centres.
Justify ReadAlignment(std::string_view alignment);

// The columns written back, as the master-data generator and tests make
// them: BSIZE of four 4-digit groups (values outside 0..9999 cannot be
// written and are clamped), ITEMFONT of 41 characters.
std::string BoxSizeText(int x, int y, int h, int w);
std::string ItemFontText(const ItemFont& font);

}  // namespace tavrel::reports
