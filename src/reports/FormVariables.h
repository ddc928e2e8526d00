// FormVariables: the values a print form computes — field variables take
// the value of a data field, calculated variables the value of an
// expression over other variables, rounded, and accumulating ones add up
// from row to row until their band's accumulators are reset.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "reports/PrintForm.h"

namespace tavrel::reports {

// The outcome of putting the variables' values into an expression.
struct Substitution {
  std::string expression;  // what the evaluator gets; "0" when it failed
  int replaced = 0;        // names replaced by their values
  bool waiting = false;    // a name after the first has no value yet
};

// Replaces the variable names of `expression` (blanks already removed,
// parentheses already paired) by the values of `form`'s variables. The
// first failure ends the scan with "0": two operators in a row, a name
// longer than two characters, a name without a value, a result longer than
// 248 characters.
Substitution Substitute(std::string_view expression, const PrintForm& form);

// `value` rounded at digit position `position` (1 whole numbers .. 5 four
// decimals) in mode `mode` ('C' cut, 'R' round, 'I' raise): the signed value
// times 10^(position−1), plus 0, 0.5 or 0.9, without its fraction (toward
// zero), divided back.
double RoundVariable(double value, char mode, int position);

// The rounding position of a ROUNDCUTNO text: 1 to 5, 1 for anything else;
// a fraction is dropped.
int RoundingPosition(std::string_view text);

// The raw text of an item's data field (table columns as stored, computed
// amounts as plain numbers).
using RawFieldText = std::function<std::string(const PrintItem& item)>;

// Refreshes every variable of `form` before a row prints: non-accumulating
// values start again, field variables take their fields, calculated ones
// are worked out in rounds until each has its value (or 99 rounds pass).
void RefreshVariables(PrintForm& form, const RawFieldText& raw_text);

// Starts the accumulating variables of the items of `area` again.
void ResetAccumulators(PrintForm& form, std::string_view area);

// The first variable named `name`, or null.
const PrintVariable* FindVariable(const PrintForm& form, std::string_view name);

}  // namespace tavrel::reports
