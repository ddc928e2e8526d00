// KeyExpression: a small recursive-descent parser into a tree of nodes, each
// with a static type and width, so every key of an index has one length.
#include "xbase/KeyExpression.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "xbase/NumericText.h"
#include "xbase/PosixFileSystem.h"

namespace tavrel::xbase {

namespace {

// One tag per node kind; Node::Text and Node::Number switch on it, and the parser sets it from the
// token kind or from the kFunctions entry.
enum class Op {
  kField, kLiteral, kNumber, kConcat, kStr, kUpper, kLower, kDtos,
  kSubstr, kLeft, kRight, kAllTrim, kRTrim, kLTrim,
};

// name is kept in upper case because FindFunction compares it with an upper-cased copy; min_args
// and max_args bound the argument count that ParseCall accepts.
struct FunctionName {
  const char* name;
  Op op;
  int min_args;
  int max_args;
};

// TRIM and RTRIM share kRTrim. Order matters for shortened names: FindFunction returns the first
// entry whose name begins with the short form.
constexpr FunctionName kFunctions[] = {
    {"STR", Op::kStr, 1, 3},         {"UPPER", Op::kUpper, 1, 1},   {"LOWER", Op::kLower, 1, 1},
    {"DTOS", Op::kDtos, 1, 1},       {"SUBSTR", Op::kSubstr, 2, 3}, {"LEFT", Op::kLeft, 2, 2},
    {"RIGHT", Op::kRight, 2, 2},     {"ALLTRIM", Op::kAllTrim, 1, 1}, {"TRIM", Op::kRTrim, 1, 1},
    {"RTRIM", Op::kRTrim, 1, 1},     {"LTRIM", Op::kLTrim, 1, 1},
};

// Changes ASCII letters only; every other byte, including those of two-byte characters, passes
// unchanged.
std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return out;
}

// xBase lets a function name be cut to four letters or more.
const FunctionName* FindFunction(std::string_view name) {
  // An exact match is tried first, so "TRIM" finds its own entry instead of being read as a cut
  // form of a longer name. A cut form must be strictly shorter than the full name, so "SUBS" finds
  // SUBSTR and "ALLT" finds ALLTRIM, while "UPP" (under four letters) matches nothing.
  std::string wanted = Upper(name);
  for (const FunctionName& f : kFunctions) {
    std::string_view full(f.name);
    if (wanted == full) return &f;
  }
  if (wanted.size() < 4) return nullptr;
  for (const FunctionName& f : kFunctions) {
    std::string_view full(f.name);
    if (full.size() > wanted.size() && full.substr(0, wanted.size()) == wanted) return &f;
  }
  return nullptr;
}

double DayNumber(std::string_view yyyymmdd) {
  // Julian day number of a Gregorian date, as FoxPro keys dates.
  if (yyyymmdd.size() < 8) return 0;
  // Digits are not checked, so a blank date of spaces gives a negative year and, through the range
  // test, day 0.
  int y = 0, m = 0, d = 0;
  for (int i = 0; i < 4; ++i) y = y * 10 + (yyyymmdd[i] - '0');
  for (int i = 4; i < 6; ++i) m = m * 10 + (yyyymmdd[i] - '0');
  for (int i = 6; i < 8; ++i) d = d * 10 + (yyyymmdd[i] - '0');
  if (y <= 0 || m < 1 || m > 12 || d < 1 || d > 31) return 0;
  // Worked for 20000101: a = 1, yy = 6799, mm = 10, and 1 + 306 + 2481635 + 1699 - 67 + 16 - 32045
  // = 2451545.
  int a = (14 - m) / 12;
  int yy = y + 4800 - a;
  int mm = m + 12 * a - 3;
  return d + (153 * mm + 2) / 5 + 365 * yy + yy / 4 - yy / 100 + yy / 400 - 32045;
}

}  // namespace

// One node of the compiled tree. Type and width are fixed at parse time, so evaluation only fills
// bytes. args own the children; field points into the caller's field vector, which must therefore
// outlive the expression and stay unchanged.
struct KeyExpression::Node {
  Op op = Op::kLiteral;
  KeyType type = KeyType::kCharacter;
  size_t width = 0;          // bytes of a character result
  const FieldInfo* field = nullptr;
  std::string literal;
  double number = 0;
  // STR's width and decimals; they stay 10 and 0 when STR is given only its number.
  int str_width = 10;
  int str_decimals = 0;
  int start = 1;             // SUBSTR start, 1-based
  std::vector<std::unique_ptr<Node>> args;

