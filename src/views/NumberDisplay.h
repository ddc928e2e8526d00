// NumberDisplay: how the estimate windows write numbers — thousands grouped,
// a fixed most of decimals, zero left blank.
#pragma once

#include <string>

namespace tavrel::views {

// `value` rounded half away from zero to at most `max_decimals` decimals,
// trailing zero decimals dropped, thousands separated by ","; the empty text
// for a value that rounds to zero. ("##,###,###,###" is 0 decimals,
// "##,###,###,##0.##;;#" 2, "##,###,###,##0.#;;#" 1.)
std::string GroupedNumber(double value, int max_decimals);

// The text an editor starts with: the value rounded to `max_decimals`
// decimals, no grouping, trailing zero decimals dropped ("0" for zero).
std::string EditNumber(double value, int max_decimals);

}  // namespace tavrel::views
