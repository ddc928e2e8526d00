// MemberSelection: which members of an archive one extraction asks for.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tavrel::archive {

class MemberSelection {
 public:
  // `names` as the caller passes it: empty for every member; otherwise one
  // or more names, one per line, each compared by its file-name part without
  // regard to ASCII case, where "*" stands for any run of bytes and "?" for
  // any one byte ("*.DB?"). Windows file names hold neither wildcard nor line
  // break, so a plain member name keeps its meaning.
  explicit MemberSelection(std::string_view names);

  // Whether the member whose file-name part is `name` is asked for.
  bool Takes(std::string_view name) const;

 private:
  std::vector<std::string> patterns_;  // empty: every member
};

// Whether `name` matches `pattern` ("*" and "?" as above; ASCII case folded).
bool MatchesPattern(std::string_view pattern, std::string_view name);

// The file-name part of a stored name or a path: after its last '/' or '\'.
std::string FileNamePart(std::string_view name);

}  // namespace tavrel::archive
