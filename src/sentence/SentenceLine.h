// SentenceLine: one line of a calculation sentence as the interpreter holds
// it — its kind, the statement it computes, the text it prints, the amounts
// it contributes and its bracket text.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/NumberRules.h"

namespace tavrel::sentence {

enum class LineKind {
  kStatement,  // holds "=" outside quotes
  kCaption,    // begins with "."
  kTotal1,     // ">"
  kTotal2,     // ">>"
  kTotal3,     // ">>>"
  kRemark,     // anything else, empty lines too
};

struct SentenceLine {
  LineKind kind = LineKind::kRemark;
  std::string statement;  // without comment, kind marker and bracket text
  std::string display;    // as it would be printed
  data::Extended amounts[3] = {0, 0, 0};  // material, labour, expense
  std::string bracket;    // an item code, or a total line's factor

  bool IsTotal() const {
    return kind == LineKind::kTotal1 || kind == LineKind::kTotal2 || kind == LineKind::kTotal3;
  }
};

// The lines of `text`, separated by CR LF, LF or CR. A break that ends the
// text starts no further line, so "12000 =?TMA\r\n" is one line; every
// reader of a sentence counts its lines this way.
std::vector<std::string_view> SplitSentenceLines(std::string_view text);

// The lines of `text` (as SplitSentenceLines cuts them), prepared: comments cut,
// kinds found, bracket text moved out, names in capitals with MA, LA and EQ
// turned into references to the current item's prices, display texts made.
// On a "[" without "]" returns the 1-based number of that line instead.
struct PreparedLines {
  std::vector<SentenceLine> lines;
  int unclosed_bracket_line = 0;
};
PreparedLines PrepareLines(std::string_view text);

}  // namespace tavrel::sentence
