// NumberPattern: numbers written by a print form's pattern — "0" a digit
// always shown, "#" a digit shown when significant, "," thousands separators,
// "." the decimal point, "E+"/"E-" an exponent, ";" separate patterns for
// positive, negative and zero values, quoted text copied, anything else
// copied as it is.
#pragma once

#include <string>
#include <string_view>

namespace tavrel::reports {

// `value` written by `pattern` (code page 949 bytes pass through untouched),
// rounded to the decimals the pattern shows, halves away from zero, on the
// shortest decimal digits that read back as the value (1.005 is written so
// and rounds to 1.01, whatever binary value stands for it). An empty
// pattern gives the general form with 15 significant digits. A negative
// value formatted by the positive pattern gets a leading "-" unless it rounds
// to zero; the negative pattern supplies its own sign. When the value rounds
// to zero and a zero pattern is given, the zero pattern is used. A result
// that begins with "." gets "0" in front.
std::string FormatNumber(double value, std::string_view pattern);

}  // namespace tavrel::reports
