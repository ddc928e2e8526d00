/*
 * Merges neighbouring grid columns with the same non-empty group title into spans.
 */
#include "views/ColumnGroups.h"

namespace tavrel::views {

std::vector<ColumnGroupSpan> ColumnGroupSpans(const std::vector<std::string>& groups) {
  std::vector<ColumnGroupSpan> spans;
  for (size_t at = 0; at < groups.size(); ++at) {
    if (groups[at].empty()) continue;
    // E.g. "", A, A, B, A gives (1,2,A), (3,1,B) and (4,1,A).
    if (!spans.empty() && spans.back().first + spans.back().count == at &&
        spans.back().title == groups[at]) {
      ++spans.back().count;
    } else {
      spans.push_back({at, 1, groups[at]});
    }
  }
  return spans;
}

}  // namespace tavrel::views
