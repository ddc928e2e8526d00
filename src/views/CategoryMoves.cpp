/*
 * Picks the category the estimate window moves to, in a table of codes sorted in code order where
 * a parent's code begins each descendant's code. A binary search finds the first code that extends
 * a given one. The initial, prior and next moves all end in ResolveCategory, which the caller's
 * has_items test steers.
 */
#include "views/CategoryMoves.h"

#include <algorithm>

namespace tavrel::views {

namespace {

// The first position whose code begins with `code`, or codes.size().
size_t Seek(const std::vector<std::string>& codes, std::string_view code) {
  // All codes beginning with `code` sort together from its lower bound, so one binary search finds
  // the first of them; `codes` must be sorted.
  auto at = std::lower_bound(codes.begin(), codes.end(), code,
                             [](const std::string& a, std::string_view b) { return std::string_view(a) < b; });
  if (at == codes.end() || !at->starts_with(code)) return codes.size();
  return static_cast<size_t>(at - codes.begin());
}

}  // namespace

std::string ResolveCategory(const std::vector<std::string>& codes, std::string_view code,
                            const HasItems& has_items) {
  if (has_items(code) || codes.empty()) return std::string(code);
  size_t at = Seek(codes, code);
  if (at >= codes.size()) return codes.back();
  std::string reached(code);
  for (++at; at < codes.size(); ++at) {
    const std::string& here = codes[at];
    // Each next code must extend the last one reached, and the first that does not ends the walk
    // on its predecessor; e.g. in {A, A1, A11, A2}, starting from A reaches A11.
    if (here.size() < reached.size() || !here.starts_with(reached)) return codes[at - 1];
    reached = here;
  }
  return codes.back();
}

size_t CategoryPosition(const std::vector<std::string>& codes, std::string_view code) {
  if (codes.empty()) return 0;
  return std::min(Seek(codes, code), codes.size() - 1);
}

std::string PriorCategory(const std::vector<std::string>& codes, size_t position, const HasItems& has_items) {
  size_t at = position == 0 ? 0 : position - 1;
  // A shorter code one step back means a parent was reached. E.g. in {A, A1, A2, A21}, moving back
  // from A21 lands on A2, climbs no further, and then steps back once more to A1.
  if (codes[at].size() < codes[position].size()) {
    while (at > 0 && codes[at - 1].size() < codes[at].size()) --at;
    // The step that arrived at no shorter code is taken all the same.
    if (at > 0) --at;
  }
  return ResolveCategory(codes, codes[at], has_items);
}

std::string NextCategory(const std::vector<std::string>& codes, size_t position, const HasItems& has_items) {
  size_t at = std::min(position + 1, codes.size() - 1);
  return ResolveCategory(codes, codes[at], has_items);
}

std::string InitialCategory(const std::vector<std::string>& codes, const HasItems& has_items) {
  if (codes.empty()) return std::string();
  if (codes.front().size() > 11) return codes.front();
  return ResolveCategory(codes, codes.front(), has_items);
}

}  // namespace tavrel::views
