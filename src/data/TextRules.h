// TextRules: small text routines — blanks and characters removed, number texts
// cleaned, code page 949 text cut without splitting a character, item code
// classes, and amounts in Korean words.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tavrel::data {

// The text without blanks.
std::string RemoveBlanks(std::string_view text);
// The text without any occurrence of `c`.
std::string RemoveChars(std::string_view text, char c);
// The text without blanks, commas and NUL bytes.
std::string StripNumberText(std::string_view text);

// -1 when the text is shorter than n bytes; otherwise n, or n − 1 when byte n
// would be the first half of a two-byte character. A two-byte character is
// a lead byte 0x81..0xFE and the byte after it (which in the extension
// syllables of code page 949 may be an ASCII letter).
int SafeLength(std::string_view text, int n);

// `count` bytes from 1-based position `from`, moved so that no two-byte
// character is split: a start in the middle of a character moves back onto
// its first half and takes one byte more; a cut that would end in the middle
// of a character drops that character's first half.
std::string SafeCopy(std::string_view text, int from, int count);

// The class of an item code, from its leading characters: 2 "5690001",
// 7 "ZZTM", 4 "5691".."5697" (unit price analysis), 5 "5699" (calculation
// sentence), 6 "PPS" (percentage row), 3 "Z", 1 anything else.
int ItemCodeClass(std::string_view code);

// A positive whole amount of at most 13 digits in Korean words, code page
// 949 ("일만오천" for 15000); the empty text for an amount not above 0.
std::string AmountInWords(long double amount);

}  // namespace tavrel::data
