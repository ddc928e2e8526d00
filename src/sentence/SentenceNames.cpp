/*
 * Walks code page 949 text byte by byte, stepping over a lead byte together with its trail byte,
 * so capitalising and name replacement touch single-byte ASCII only.
 */
#include "sentence/SentenceNames.h"

#include "xbase/Cp949.h"

namespace tavrel::sentence {

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsAsciiLetterOrDigit(char c) { return IsAsciiLetter(c) || (c >= '0' && c <= '9'); }

std::string ToCapitals(std::string_view text) {
  std::string out(text);
  for (size_t i = 0; i < out.size(); ++i) {
    // A lead byte that ends the text has no trail byte and is handled as a single byte.
    if (IsCp949LeadByte(static_cast<unsigned char>(out[i])) && i + 1 < out.size()) {
      ++i;
    } else if (out[i] >= 'a' && out[i] <= 'z') {
      out[i] = static_cast<char>(out[i] - 'a' + 'A');
    }
  }
  return out;
}

std::string ReplaceNames(std::string_view text, bool skip_quoted,
                         const std::function<std::optional<std::string>(std::string_view)>& replace) {
  std::string out;
  out.reserve(text.size());
  bool quoted = false;
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (IsCp949LeadByte(static_cast<unsigned char>(c)) && i + 1 < text.size()) {
      out.append(text.substr(i, 2));
      i += 2;
      continue;
    }
    // The quote itself is copied; quoting is tracked only when skip_quoted is set.
    if (c == '\'' && skip_quoted) quoted = !quoted;
    if (quoted || !IsAsciiLetterOrDigit(c)) {
      out.push_back(c);
      ++i;
      continue;
    }
    size_t end = i;
    while (end < text.size() && IsAsciiLetterOrDigit(text[end])) ++end;
    std::string_view run = text.substr(i, end - i);
    std::optional<std::string> replacement;
    // A run starting with a digit takes its letters with it: "12MA" is copied unchanged, and MA is
    // never replaced.
    if (IsAsciiLetter(c)) replacement = replace(run);
    out.append(replacement ? std::string_view(*replacement) : run);
    i = end;
  }
  return out;
}

}  // namespace tavrel::sentence
