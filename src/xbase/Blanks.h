// Blanks: trimming the padding around stored field bytes.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace tavrel::xbase {

// Writers pad fields with blanks, and some with NULs.
inline bool IsBlank(char c) { return c == ' ' || c == '\0'; }

namespace blanks_internal {

// Padding fills most of a text field and the front of a number, so it is
// skipped eight bytes at a time. A byte is a blank or a NUL exactly when
// OR-ing 0x20 into it leaves 0x20; the result has a nonzero byte for each
// byte that is neither.
inline uint64_t NonBlankBytes(const char* p) {
  constexpr uint64_t kBlanks = 0x2020202020202020;
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return (word | kBlanks) ^ kBlanks;
}

// Where in memory order the first and last nonzero bytes of `x` lie.
inline size_t FirstByte(uint64_t x) {
  if constexpr (std::endian::native == std::endian::little) return std::countr_zero(x) / 8;
  return std::countl_zero(x) / 8;
}
inline size_t LastByte(uint64_t x) {
  if constexpr (std::endian::native == std::endian::little) return 7 - std::countl_zero(x) / 8;
  return 7 - std::countr_zero(x) / 8;
}

}  // namespace blanks_internal

inline std::string_view TrimTrailingBlanks(std::string_view text) {
  size_t end = text.size();
  for (; end >= 8; end -= 8) {
    uint64_t non_blank = blanks_internal::NonBlankBytes(text.data() + end - 8);
    if (non_blank != 0) return text.substr(0, end - 8 + blanks_internal::LastByte(non_blank) + 1);
  }
  while (end > 0 && IsBlank(text[end - 1])) --end;
  return text.substr(0, end);
}

inline std::string_view TrimLeadingBlanks(std::string_view text) {
  size_t begin = 0;
  for (; begin + 8 <= text.size(); begin += 8) {
    uint64_t non_blank = blanks_internal::NonBlankBytes(text.data() + begin);
    if (non_blank != 0) return text.substr(begin + blanks_internal::FirstByte(non_blank));
  }
  while (begin < text.size() && IsBlank(text[begin])) ++begin;
  return text.substr(begin);
}

inline std::string_view TrimBlanks(std::string_view text) {
  return TrimLeadingBlanks(TrimTrailingBlanks(text));
}

}  // namespace tavrel::xbase