  // Character result appended to `out`: at most `width` bytes (fewer after a
  // trim).
  void Text(std::string_view record, std::string& out) const;
  double Number(std::string_view record) const;
};

// Only number literals and fields are ever typed numeric or date, because every function and every
// join is typed character, so no other op reaches here as a key or as STR's argument. A date field
// yields its day number, so date keys sort by day.
double KeyExpression::Node::Number(std::string_view record) const {
  switch (op) {
    case Op::kNumber: return number;
    case Op::kField: {
      std::string_view bytes = record.substr(field->offset, field->length);
      if (field->kind == FieldKind::kDate) return DayNumber(bytes);
      return ParseNumericText(bytes);
    }
    default: return 0;
  }
}

// begin marks where this node's bytes start in the shared output, so UPPER and LOWER convert only
// their own part, and the final cut to width touches nothing an earlier sibling appended.
void KeyExpression::Node::Text(std::string_view record, std::string& out) const {
  size_t begin = out.size();
  switch (op) {
    case Op::kField:
      // A numeric field appends nothing here; joins and text functions reject numeric arguments,
      // so none is asked for text.
      if (type == KeyType::kCharacter || type == KeyType::kDate || type == KeyType::kLogical) {
        out.append(record.substr(field->offset, field->length));
      }
      break;
    case Op::kLiteral: out += literal; break;
    case Op::kConcat:
      for (const auto& arg : args) arg->Text(record, out);
      break;
    case Op::kStr: {
      // The buffer is made str_width bytes up front for FormatNumericText to fill; if formatting
      // fails, the whole width becomes '*', so the key keeps its length.
      std::string digits(static_cast<size_t>(str_width), ' ');
      if (!FormatNumericText(args[0]->Number(record), str_width, str_decimals, digits.data()).ok()) {
        digits.assign(static_cast<size_t>(str_width), '*');
      }
      out += digits;
      break;
    }
    case Op::kUpper:
    case Op::kLower: {
      args[0]->Text(record, out);
      bool upper = op == Op::kUpper;
      for (size_t i = begin; i < out.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(out[i]);
        if (c >= 0x81) {  // a two-byte character: leave both bytes alone
          ++i;
          continue;
        }
        if (upper && c >= 'a' && c <= 'z') out[i] = static_cast<char>(c - 32);
        if (!upper && c >= 'A' && c <= 'Z') out[i] = static_cast<char>(c + 32);
      }
      break;
    }
    case Op::kDtos: args[0]->Text(record, out); break;
    case Op::kSubstr:
    case Op::kLeft:
    case Op::kRight: {
      std::string inner;
      args[0]->Text(record, inner);
      // SUBSTR begins at its 1-based start, LEFT at 0, and RIGHT at the last width bytes of what
      // the argument actually produced. Example: RIGHT(TRIM(X),2) on "ABC  " gets inner "ABC",
      // from 1, and appends "BC"; SUBSTR(X,3,4) on "ABCDEFGHIJ" starts at 2 and appends "CDEF".
      size_t from = op == Op::kSubstr ? static_cast<size_t>(start - 1)
                    : op == Op::kLeft ? 0
                                      : inner.size() - std::min(inner.size(), width);
      // When a trimmed argument ends before the start, nothing is appended.
      if (from < inner.size()) out.append(inner, from, std::min(width, inner.size() - from));
      break;
    }
    case Op::kAllTrim:
    case Op::kRTrim:
    case Op::kLTrim: {
      std::string inner;
      args[0]->Text(record, inner);
      size_t first = 0;
      size_t last = inner.size();
      // ALLTRIM and LTRIM trim the front, and ALLTRIM and RTRIM the back; NUL bytes are trimmed as
      // well as spaces.
      if (op != Op::kRTrim) {
        while (first < last && (inner[first] == ' ' || inner[first] == '\0')) ++first;
      }
      if (op != Op::kLTrim) {
        while (last > first && (inner[last - 1] == ' ' || inner[last - 1] == '\0')) --last;
      }
      out.append(inner, first, last - first);
      break;
    }
    // A number literal has no text. Joins and text functions refuse it, and STR reads it through
    // Number.
    case Op::kNumber: break;
  }
  // A trimmed part stays short, as xBase joins it; only the whole key is
  // padded to its length. Nothing grows past its width.
  if (out.size() - begin > width) out.resize(begin + width);
}

