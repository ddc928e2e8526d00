// TextColumns: the fixed columns of the text project files — taking a
// column out of a line and reading it by its rule, and writing a value into
// a column. Columns count bytes of code page 949 and are numbered from 1.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavrel::textio {

// Bytes `first` .. `first` + `width` − 1 of `line`; fewer or none when the
// line is short.
std::string_view Column(std::string_view line, int first, int width);

// "관급자재" (code page 949): the mark of material supplied by the ordering
// agency, as the tables hold it.
const std::string& AgencySuppliedMark();

// A category code as the files write it, padded on the right with "0" to 12
// characters, read back: when its last pair is "00" the code ends before the
// leftmost "00" pair after the first pair; otherwise all 12 characters.
std::string RestoreCategoryCode(std::string_view column);

// An amount column: with its blanks removed it must be a number ("-" may
// lead a digit, at most one "."), and the number itself must stand without
// blanks inside; anything else reads as 0.
double ReadAmount(std::string_view column);

// A SONJUK or SONSAVE column: a digit 1..9 gives the digit − 1; a blank, "0"
// or anything else gives nothing (the field stays empty).
std::optional<double> ReadOption(std::string_view column);

// A JUKYULL column holds a fraction; the tables hold percent. Blank or not a
// number gives nothing.
std::optional<double> ReadRate(std::string_view column);

// GONGJONG.TXT's quantity: the digits of the column taken together.
int ReadCategoryQuantity(std::string_view column);

// Writing. Values are taken without trailing blanks. Text longer than its
// column is cut at a character boundary, so no line ever runs over its
// layout.
std::string LeftAligned(std::string_view value, int width);
std::string RightAligned(std::string_view value, int width);
std::string CategoryCodeColumn(std::string_view code);

// A number in the files' form: plain decimal, "." point, up to 15
// significant digits, no exponent (12, 1234.5, 0, -3). Nothing when it
// cannot be written in `width` characters even with fewer decimals.
std::optional<std::string> NumberText(double value, int width);

}  // namespace tavrel::textio
