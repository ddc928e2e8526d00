// Blanks: trimming the padding around stored field bytes.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tavrel::xbase {

// How many bytes on either side of a field the padded readers below (and
// ParseNumericField) may read: a record buffer keeps that much slack.
inline constexpr size_t kFieldSlack = 16;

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

namespace blanks_internal {

// Bit i tells whether the byte at p[i] (of sixteen) is neither a blank nor a NUL.
inline uint32_t NonBlankBits16(const char* p) {
#if defined(__SSE2__)
  const __m128i blanks = _mm_set1_epi8(0x20);
  __m128i bytes = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), blanks);
  return ~static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, blanks))) & 0xFFFF;
#else
  uint32_t bits = 0;
  for (int i = 0; i < 16; ++i) bits |= static_cast<uint32_t>(!IsBlank(p[i])) << i;
  return bits;
#endif
}

}  // namespace blanks_internal

// The length of a stored text field without its trailing blanks, for a field
// with kFieldSlack readable bytes on either side. A scan reads mostly short
// fields, where a loop whose length follows the data is mispredicted often: up
// to thirty-two bytes this reads the sixteen or thirty-two bytes that end with
// the field and finds its last non-blank byte among them, whatever the text.
inline size_t TrimmedFieldLength(const char* field, size_t width) {
  using blanks_internal::NonBlankBits16;
  if (width > 32) return TrimTrailingBlanks(std::string_view(field, width)).size();
  const char* end = field + width;
  // Bit i stands for end[i - 32]; the bits of bytes before the field are dropped.
  uint32_t bits = NonBlankBits16(end - 16) << 16;
  if (width > 16) bits |= NonBlankBits16(end - 32);
  bits &= ~uint32_t{0} << (32 - width);
  return bits == 0 ? 0 : width - static_cast<size_t>(std::countl_zero(bits));
}

inline std::string_view TrimBlanks(std::string_view text) {
  return TrimLeadingBlanks(TrimTrailingBlanks(text));
}

}  // namespace tavrel::xbase
