// NumericText: reading and writing the text form of xBase numeric fields.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "xbase/Status.h"

namespace tavrel::xbase {

// Reads the text of an N or F field as a number. Lenient as real files need:
// leading and trailing blanks or NULs are ignored; a blank field, or one that
// starts with '*' (the overflow mark some writers leave), reads as 0; text
// after the number is ignored; text with no number at all reads as 0.
double ParseNumericText(std::string_view text);

// ParseNumericText for the stored bytes of an N or F field of `width` bytes
// declared with `decimals` places, in a buffer with kFieldSlack readable bytes
// on either side of the field (a record buffer). The same value, found faster
// for the form every writer we know stores: right-aligned, the point in its
// place.
double ParseNumericField(const char* field, size_t width, int decimals);

// Tells whether `text` holds a well-formed number (blanks around it allowed).
// A blank text is not a number.
bool IsNumericText(std::string_view text);

// Writes `value` into `out[0..width)` as an N(width, decimals) field: right
// aligned, blank padded, exactly `decimals` digits after the point, rounded
// half away from zero on the value's shortest decimal form (so 2.675 stores as
// 2.68, as a user reading the number expects). Fails with InvalidArgument,
// leaving `out` untouched, when the value is not finite or does not fit.
Status FormatNumericText(double value, int width, int decimals, char* out);

// The shortest text that reads back as `value`, in plain decimal notation
// ("400000", "0.1") for magnitudes from 1e-5 up to 1e16, otherwise with an
// exponent ("1e+20"). Negative zero prints as "0".
std::string ShortestNumberText(double value);

}  // namespace tavrel::xbase