namespace {

// Turns text into nodes; reports the first thing it does not understand.
class Parser {
 public:
  using Node = KeyExpression::Node;

  // The parser keeps a view of the text and a reference to the fields, so both must outlive it.
  // pos_ is the next unread byte and only moves forward.
  Parser(std::string_view text, const std::vector<FieldInfo>& fields) : text_(text), fields_(fields) {}

  Result<std::unique_ptr<Node>> ParseAll() {
    // An index file keeps the expression as text ended by a NUL, so one
    // inside would make another expression of it when the file is read.
    if (text_.find('\0') != std::string_view::npos) return Error("a NUL byte is not allowed");
    // The whole expression is parsed as one join, possibly of a single term. Anything left after
    // it, such as a stray ')' or a second term without '+', is an error.
    auto node = ParseConcat();
    if (!node.ok()) return node;
    SkipBlanks();
    if (pos_ != text_.size()) return Error("unexpected '" + std::string(text_.substr(pos_, 1)) + "'");
    return node;
  }

 private:
  // Parsing and evaluating recurse once a level, so the levels are bounded
  // (far beyond what a key of 240 bytes needs) to keep a long expression
  // from exhausting the stack.
  static constexpr int kMaxNesting = 64;

  // One level of parentheses or of a function's arguments, while parsed.
  class Nesting {
   public:
    // The counter rises on construction and falls on every return path, so early error returns
    // leave it balanced. ok() is checked right after construction, so the 65th level fails.
    explicit Nesting(Parser& parser) : parser_(parser) { ++parser_.nesting_; }
    ~Nesting() { --parser_.nesting_; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;
    bool ok() const { return parser_.nesting_ <= kMaxNesting; }

   private:
    Parser& parser_;
  };

  // Every parse error is NotSupported and quotes the whole expression.
  Status Error(const std::string& what) const {
    return Status::NotSupported("key expression '" + std::string(text_) + "': " + what);
  }

  void SkipBlanks() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
  }

  // Blanks before c are always skipped, so "A + B" and "STR( X , 6 )" parse like their compact
  // forms. On no match, pos_ stays after the blanks, and every later step skips blanks anyway.
  bool Accept(char c) {
    SkipBlanks();
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }

  Result<std::unique_ptr<Node>> ParseConcat() {
    auto first = ParseTerm();
    if (!first.ok()) return first;
    // A lone term is returned as it is, so a numeric or date field can form the whole key; only a
    // real join requires texts.
    if (!Accept('+')) return first;
    auto concat = std::make_unique<Node>();
    concat->op = Op::kConcat;
    concat->args.push_back(std::move(*first));
    do {
      auto next = ParseTerm();
      if (!next.ok()) return next;
      concat->args.push_back(std::move(*next));
    } while (Accept('+'));
    for (const auto& arg : concat->args) {
      if (arg->type != KeyType::kCharacter) {
        return Error("only texts can be joined with '+' (use STR or DTOS)");
      }
      // The join's width is the sum of its parts: a 6-byte CODE joined with STR(SEQ,6,0) gives 12.
      concat->width += arg->width;
    }
    return concat;
  }

  Result<std::unique_ptr<Node>> ParseTerm() {
    SkipBlanks();
    if (pos_ >= text_.size()) return Error("ends too early");
    char c = text_[pos_];
    // A parenthesized group adds no node: it returns the inner tree and counts one nesting level.
    if (c == '(') {
      ++pos_;
      Nesting nesting(*this);
      if (!nesting.ok()) return Error("parentheses nest too deep");
      auto inner = ParseConcat();
      if (!inner.ok()) return inner;
      if (!Accept(')')) return Error("a ')' is missing");
      return inner;
    }
    if (c == '"' || c == '\'') return ParseLiteral(c);
    // A leading '-' or '.' also starts a number; ParseNumber then refuses any run that is not
    // numeric text.
    if ((c >= '0' && c <= '9') || c == '-' || c == '.') return ParseNumber();
    return ParseNameOrCall();
  }

