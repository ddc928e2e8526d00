// RecordBuffer: one record's bytes with slack on both sides, so that the field
// readers may load whole machine words across a field's edges without leaving
// the buffer.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "xbase/Blanks.h"

namespace tavrel::xbase {

class RecordBuffer {
 public:
  // `length` bytes of `fill`; the slack holds blanks.
  void Assign(size_t length, char fill) {
    storage_.assign(length + 2 * kFieldSlack, ' ');
    storage_.replace(kFieldSlack, length, length, fill);
    size_ = length;
  }

  char* data() { return storage_.data() + kFieldSlack; }
  const char* data() const { return storage_.data() + kFieldSlack; }
  size_t size() const { return size_; }
  std::string_view view() const { return std::string_view(data(), size_); }
  char& operator[](size_t i) { return data()[i]; }

 private:
  std::string storage_;
  size_t size_ = 0;
};

}  // namespace tavrel::xbase
