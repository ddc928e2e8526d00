// SummaryBlock: the summary editor's block table (ETMPW0 in the project's
// temporary directory) — a copy of every marked summary row, found by its
// row number as a three-character key (tag CODE = STR(SEQ, 3, 0)). A row is
// marked while the block holds its number; the summary's fetch rule shows
// the mark from here.
#pragma once

#include <set>
#include <string>

#include "views/SummaryPlan.h"
#include "xbase/Result.h"
#include "xbase/Table.h"

namespace tavrel::views {

class SummaryBlock {
 public:
  // `block` is open with its tag CODE as order and outlives this object.
  explicit SummaryBlock(xbase::Table& block) : block_(block) {}

  // The keys (SummaryKey) of the rows the block holds.
  Result<std::set<std::string>> Keys();
  // Copies `row` into the block.
  Status Add(const SummaryRow& row);
  // Removes the copy with key `key`, if there is one.
  Status Remove(const std::string& key);
  // Empties the block.
  Status Clear();
  // Makes the block hold a copy of each marked row of `rows`, and nothing
  // else: the marks follow their rows to their new numbers.
  Status HoldMarked(const SummaryRows& rows);

 private:
  xbase::Table& block_;
};

}  // namespace tavrel::views