  Result<std::unique_ptr<Node>> ParseLiteral(char quote) {
    // There are no escapes: the literal ends at the next byte equal to its opening quote, so the
    // other quote mark may appear inside. An empty literal has width 0.
    size_t end = text_.find(quote, pos_ + 1);
    if (end == std::string_view::npos) return Error("a text literal is not closed");
    auto node = std::make_unique<Node>();
    node->op = Op::kLiteral;
    node->literal = std::string(text_.substr(pos_ + 1, end - pos_ - 1));
    node->width = node->literal.size();
    pos_ = end + 1;
    return node;
  }

  Result<std::unique_ptr<Node>> ParseNumber() {
    size_t start = pos_;
    if (text_[pos_] == '-') ++pos_;
    // Collects digits and dots after an optional sign; IsNumericText then decides whether the run
    // is a number.
    while (pos_ < text_.size() && ((text_[pos_] >= '0' && text_[pos_] <= '9') || text_[pos_] == '.')) {
      ++pos_;
    }
    std::string_view digits = text_.substr(start, pos_ - start);
    if (!IsNumericText(digits)) {
      // Appended piecewise: GCC 12 at -O3 misreads "'" + text as an
      // overlapping copy (-Wrestrict).
      std::string message(1, '\'');
      message.append(digits).append("' is not a number");
      return Error(message);
    }
    auto node = std::make_unique<Node>();
    node->op = Op::kNumber;
    // width stays 0, so a number literal never contributes bytes to a text key.
    node->type = KeyType::kNumeric;
    node->number = ParseNumericText(digits);
    return node;
  }

  std::string_view ParseName() {
    size_t start = pos_;
    while (pos_ < text_.size()) {
      char c = text_[pos_];
      // Only ASCII letters, digits and '_' belong to a name. A name cannot start with a digit,
      // because ParseTerm sends digits to ParseNumber.
      bool name_char = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '_';
      if (!name_char) break;
      ++pos_;
    }
    return text_.substr(start, pos_ - start);
  }

  Result<std::unique_ptr<Node>> ParseNameOrCall() {
    std::string_view name = ParseName();
    if (name.empty()) return Error("unexpected '" + std::string(text_.substr(pos_, 1)) + "'");
    // "->" must follow the alias directly, with no blank between them. The alias itself is
    // dropped, and only the field name after it is looked up.
    if (text_.substr(pos_, 2) == "->") {  // an alias: the field name follows
      pos_ += 2;
      name = ParseName();
      if (name.empty()) return Error("a field name must follow '->'");
      return FieldNode(name);
    }
    // Accept skips blanks, so "UPPER (NAME)" is a call too.
    if (Accept('(')) return ParseCall(name);
    return FieldNode(name);
  }

  Result<std::unique_ptr<Node>> FieldNode(std::string_view name) {
    // Names are compared ignoring ASCII case, and the first matching field wins. The node keeps a
    // pointer into fields_, so that vector must outlive the compiled expression.
    for (const FieldInfo& field : fields_) {
      if (!EqualsIgnoringAsciiCase(field.name, name)) continue;
      auto node = std::make_unique<Node>();
      node->op = Op::kField;
      node->field = &field;
      switch (field.kind) {
        case FieldKind::kText: node->type = KeyType::kCharacter; break;
        case FieldKind::kNumber:
        case FieldKind::kInteger: node->type = KeyType::kNumeric; break;
        case FieldKind::kDate: node->type = KeyType::kDate; break;
        case FieldKind::kLogical: node->type = KeyType::kLogical; break;
        default: return Error("field " + field.name + " cannot be part of a key");
      }
      // Numeric fields get width 0; Compile sets a numeric key's length from its type (8 bytes),
      // not from the field.
      node->width = node->type == KeyType::kNumeric ? 0 : field.length;
      return node;
    }
    return Error("no field named " + std::string(name));
  }

