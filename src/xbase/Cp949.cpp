// Cp949: conversions through the C library's iconv.
#include "xbase/Cp949.h"

#include <iconv.h>

#include <cerrno>
#include <memory>

namespace tavrel {

size_t Cp949SafeLength(std::string_view text, size_t max_bytes) {
  size_t limit = text.size() < max_bytes ? text.size() : max_bytes;
  size_t i = 0;
  while (i < limit) {
    size_t step = IsCp949LeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
    if (i + step > limit) break;
    i += step;
  }
  return i;
}

namespace {

bool IsAscii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

// One converter per direction and thread, reset before each use.
class Converter {
 public:
  Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
  ~Converter() {
    if (handle_ != reinterpret_cast<iconv_t>(-1)) iconv_close(handle_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts `text`; an input byte that cannot be converted is replaced by
  // `replacement` and skipped.
  std::string Convert(std::string_view text, std::string_view replacement) {
    std::string out;
    if (handle_ == reinterpret_cast<iconv_t>(-1)) return std::string(text);
    iconv(handle_, nullptr, nullptr, nullptr, nullptr);
    out.reserve(text.size() * 3 / 2 + 8);
    char* in = const_cast<char*>(text.data());
    size_t in_left = text.size();
    char buffer[1024];
    while (in_left > 0) {
      char* dst = buffer;
      size_t dst_left = sizeof buffer;
      size_t rc = iconv(handle_, &in, &in_left, &dst, &dst_left);
      out.append(buffer, static_cast<size_t>(dst - buffer));
      if (rc != static_cast<size_t>(-1)) break;
      if (errno == E2BIG) continue;
      // EILSEQ or EINVAL (a truncated sequence at the end): skip one byte.
      out.append(replacement);
      ++in;
      --in_left;
      iconv(handle_, nullptr, nullptr, nullptr, nullptr);
    }
    return out;
  }

 private:
  iconv_t handle_;
};

}  // namespace

std::string Cp949ToUtf8(std::string_view text) {
  if (IsAscii(text)) return std::string(text);
  thread_local Converter converter("UTF-8", "CP949");
  return converter.Convert(text, "\xEF\xBF\xBD");
}

std::string Utf8ToCp949(std::string_view text) {
  if (IsAscii(text)) return std::string(text);
  thread_local Converter converter("CP949", "UTF-8");
  return converter.Convert(text, "?");
}

}  // namespace tavrel
