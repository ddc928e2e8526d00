// NumberRules: truncation, rounding at the project's digit position, and the
// amounts built from them — the rules every won of a bid goes through.
#pragma once

#include <string_view>

namespace tavrel::data {

// All of these compute in extended precision.
using Extended = long double;

// The project's rounding of analysis amounts: the digit position (ILDEC) and
// the mode 'C' cut, 'R' round half up, 'U' round up.
struct Rounding {
  int digits = 2;
  char mode = 'C';
};

// True when `x`, written in general format with 15 significant digits, stands
// for a whole number ("19.99999999999999956" prints as "20"; "1E+17" is whole,
// "1E-06" is not).
bool IsWhole(Extended x);

// `x` itself when it is whole, else `x` without its fraction, toward zero.
Extended Truncate(Extended x);

// Rounds at digit position `n` (1 keeps no decimals, 2 keeps one, 3 keeps
// two) in `mode`: sign(x) × Truncate(|x| × b + c) ÷ b with b = 10^(n−1) and c
// 0.5 for 'R', 0.9 for 'U', 0 otherwise.
Extended RoundAt(int n, char mode, Extended x);

// `x` rounded to the nearest whole number, halves to the even one: how set
// counts and rate switches typed with a fraction are read.
Extended NearestWhole(Extended x);

// Kind "1": Truncate(price × quantity); any other kind: the project rounding
// of price × quantity.
Extended Amount(std::string_view kind, Extended price, Extended quantity, const Rounding& rounding);

// Truncate(price × the quantity text's value), 0 for a text that is no number.
Extended AmountOfText(std::string_view quantity, Extended price);

// The text's value; 0 when IsNotNumber.
Extended TextToFloat(std::string_view text);

// With every blank removed: true when nothing is left, or anything but digits
// and at most one "." is left — a "-" may lead, followed by a digit.
bool IsNotNumber(std::string_view text);

}  // namespace tavrel::data