  Result<std::unique_ptr<Node>> ParseCall(std::string_view name) {
    const FunctionName* function = FindFunction(name);
    if (!function) return Error("the function " + std::string(name) + " is not understood");
    auto node = std::make_unique<Node>();
    node->op = function->op;
    // The nesting guard is taken before the arguments are parsed and is held until the call is
    // typed.
    Nesting nesting(*this);
    if (!nesting.ok()) return Error("function calls nest too deep");
    // "()" with nothing inside gives zero arguments, which then fails the count check, since every
    // function takes at least one.
    if (!Accept(')')) {
      do {
        auto arg = ParseConcat();
        if (!arg.ok()) return arg;
        node->args.push_back(std::move(*arg));
      } while (Accept(','));
      if (!Accept(')')) return Error("a ')' is missing after the arguments of " + std::string(name));
    }
    int count = static_cast<int>(node->args.size());
    // For example, SUBSTR(X) fails with "SUBSTR takes 2 to 3 arguments" and LEFT(X) with "LEFT
    // takes 2 arguments".
    if (count < function->min_args || count > function->max_args) {
      return Error(std::string(function->name) + " takes " + std::to_string(function->min_args) +
                   (function->max_args > function->min_args
                        ? " to " + std::to_string(function->max_args)
                        : "") +
                   " arguments");
    }
    // Type runs after the count check, so args[0] is present, and so is args[1] for SUBSTR, LEFT
    // and RIGHT.
    TAVREL_RETURN_IF_ERROR(Type(*node));
    return node;
  }

  // A constant whole-number argument such as the width of STR.
  Result<int> Constant(const Node& arg, int low, int high) {
    // Only a bare number literal qualifies, not a field or an expression, and it must be whole and
    // inside [low, high]; STR(X, 6.5) and LEFT(X, -1) are refused.
    if (arg.op != Op::kNumber || arg.number != std::floor(arg.number) || arg.number < low ||
        arg.number > high) {
      return Error("a constant from " + std::to_string(low) + " to " + std::to_string(high) +
                   " is needed");
    }
    return static_cast<int>(arg.number);
  }

  Status Type(Node& node) {
    Node& first = *node.args[0];
    bool text_argument = first.type == KeyType::kCharacter;
    switch (node.op) {
      case Op::kStr: {
        if (first.type != KeyType::kNumeric) return Error("STR needs a number");
        if (node.args.size() > 1) {
          auto width = Constant(*node.args[1], 1, 240);
          if (!width.ok()) return width.status();
          node.str_width = *width;
        }
        if (node.args.size() > 2) {
          auto decimals = Constant(*node.args[2], 0, 15);
          if (!decimals.ok()) return decimals.status();
          node.str_decimals = *decimals;
        }
        // Decimals larger than the width minus 2 drop to 0: STR(X,3,2) has 2 > 1 and gets no
        // decimals, while STR(X,4,2) keeps 2.
        if (node.str_decimals > 0 && node.str_decimals > node.str_width - 2) node.str_decimals = 0;
        node.width = static_cast<size_t>(node.str_width);
        break;
      }
      case Op::kDtos:
        if (first.type != KeyType::kDate) return Error("DTOS needs a date");
        node.width = 8;
        break;
      case Op::kSubstr: {
        if (!text_argument) return Error("SUBSTR needs a text");
        auto start = Constant(*node.args[1], 1, 65535);
        if (!start.ok()) return start.status();
        node.start = *start;
        // rest counts the bytes from start to the argument's end: width 10 and start 3 give 8. A
        // start past the end gives 0, and a key made only of that is later refused by Compile for
        // its zero length.
        size_t rest = first.width >= static_cast<size_t>(node.start) ? first.width - node.start + 1 : 0;
        node.width = rest;
        if (node.args.size() > 2) {
          auto length = Constant(*node.args[2], 0, 65535);
          if (!length.ok()) return length.status();
          node.width = std::min(rest, static_cast<size_t>(*length));
        }
        break;
      }
      case Op::kLeft:
      case Op::kRight: {
        if (!text_argument) return Error("LEFT and RIGHT need a text");
        auto length = Constant(*node.args[1], 0, 65535);
        if (!length.ok()) return length.status();
        node.width = std::min(first.width, static_cast<size_t>(*length));
        break;
      }
      default:  // UPPER, LOWER and the trims keep their argument's width
        if (!text_argument) return Error("a text function needs a text");
        node.width = first.width;
    }
    // Every function result is a text, STR and DTOS included, so any call can be joined with '+'.
    node.type = KeyType::kCharacter;
    return Status::Ok();
  }

  std::string_view text_;
  const std::vector<FieldInfo>& fields_;
  size_t pos_ = 0;
  int nesting_ = 0;
};

}  // namespace

