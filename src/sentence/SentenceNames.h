// SentenceNames: the names of the calculation-sentence language — a letter
// followed by letters and digits — found in code page 949 text. A two-byte
// character is stepped over whole: its second byte may be an ASCII letter,
// which must never be read as (or turned into) part of a name.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tavrel::sentence {

bool IsAsciiLetter(char c);
bool IsAsciiLetterOrDigit(char c);

// The text with ASCII letters in capitals; two-byte characters untouched.
std::string ToCapitals(std::string_view text);

// Copies `text`, handing every name (outside single quotes when
// `skip_quoted`) to `replace`: its result is written in the name's place, or
// the name itself when it returns nothing. A run of letters and digits that
// starts with a digit is no name and is copied as it stands.
std::string ReplaceNames(std::string_view text, bool skip_quoted,
                         const std::function<std::optional<std::string>(std::string_view)>& replace);

}  // namespace tavrel::sentence
