// JsonWriter: builds one JSON value (an object with nested arrays) at a time for the JSON Lines output of
// tavrel-cli. Strings must already be UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace tavrel::cli {

class JsonWriter {
 public:
  void BeginObject();
  void EndObject();
  void BeginArray();
  void EndArray();
  void Key(std::string_view key);
  void String(std::string_view utf8);
  // Shortest text that reads back as the same double; non-finite as null.
  void Number(double value);
  void Integer(long long value);
  void Bool(bool value);
  void Null();

  // The text built so far; Clear starts again.
  const std::string& text() const { return text_; }
  void Clear() { text_.clear(); first_ = true; }

 private:
  void Separate();

  std::string text_;
  bool first_ = true;
};

}  // namespace tavrel::cli
