// ExpressionEvaluator: arithmetic written as text — numbers, + - * /,
// parentheses — evaluated with the usual precedence, text in and text out.
#pragma once

#include <string>
#include <string_view>

namespace tavrel::sentence {

// The value of `text` in general format with 15 significant digits ("7",
// "2.5", "1.23456789012346E17"), "0" for a text of blanks only, or the empty
// text when the expression is rejected: a character that is no digit,
// operator or parenthesis; two points in a number; an operator where a number
// belongs ("2*-3", "2++3", "2*"); a sign before "("; a number right after
// ")"; a point that is no number; unbalanced parentheses; more than 30
// pending numbers or operators; a number or value too large for a double
// (also one whose 15-digit text would be). Division by zero gives 0.
std::string EvaluateExpression(std::string_view text);

// A value as the evaluator writes it.
std::string FormatGeneral15(double value);

}  // namespace tavrel::sentence