KeyExpression::KeyExpression() = default;
KeyExpression::~KeyExpression() = default;
KeyExpression::KeyExpression(KeyExpression&&) noexcept = default;
KeyExpression& KeyExpression::operator=(KeyExpression&&) noexcept = default;

Result<KeyExpression> KeyExpression::Compile(std::string_view text,
                                             const std::vector<FieldInfo>& fields) {
  Parser parser(text, fields);
  auto root = parser.ParseAll();
  if (!root.ok()) return root.status();
  KeyExpression expression;
  expression.text_ = std::string(text);
  // The root's type alone fixes the key length: texts use the computed width, numbers and dates
  // the 8 bytes of EncodeNumber, and logical keys one byte.
  expression.type_ = (*root)->type;
  switch (expression.type_) {
    case KeyType::kCharacter: expression.length_ = (*root)->width; break;
    case KeyType::kNumeric:
    case KeyType::kDate: expression.length_ = 8; break;
    case KeyType::kLogical: expression.length_ = 1; break;
  }
  // For example, a join reaching 250 bytes, or a lone SUBSTR whose start lies past its field, is
  // refused here.
  if (expression.length_ == 0 || expression.length_ > 240) {
    return Status::NotSupported("key expression '" + std::string(text) + "': a key has 1 to 240 bytes");
  }
  expression.root_ = std::move(*root);
  return expression;
}

std::string KeyExpression::EncodeNumber(double value) {
  // Big-endian IEEE bits, with the sign bit flipped for positive numbers and
  // every bit flipped for negative ones, so bytes sort as the numbers do.
  if (value == 0) value = 0;  // -0 keys as 0
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  // For example, 1.0 has bits 3FF0... and becomes BFF0..., -1.0 has bits BFF0... and becomes
  // 400FFF..., and 0 becomes 8000..., so -1 < 0 < 1 byte by byte.
  bits = (bits >> 63) ? ~bits : (bits | (uint64_t{1} << 63));
  std::string key(8, '\0');
  // The most significant byte goes first, so byte order matches numeric order.
  for (int i = 0; i < 8; ++i) key[i] = static_cast<char>((bits >> (56 - 8 * i)) & 0xFF);
  return key;
}

void KeyExpression::Evaluate(std::string_view record, std::string& key) const {
  // key is cleared first because Text appends; a reused buffer would otherwise keep the previous
  // key in front.
  key.clear();
  switch (type_) {
    case KeyType::kCharacter:
    case KeyType::kLogical:
      root_->Text(record, key);
      // Pads a short text key with blanks, for example after a trim, and cuts a logical key to its
      // single byte, the first byte of the field.
      key.resize(length_, ' ');
      return;
    case KeyType::kNumeric:
    case KeyType::kDate:
      key = EncodeNumber(root_->Number(record));
      return;
  }
}

Result<ForCondition> ForCondition::Compile(std::string_view text) {
  // Blanks and tabs are removed and ASCII letters upper-cased, so ".not. deleted()" becomes
  // ".NOT.DELETED()" and "not deleted()" becomes "NOTDELETED()".
  std::string compact;
  for (char c : text) {
    if (c != ' ' && c != '\t') compact += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  }
  ForCondition condition;
  condition.text_ = std::string(text);
  // A text of only blanks compacts to empty and so also admits every record.
  if (compact.empty()) {
    condition.kind_ = Kind::kAll;
  } else if (compact == "DELETED()") {
    condition.kind_ = Kind::kDeleted;
  } else if (compact == "!DELETED()" || compact == ".NOT.DELETED()" || compact == "NOTDELETED()") {
    condition.kind_ = Kind::kNotDeleted;
  } else {
    return Status::NotSupported("FOR condition '" + std::string(text) + "' is not understood");
  }
  return condition;
}

bool ForCondition::Admits(std::string_view record) const {
  // The first byte of a record is its deletion flag, '*' when the record is deleted; an empty
  // record counts as not deleted.
  bool deleted = !record.empty() && record[0] == '*';
  switch (kind_) {
    case Kind::kAll: return true;
    case Kind::kDeleted: return deleted;
    case Kind::kNotDeleted: return !deleted;
  }
  return true;
}

}  // namespace tavrel::xbase
