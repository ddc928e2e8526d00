// ColumnGroups: which neighbouring grid columns share one group title, so
// that the title line above their own titles is drawn once across them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tavrel::views {

struct ColumnGroupSpan {
  size_t first = 0;  // position of the span's first column
  size_t count = 0;  // columns under the title (at least 1)
  std::string title;
};

// The spans of `groups` (each shown column's group title, in the order the
// columns are shown): a run of neighbours with the same non-empty title is one
// span; a column without a group belongs to none. A group whose columns are
// parted by another column gets one span for each run.
std::vector<ColumnGroupSpan> ColumnGroupSpans(const std::vector<std::string>& groups);

}  // namespace tavrel::views
