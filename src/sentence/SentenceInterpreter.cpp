/*
 * Computes a calculation sentence line by line. The variables, cached code prices, four levels of
 * running totals and error lines are shared across its lines until the next ComputeSentence resets
 * them. An ordinary line is broken into comma-separated pieces and its "=?" targets are split off.
 * Its ~code~ references are then replaced by unit prices from the two PriceSource objects, its
 * variables defined, its targets evaluated and added to the first-level totals, and on statement
 * lines its display filled. The line fails unless every piece ends up resolved. Total lines fold
 * lower totals into higher ones, and the sentence's totals are the highest level per column.
 */
#include "sentence/SentenceInterpreter.h"

#include <cstdlib>

#include "data/Interaction.h"
#include "data/TextRules.h"
#include "sentence/ExpressionEvaluator.h"
#include "sentence/SentenceNames.h"

namespace tavrel::sentence {

namespace {

using data::Extended;

// F(n, mode): the interpreter's fixed rounding, cut ('C') or half up ('R')
// at digit position n (1 whole units, 2 one decimal, 3 two, 5 four).
Extended Fixed(int n, char mode, Extended x) { return data::RoundAt(n, mode, x); }

// Values become text in the evaluator's own 15-digit general format, so substituted numbers read
// back the way expressions print them.
std::string NumberText(Extended x) { return FormatGeneral15(static_cast<double>(x)); }

// Reads the leading number of a text; a text with none gives 0.
Extended ValueOf(std::string_view text) {
  return std::strtold(std::string(text).c_str(), nullptr);
}

// A resolved piece is marked by ";N" before its value, so a value "12.5" is held as ";N12.5". Only
// the leading ';' is tested.
bool IsResolved(std::string_view piece) { return !piece.empty() && piece[0] == ';'; }

std::string Resolved(std::string_view value) { return ";N" + std::string(value); }

// The message texts, code page 949, made once.
struct Messages {
  // Built once, on the first call of Texts(); each message ends in its bracketed message code.
  std::string unclosed_quote = data::Cp949Text("'주석문자의 짝이 맞지 않습니다.[101]");
  std::string unbalanced_braces = data::Cp949Text("{ }의 짝이 맞지 않습니다.[102]");
  std::string unbalanced_parens = data::Cp949Text("( )의 짝이 맞지 않습니다.[103]");
  std::string unclosed_bracket = data::Cp949Text("[ ??? ]의 짝이 맞지 않습니다.[151]");
  std::string bad_reference = data::Cp949Text(" 에 오류가 있습니다.[501]");
  std::string reserved_name =
      data::Cp949Text(" 변수명 MA, LA, EQ, TMA, TLA, TEQ는 정의할 수 없습니다.[720]");
  std::string bad_definition = data::Cp949Text(" 문법입력착오.[721]");
  std::string bad_target_expression = data::Cp949Text(" 문법입력착오.[750]");
  std::string bad_target = data::Cp949Text("=? 뒤에는 TMA, TLA, TEQ 만 사용할수 있습니다.[752]");
  std::string unknown_print_name = data::Cp949Text("} 문장입력착오.[801]");
  std::string unresolved = data::Cp949Text(" 문장입력착오.[901]");
  std::string bad_factor = data::Cp949Text(" 입력착오.");
};

const Messages& Texts() {
  static const Messages messages;
  return messages;
}

// These names are refused as variable names in DefineOne.
bool IsReservedName(std::string_view name) {
  return name == "MA" || name == "LA" || name == "EQ" || name == "TMA" || name == "TLA" ||
         name == "TEQ";
}

// The rounding a variable's value gets from its name.
Extended RoundForName(std::string_view name, Extended value) {
  // Q and CM keep two decimals rounded half up (2.3456 becomes 2.35). N keeps one decimal half up
  // (2.46 becomes 2.5). Any other name keeps four decimals cut (1.234567 becomes 1.2345).
  if (name == "Q" || name == "CM") return Fixed(3, 'R', value);
  if (name == "N") return Fixed(2, 'R', value);
  return Fixed(5, 'C', value);
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  if (from.empty()) return;
  // The search resumes after the inserted text, so a replacement that itself contains `from` is
  // not replaced again.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

void ReplaceFirst(std::string& text, std::string_view from, std::string_view to) {
  if (from.empty()) return;
  size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
}

}  // namespace

SentenceInterpreter::SentenceInterpreter(PriceSource* resources, PriceSource* analyses)
    : resources_(resources), analyses_(analyses) {}

// Clears everything a sentence leaves behind, including variables and cached code prices, so two
// sentences do not share them.
void SentenceInterpreter::Reset() {
  lines_.clear();
  variables_.clear();
  variable_index_.clear();
  code_cache_.clear();
  // Each of the four running-total levels holds one amount per column: material, labour, expense.
  for (int k = 0; k < 3; ++k) total_a_[k] = total_b_[k] = total_c_[k] = total_d_[k] = 0;
  totals_ = {};
  errors_.clear();
  line_number_ = 0;
}

// Each error line carries the number of the line being computed, as "[3 Line] : " followed by the
// message.
void SentenceInterpreter::Fail(std::string_view message) {
  // Appended piece by piece: GCC 12's -Wrestrict misreads the chained "+"
  // of a literal and a temporary at -O3.
  std::string line = "[";
  line += std::to_string(line_number_);
  line += " Line] : ";
  line += message;
  errors_.push_back(std::move(line));
}

bool SentenceInterpreter::ComputeSentence(std::string_view text) {
  Reset();
  PreparedLines prepared = PrepareLines(text);
  // A bracket left open stops the whole sentence before any line is computed.
  if (prepared.unclosed_bracket_line > 0) {
    line_number_ = prepared.unclosed_bracket_line;
    Fail(Texts().unclosed_bracket);
    return false;
  }
  lines_ = std::move(prepared.lines);
  bool ok = true;
  // Lines run in order, and the first failing line stops the rest. Variables defined by earlier
  // lines stay visible to later ones.
  for (size_t i = 0; i < lines_.size() && ok; ++i) {
    line_number_ = static_cast<int>(i) + 1;
    ok = ComputeLine(lines_[i]);
  }
  // Amounts that no total line closed still count.
  for (int k = 0; k < 3; ++k) {
    // Pending lower-level amounts are folded in only when no error was recorded. Either way, the
    // grand totals are cut to whole units.
    if (errors_.empty()) total_d_[k] += total_a_[k] + total_b_[k] + total_c_[k];
    total_d_[k] = Fixed(1, 'C', total_d_[k]);
  }
  totals_ = {total_d_[0], total_d_[1], total_d_[2]};
  return ok;
}

bool SentenceInterpreter::ComputeLine(SentenceLine& line) {
  // Remark lines compute nothing. Total lines fold the running totals instead of evaluating
  // pieces.
  if (line.kind == LineKind::kRemark) return true;
  if (line.IsTotal()) return ComputeTotal(line);
  Pieces pieces;
  // Each step works on the pieces the previous one left. Targets are split off before references
  // and names are replaced, and variables are defined before targets are evaluated.
  if (!BuildPieces(line, pieces) || !SplitTargets(pieces) ||
      !ReplaceCodeReferences(line, pieces) || !DefineVariables(pieces) ||
      !FillTargets(line, pieces)) {
    return false;
  }
  // Only statement lines have a display whose {name} fields are filled.
  if (line.kind == LineKind::kStatement && !FillPrintValues(line)) return false;
  return CheckResolved(pieces);
}

bool SentenceInterpreter::BuildPieces(const SentenceLine& line, Pieces& pieces) {
  std::string kept;
  bool quoted = false;
  int braces = 0;
  // Text between quotes and every blank or tab is dropped. Braces are only counted here and not
  // kept.
  for (char c : line.statement) {
    if (c == '\'') {
      quoted = !quoted;
    } else if (quoted || c == ' ' || c == '\t') {
      continue;
    } else if (c == '{' || c == '}') {
      braces += c == '{' ? 1 : -1;
    } else {
      kept.push_back(c);
    }
  }
  if (quoted) return Fail(Texts().unclosed_quote), false;
  if (braces != 0) return Fail(Texts().unbalanced_braces), false;
  kept = ToCapitals(kept);
  int depth = 0;
  size_t start = 0;
  for (size_t i = 0; i < kept.size(); ++i) {
    char c = kept[i];
    if (c == '(') ++depth;
    // A stray ")" stops the scan with a negative depth, which is then reported as unbalanced.
    if (c == ')' && --depth < 0) break;
    // Only commas outside parentheses separate pieces.
    if (c == ',' && depth == 0) {
      pieces.push_back(kept.substr(start, i - start));
      start = i + 1;
    }
  }
  if (depth != 0) return Fail(Texts().unbalanced_parens), false;
  // A trailing comma leaves an empty last piece, which SplitTargets refuses. An empty line gives
  // no pieces and fails without a message.
  if (!kept.empty()) pieces.push_back(kept.substr(start));
  return !pieces.empty();
}

bool SentenceInterpreter::SplitTargets(Pieces& pieces) {
  Pieces split;
  split.reserve(pieces.size() + 1);
  for (std::string& piece : pieces) {
    // Only the first "=?" is split off: "X=2*3=?TMA" becomes "X=2*3" and "=?TMA".
    size_t at = piece.find("=?");
    if (at == std::string::npos) {
      split.push_back(std::move(piece));
      continue;
    }
    split.push_back(piece.substr(0, at));
    split.push_back(piece.substr(at));
  }
  pieces = std::move(split);
  for (const std::string& piece : pieces) {
    // An empty piece, such as the one in front of "=?TMA" with nothing before it, fails the line
    // without a message.
    if (piece.empty()) return false;
  }
  return true;
}

bool SentenceInterpreter::ReplaceCodeReferences(SentenceLine& line, Pieces& pieces) {
  for (std::string& piece : pieces) {
    size_t open = piece.find('~');
    // Each ~reference~ pair is replaced by a price. A lone '~' without its pair is left in place.
    while (open != std::string::npos) {
      size_t close = piece.find('~', open + 1);
      if (close == std::string::npos) break;
      std::string reference = piece.substr(open + 1, close - open - 1);
      std::string price;
      if (!PriceOfReference(reference, price)) return false;
      piece.replace(open, close - open + 1, price);
      // On statement lines, the display shows the price in place of every copy of the same
      // reference.
      if (line.kind == LineKind::kStatement) ReplaceAll(line.display, "~" + reference + "~", price);
      open = piece.find('~', open + price.size());
    }
  }
  return true;
}

bool SentenceInterpreter::PriceOfReference(std::string_view reference, std::string& price) {
  // The last letter picks the column: M material, L labour, E expense. The code is what remains
  // after dropping the last two characters.
  char letter = reference.empty() ? 0 : reference.back();
  int column = letter == 'M' ? 0 : letter == 'L' ? 1 : letter == 'E' ? 2 : -1;
  if (column < 0) return Fail(std::string(reference) + Texts().bad_reference), false;
  std::string code(reference.substr(0, reference.size() >= 2 ? reference.size() - 2 : 0));
  // Prices are cached per code for the sentence, so a code is looked up once however often it is
  // referenced.
  auto cached = code_cache_.find(code);
  if (cached == code_cache_.end()) {
    int code_class = data::ItemCodeClass(code);
    // Code classes 1 to 3 use the resource prices and class 4 the analysis prices; any other class
    // has no source.
    PriceSource* source = code_class >= 1 && code_class <= 3 ? resources_
                          : code_class == 4                   ? analyses_
                                                              : nullptr;
    std::optional<UnitPrices> found = source ? source->Find(code) : std::nullopt;
    if (!found) return false;  // an unknown code fails without a message
    // Prices are truncated before becoming text, and all three columns are cached together.
    std::array<std::string, 3> texts = {NumberText(data::Truncate(found->material)),
                                        NumberText(data::Truncate(found->labour)),
                                        NumberText(data::Truncate(found->expense))};
    cached = code_cache_.emplace(code, std::move(texts)).first;
  }
  price = cached->second[static_cast<size_t>(column)];
  return true;
}

std::string SentenceInterpreter::SubstituteVariables(std::string_view text) const {
  // Names that have no variable are left as they stand.
  return ReplaceNames(text, false, [&](std::string_view name) -> std::optional<std::string> {
    const std::string* value = Variable(std::string(name));
    if (!value) return std::nullopt;
    return *value;
  });
}

const std::string* SentenceInterpreter::Variable(const std::string& name) const {
  auto found = variable_index_.find(name);
  return found == variable_index_.end() ? nullptr : &variables_[found->second].second;
}

void SentenceInterpreter::SetVariable(const std::string& name, const std::string& value) {
  // A new name is appended in definition order with its index. Redefining a name keeps its place
  // and replaces the value.
  auto [found, added] = variable_index_.emplace(name, variables_.size());
  if (added) {
    variables_.emplace_back(name, value);
  } else {
    variables_[found->second].second = value;
  }
}

bool SentenceInterpreter::DefineVariables(Pieces& pieces) {
  // Every pass resolves at least one piece or ends the loop, so it ends.
  for (bool defined = true; defined;) {
    defined = false;
    for (std::string& piece : pieces) {
      // Pieces that do not start with a letter or digit, such as resolved ";N" pieces and "=?"
      // targets, are left alone.
      if (piece.empty() || !IsAsciiLetterOrDigit(piece[0])) continue;
      // For a definition "NAME=expr" only the right side is substituted, so the name itself is
      // kept. Other pieces are substituted whole.
      size_t equals = IsAsciiLetter(piece[0]) ? piece.find('=') : std::string::npos;
      size_t keep = equals == std::string::npos ? 0 : equals + 1;
      piece = piece.substr(0, keep) + SubstituteVariables(std::string_view(piece).substr(keep));
    }
    for (std::string& piece : pieces) {
      if (!DefineOne(piece, defined)) return false;
    }
  }
  return true;
}

bool SentenceInterpreter::DefineOne(std::string& piece, bool& defined) {
  // Only pieces shaped "NAME=expression" whose expression holds no letters are defined here.
  if (piece.empty() || !IsAsciiLetter(piece[0])) return true;
  size_t equals = piece.find('=');
  if (equals == std::string::npos) return true;
  std::string_view expression = std::string_view(piece).substr(equals + 1);
  for (char c : expression) {
    if (IsAsciiLetter(c)) return true;  // not all its names are known yet
  }
  std::string name = piece.substr(0, equals);
  if (IsReservedName(name)) return Fail(name + Texts().reserved_name), false;
  // Example: "N=5/2" evaluates to "2.5", which N's rounding keeps as 2.5. The variable is set and
  // the piece becomes ";N2.5".
  std::string value = EvaluateExpression(expression);
  if (value.empty()) return Fail(std::string(expression) + Texts().bad_definition), false;
  std::string text = NumberText(RoundForName(name, ValueOf(value)));
  SetVariable(name, text);
  piece = Resolved(text);
  defined = true;
  return true;
}

bool SentenceInterpreter::FillTargets(SentenceLine& line, Pieces& pieces) {
  // Splitting left a piece in front of every "=?" piece (an empty one was
  // refused), so pieces[0] never begins with "=?".
  for (size_t i = 1; i < pieces.size(); ++i) {
    if (pieces[i].compare(0, 2, "=?") != 0) continue;
    std::string& before = pieces[i - 1];
    std::string v;
    if (IsResolved(before)) {
      // A value already resolved is reused as is; a bare ";N" counts as 0.
      v = before.size() > 2 ? before.substr(2) : "0";
    } else {
      std::string value = EvaluateExpression(before);
      if (value.empty()) return Fail(before + Texts().bad_target_expression), false;
      // An unresolved expression before a target is evaluated and cut to two decimals: 10/3 gives
      // 3.33.
      v = NumberText(Fixed(2, 'C', ValueOf(value)));
      before = Resolved(v);
    }
    std::string target = pieces[i].substr(2);
    // A bare "=?" (column -1) fills the display but adds to no total; any target name other than
    // the three is refused.
    int column = target.empty()    ? -1
                 : target == "TMA" ? 0
                 : target == "TLA" ? 1
                 : target == "TEQ" ? 2
                                   : -2;
    if (column == -2) return Fail(Texts().bad_target), false;
    if (column >= 0) {
      Extended amount = Fixed(2, 'C', ValueOf(v));
      line.amounts[column] = amount;
      // Each filled target adds to the first-level running total of its column.
      total_a_[column] += amount;
    }
    pieces[i] = Resolved(v);
    if (line.kind == LineKind::kStatement) {
      // The display's first '?' takes the value, and the first copy of the target name is removed.
      ReplaceFirst(line.display, "?", v);
      ReplaceFirst(line.display, target, "");
    }
  }
  return true;
}

bool SentenceInterpreter::FillPrintValues(SentenceLine& line) {
  std::string& display = line.display;
  size_t open = display.find('{');
  while (open != std::string::npos) {
    size_t close = display.find('}', open + 1);
    if (close == std::string::npos) break;
    std::string name = display.substr(open + 1, close - open - 1);
    // The name inside the braces is matched without blanks and in capitals, so "{ n }" finds N.
    const std::string* value = Variable(ToCapitals(data::RemoveBlanks(name)));
    if (!value) return Fail("{" + name + Texts().unknown_print_name), false;
    display.replace(open, close - open + 1, *value);
    // The search resumes after the inserted value.
    open = display.find('{', open + value->size());
  }
  return true;
}

bool SentenceInterpreter::CheckResolved(const Pieces& pieces) {
  for (const std::string& piece : pieces) {
    // Any piece still unresolved fails the line, for example a name never defined or an expression
    // with no "=?" after it.
    if (!IsResolved(piece)) return Fail(piece + Texts().unresolved), false;
  }
  return true;
}

bool SentenceInterpreter::ComputeTotal(SentenceLine& line) {
  std::string factor_text = data::RemoveBlanks(line.bracket);
  Extended q = 1;
  // No factor means 1, and a factor of zero also counts as 1.
  if (!factor_text.empty()) {
    if (data::IsNotNumber(factor_text)) {
      // The message code depends on the total's level.
      const char* code = line.kind == LineKind::kTotal1   ? "[951]"
                         : line.kind == LineKind::kTotal2 ? "[961]"
                                                          : "[971]";
      return Fail("[" + line.bracket + "]" + Texts().bad_factor + code), false;
    }
    q = data::TextToFloat(factor_text);
    if (q == 0) q = 1;
  }
  // Example for one column, with total_a_ at 100.456 and a factor of 2: a first-level total cuts
  // 200.912 to 200.91 and adds it to total_b_. A second-level total with no factor then cuts 0 +
  // 200.91 to 200 and adds it to total_c_.
  for (int k = 0; k < 3; ++k) {
    Extended amount = 0;
    switch (line.kind) {
      case LineKind::kTotal1:
        amount = Fixed(2, 'C', total_a_[k] * q);
        total_b_[k] += amount;
        total_a_[k] = 0;
        break;
      case LineKind::kTotal2:
        amount = Fixed(1, 'C', (total_a_[k] + total_b_[k]) * q);
        total_c_[k] += amount;
        total_a_[k] = total_b_[k] = 0;
        break;
      default:
        amount = Fixed(1, 'C', (total_a_[k] + total_b_[k] + total_c_[k]) * q);
        total_d_[k] = Fixed(1, 'C', total_d_[k] + amount);
        total_a_[k] = total_b_[k] = total_c_[k] = 0;
        break;
    }
    // Each total line records its own amount per column, whatever its level.
    line.amounts[k] = amount;
  }
  return true;
}

}  // namespace tavrel::sentence
