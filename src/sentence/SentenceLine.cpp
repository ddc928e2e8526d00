/*
 * Cuts a sentence into lines and prepares each one. The text from ';' on is dropped, a leading
 * marker sets the kind, bracket text is moved out, and names are capitalised, with MA, LA and EQ
 * turned into "~code.X~" references. The item code carries from the last non-total line with a
 * bracket to every later line; names before any such line stay as written. Preparation stops at
 * the first unclosed bracket and records that line's number.
 */
#include "sentence/SentenceLine.h"

#include "sentence/SentenceNames.h"

namespace tavrel::sentence {

std::vector<std::string_view> SplitSentenceLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.push_back(text.substr(start, i - start));
    // CR LF is one break, while a lone CR or LF breaks on its own, so "a\r\rb" gives "a", an empty
    // line and "b".
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

namespace {

bool HasUnquoted(std::string_view text, char wanted) {
  bool quoted = false;
  for (char c : text) {
    if (c == '\'') quoted = !quoted;
    else if (!quoted && c == wanted) return true;
  }
  return false;
}

LineKind TakeKind(std::string& statement) {
  auto take = [&](std::string_view marker) {
    if (statement.compare(0, marker.size(), marker) != 0) return false;
    statement.erase(0, marker.size());
    return true;
  };
  // The longest marker is tried first, so ">>>x" is a kTotal3 line with statement "x", not kTotal1
  // with ">>x".
  if (take(">>>")) return LineKind::kTotal3;
  if (take(">>")) return LineKind::kTotal2;
  if (take(">")) return LineKind::kTotal1;
  if (take(".")) return LineKind::kCaption;
  // Only unmarked lines are tested for '=', so a caption or total is never a statement.
  return HasUnquoted(statement, '=') ? LineKind::kStatement : LineKind::kRemark;
}

// Moves the text of every "[...]" outside quotes into `bracket` (the last
// pair wins). False for a "[" without its "]".
bool TakeBracket(SentenceLine& line) {
  std::string kept;
  bool quoted = false;
  const std::string& s = line.statement;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '\'') quoted = !quoted;
    // The quote character is kept, and a '[' inside quotes stays in the statement.
    if (quoted || c != '[') {
      kept.push_back(c);
      continue;
    }
    size_t close = s.find(']', i + 1);
    if (close == std::string::npos) return false;
    line.bracket = s.substr(i + 1, close - i - 1);
    i = close;
  }
  line.statement = std::move(kept);
  return true;
}

std::string QuotedTextOnly(std::string_view text) {
  std::string out;
  bool quoted = false;
  for (char c : text) {
    if (c == '\'') quoted = !quoted;
    else if (quoted) out.push_back(c);
  }
  return out;
}

std::string WithoutQuotes(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c != '\'') out.push_back(c);
  }
  return out;
}

// Capitals outside quotes, and MA, LA, EQ as references to the current
// item's bid prices.
std::string ResolveItemNames(std::string_view statement, const std::string& item_code) {
  return ReplaceNames(statement, true, [&](std::string_view name) -> std::optional<std::string> {
    std::string upper = ToCapitals(name);
    // Any other name comes back in capitals, so "rate" becomes "RATE".
    char letter = upper == "MA" ? 'M' : upper == "LA" ? 'L' : upper == "EQ" ? 'E' : 0;
    if (letter == 0) return upper;
    // With item code "B12", "ma" becomes "~B12.M~".
    return "~" + item_code + "." + letter + "~";
  });
}

}  // namespace

PreparedLines PrepareLines(std::string_view text) {
  PreparedLines prepared;
  std::optional<std::string> item_code;
  int number = 0;
  for (std::string_view raw : SplitSentenceLines(text)) {
    ++number;
    SentenceLine line;
    // Everything from the first ';' is dropped, inside quotes or not.
    line.statement = std::string(raw.substr(0, raw.find(';')));
    line.kind = TakeKind(line.statement);
    if (!TakeBracket(line)) {
      prepared.unclosed_bracket_line = number;
      return prepared;
    }
    // A total's bracket holds its factor, so only other lines change the current item code.
    if (!line.IsTotal() && !line.bracket.empty()) item_code = line.bracket;
    if (item_code) line.statement = ResolveItemNames(line.statement, *item_code);
    // Totals and captions print only their quoted text; other lines print everything with the
    // quotes removed.
    bool quoted_display = line.IsTotal() || line.kind == LineKind::kCaption;
    line.display = quoted_display ? QuotedTextOnly(line.statement) : WithoutQuotes(line.statement);
    prepared.lines.push_back(std::move(line));
  }
  return prepared;
}

}  // namespace tavrel::sentence
