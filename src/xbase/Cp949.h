// Cp949: the code page 949 facts the engine needs, and conversion at the edges.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tavrel {

// True for a byte that starts a two-byte character in code page 949.
inline bool IsCp949LeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }

// The length of the longest prefix of `text` of at most `max_bytes` bytes that
// does not end inside a two-byte character.
size_t Cp949SafeLength(std::string_view text, size_t max_bytes);

// Converts code page 949 bytes to UTF-8. Bytes that are not valid code page 949
// become U+FFFD, one for each byte, so nothing is silently dropped.
std::string Cp949ToUtf8(std::string_view text);

// Converts UTF-8 to code page 949. Characters that code page 949 lacks, and
// invalid UTF-8, become '?'.
std::string Utf8ToCp949(std::string_view text);

}  // namespace tavrel
