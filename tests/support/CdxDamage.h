// CdxDamage: the ways the tests of opening a table spoil the compound index
// our engine wrote for it — a byte of one tag's pages inverted, the file cut
// short or emptied — named, for tables of cases.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrel::testing {

struct CdxDamage {
  std::string name;
  std::function<std::string(const std::string& cdx)> spoil;
};

// Damages of the index file whose tag `tag` has a leaf for a root (a tag of a
// small table): its expression, its root offset, a leaf's layout byte and a
// key byte each inverted; the file cut in half; the file emptied.
std::vector<CdxDamage> CdxDamages(std::string_view tag);

}  // namespace tavrel::testing
