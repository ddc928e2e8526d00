// JsonWriter: RFC 8259 text, escaping only what must be escaped.
#include "cli/JsonWriter.h"

#include <cmath>

#include "xbase/NumericText.h"

namespace tavrel::cli {

// first_ is true right after an opening bracket or a key, so that value gets no comma; every later
// value does. Writing 1 then 2 inside an array gives [1,2].
void JsonWriter::Separate() {
  if (!first_) text_ += ',';
  first_ = false;
}

void JsonWriter::BeginObject() {
  Separate();
  text_ += '{';
  first_ = true;
}

// Cleared so that a sibling written after this object is preceded by a comma.
void JsonWriter::EndObject() {
  text_ += '}';
  first_ = false;
}

void JsonWriter::BeginArray() {
  Separate();
  text_ += '[';
  first_ = true;
}

void JsonWriter::EndArray() {
  text_ += ']';
  first_ = false;
}

// The key goes through String, so it is escaped and separated like any value; first_ is then set
// again so the value after the colon gets no comma.
void JsonWriter::Key(std::string_view key) {
  String(key);
  text_ += ':';
  first_ = true;
}

void JsonWriter::String(std::string_view utf8) {
  Separate();
  text_ += '"';
  for (char c : utf8) {
    auto byte = static_cast<unsigned char>(c);
    switch (c) {
      case '"': text_ += "\\\""; break;
      case '\\': text_ += "\\\\"; break;
      case '\n': text_ += "\\n"; break;
      case '\r': text_ += "\\r"; break;
      case '\t': text_ += "\\t"; break;
      default:
        if (byte < 0x20) {
          const char* hex = "0123456789abcdef";
          text_ += "\\u00";
          text_ += hex[byte >> 4];
          text_ += hex[byte & 15];
        } else {
          text_ += c;
        }
    }
  }
  text_ += '"';
}

void JsonWriter::Number(double value) {
  // NaN and the infinities have no JSON form and are written as null.
  if (!std::isfinite(value)) return Null();
  Separate();
  text_ += xbase::ShortestNumberText(value);
}

void JsonWriter::Integer(long long value) {
  Separate();
  text_ += std::to_string(value);
}

void JsonWriter::Bool(bool value) {
  Separate();
  text_ += value ? "true" : "false";
}

void JsonWriter::Null() {
  Separate();
  text_ += "null";
}

}  // namespace tavrel::cli
