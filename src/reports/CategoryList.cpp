// CategoryList: codes are kept without their trailing blanks; in code order
// a shorter code sorts before every longer code it begins (blanks sort
// before digits and letters), so a category's descendants follow it
// directly and a binary search finds a code.
#include "reports/CategoryList.h"

#include <algorithm>
#include <cmath>

#include "data/NumberRules.h"
#include "data/TableWalk.h"

namespace tavrel::reports {

namespace {

// Only trailing blanks go: a text of blanks alone becomes empty, and leading blanks stay.
std::string_view TrimmedView(std::string_view text) {
  size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

}  // namespace

int64_t WholeSetCount(double su) {
  // Non-finite values and magnitudes over 1e15 count as 0 sets, which keeps the conversion to
  // int64_t in range; otherwise 2.7 gives 3.
  if (!std::isfinite(su) || std::fabs(su) > 1e15) return 0;
  return static_cast<int64_t>(data::NearestWhole(su));
}

bool IsDivisionMark(std::string_view gubun) {
  // Only a single digit 1 to 9 marks a division; "0", "10" or an empty GUBUN does not.
  return gubun.size() == 1 && gubun[0] >= '1' && gubun[0] <= '9';
}

Status CategoryList::Load(xbase::Table& categories) {
  rows_.clear();
  const int code = categories.FindField("CODE");
  const int name = categories.FindField("NAME");
  const int gubun = categories.FindField("GUBUN");
  const int subtot = categories.FindField("SUBTOT");
  const int su = categories.FindField("SU");
  const int cst = categories.FindField("CST");
  const int labor = categories.FindField("LABOR");
  const int expen = categories.FindField("EXPEN");
  std::vector<int> open;  // the chain of categories the current one may descend from
  TAVREL_RETURN_IF_ERROR(data::ForEachRecord(categories, [&] {
    CategoryRow row;
    row.code.assign(TrimmedView(categories.GetTextView(code)));
    row.name.assign(TrimmedView(categories.GetTextView(name)));
    row.gubun.assign(TrimmedView(categories.GetTextView(gubun)));
    row.subtot.assign(TrimmedView(categories.GetTextView(subtot)));
    row.su = categories.GetFloat(su);
    row.cst = categories.GetFloat(cst);
    row.labor = categories.GetFloat(labor);
    row.expen = categories.GetFloat(expen);
    row.record = categories.RecNo();
    // Entries are popped until the chain's last code is a proper prefix of this one. With codes
    // arriving in code order, a popped category cannot be the parent of any later row. Example:
    // with chain A, A01, row A0102 keeps both and gets parent A01; row B pops both and gets -1.
    while (!open.empty()) {
      const std::string& above = rows_[static_cast<size_t>(open.back())].code;
      if (above.size() < row.code.size() && row.code.compare(0, above.size(), above) == 0) break;
      open.pop_back();
    }
    row.parent = open.empty() ? -1 : open.back();
    // The new row becomes the chain's tail, so the next row tries it as parent first.
    open.push_back(static_cast<int>(rows_.size()));
    rows_.push_back(std::move(row));
    return Status::Ok();
  }));
  return Status::Ok();
}

int CategoryList::Find(std::string_view code) const {
  code = TrimmedView(code);
  // The binary search relies on rows_ being sorted by code as std::string compares them, which
  // Load gets from a table ordered by CODE.
  auto found = std::lower_bound(rows_.begin(), rows_.end(), code,
                                [](const CategoryRow& row, std::string_view wanted) { return row.code < wanted; });
  if (found == rows_.end() || found->code != code) return -1;
  return static_cast<int>(found - rows_.begin());
}

size_t CategoryList::SubtreeEnd(size_t index) const {
  const std::string& code = rows_[index].code;
  // The scan counts forward while codes begin with this code. For A01, the codes A0101 and A0102
  // fall inside, and A02 ends the range.
  size_t end = index + 1;
  while (end < rows_.size() && rows_[end].code.compare(0, code.size(), code) == 0) ++end;
  return end;
}

std::string_view CategoryList::Segment(size_t index) const {
  const CategoryRow& row = rows_[index];
  // A top-level category's segment is its whole code; code A0102 under A01 gives "02".
  if (row.parent < 0) return row.code;
  return std::string_view(row.code).substr(rows_[static_cast<size_t>(row.parent)].code.size());
}

std::string CategoryList::AncestorNames(size_t index) const {
  std::vector<int> chain;
  // The chain is collected nearest ancestor first, so walking it in reverse puts the shortest code
  // first, and each name is followed by a blank.
  for (int at = rows_[index].parent; at >= 0; at = rows_[static_cast<size_t>(at)].parent) chain.push_back(at);
  std::string names;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) names += rows_[static_cast<size_t>(*it)].name + " ";
  return names;
}

}  // namespace tavrel::reports
