// KeyExpression: an index key expression ("CODE+STR(SEQ, 6, 0)") compiled
// against a table's fields and evaluated on raw record bytes.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/DbfHeader.h"
#include "xbase/Result.h"

namespace tavrel::xbase {

// What a key is made of. Character keys are padded with blanks; numeric and
// date keys are eight bytes that sort like the numbers they hold.
enum class KeyType { kCharacter, kNumeric, kDate, kLogical };

class KeyExpression {
 public:
  // Compiles `text` for a table with `fields`. Understands field names (with
  // or without an "alias->" prefix), text literals, `+` joining texts, and
  // STR, UPPER, LOWER, DTOS, SUBSTR, LEFT, RIGHT, ALLTRIM, TRIM, RTRIM, LTRIM
  // (names may be shortened to four letters, as xBase allows), nested at
  // most 64 levels deep. NotSupported for anything else (a NUL byte
  // included), with the reason.
  static Result<KeyExpression> Compile(std::string_view text, const std::vector<FieldInfo>& fields);

  KeyExpression();
  ~KeyExpression();
  KeyExpression(KeyExpression&&) noexcept;
  KeyExpression& operator=(KeyExpression&&) noexcept;

  const std::string& text() const { return text_; }
  KeyType type() const { return type_; }
  // Bytes in every key.
  size_t length() const { return length_; }
  // The byte that pads keys and that partial keys are compared against.
  char pad() const { return type_ == KeyType::kCharacter ? ' ' : '\0'; }

  // Writes the key of `record` (a whole record, deletion flag first) into
  // `key`, which receives exactly length() bytes.
  void Evaluate(std::string_view record, std::string& key) const;

  // The key bytes for a number or a date's day number, as numeric keys hold
  // them.
  static std::string EncodeNumber(double value);

  // A compiled piece of the expression (defined where it is evaluated).
  struct Node;

 private:
  std::string text_;
  KeyType type_ = KeyType::kCharacter;
  size_t length_ = 0;
  std::unique_ptr<Node> root_;
};

// A FOR condition of an index: which records get a key. Only the conditions
// on the deletion mark are understood ("DELETED()", "!DELETED()",
// ".NOT. DELETED()"); an empty text admits every record.
class ForCondition {
 public:
  static Result<ForCondition> Compile(std::string_view text);
  const std::string& text() const { return text_; }
  bool Admits(std::string_view record) const;

 private:
  enum class Kind { kAll, kDeleted, kNotDeleted };
  std::string text_;
  Kind kind_ = Kind::kAll;
};

}  // namespace tavrel::xbase
