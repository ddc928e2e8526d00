// MemberSelection: a name list is split once; matching is the usual
// backtracking glob, linear enough for names of a few dozen bytes.
#include "archive/MemberSelection.h"

namespace tavrel::archive {

namespace {

char FoldAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

}  // namespace

std::string FileNamePart(std::string_view name) {
  size_t slash = name.find_last_of("/\\");
  return std::string(slash == std::string_view::npos ? name : name.substr(slash + 1));
}

MemberSelection::MemberSelection(std::string_view names) {
  while (!names.empty()) {
    size_t end = names.find('\n');
    std::string_view line = names.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::string pattern = FileNamePart(line);
    if (!pattern.empty()) patterns_.push_back(std::move(pattern));
    if (end == std::string_view::npos) break;
    names.remove_prefix(end + 1);
  }
}

bool MemberSelection::Takes(std::string_view name) const {
  if (patterns_.empty()) return true;
  for (const std::string& pattern : patterns_) {
    if (MatchesPattern(pattern, name)) return true;
  }
  return false;
}

bool MatchesPattern(std::string_view pattern, std::string_view name) {
  size_t p = 0;
  size_t n = 0;
  size_t star = std::string_view::npos;  // the last '*' seen, to fall back to
  size_t resume = 0;                     // where in `name` that '*' matches up to
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || FoldAscii(pattern[p]) == FoldAscii(name[n]))) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace tavrel::archive
