/*
 * Carries out the category selection dialog's commands on a list of codes in code order, where
 * each category's descendants follow it directly. The mode is fixed at construction. It decides
 * whether Select and DoubleClick give a single result, mark rows through the RowMarks bound to the
 * caller's set, or fill that set with the direct sub-categories.
 */
#include "views/CategorySelection.h"

#include <algorithm>

namespace tavrel::views {

namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // Only ASCII letters are folded, so the mode names match in any letter case.
           auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
           return lower(x) == lower(y);
         });
}

}  // namespace

SelectionMode SelectionModeOf(std::string_view text) {
  if (SameIgnoringCase(text, "SANGWI_SELECT")) return SelectionMode::kSangwi;
  if (SameIgnoringCase(text, "MULTI_SELECT")) return SelectionMode::kMulti;
  return SelectionMode::kOne;
}

const char* CategorySelection::Hint() const {
  return mode_ == SelectionMode::kMulti ? "마우스 우측버튼(블럭지정)" : "마우스 더블클릭(선택)";
}

size_t CategorySelection::StartRow(std::string_view code) const {
  if (code.empty()) return 0;
  auto found = std::find(rows_.begin(), rows_.end(), code);
  return found == rows_.end() ? 0 : static_cast<size_t>(found - rows_.begin());
}

CategorySelection::Outcome CategorySelection::Select(size_t current) {
  // A row past the end leaves the dialog open and the result unchanged.
  if (mode_ == SelectionMode::kMulti || current >= rows_.size()) return Outcome::kStay;
  single_result_ = rows_[current];
  return Outcome::kClose;
}

CategorySelection::Outcome CategorySelection::DoubleClick(size_t current) {
  switch (mode_) {
    case SelectionMode::kOne:
      return Select(current);
    case SelectionMode::kSangwi:
      return ChooseSubCategories(current);
    case SelectionMode::kMulti:
      FlipWithDescendants(current);
      return Outcome::kStay;
  }
  return Outcome::kStay;
}

void CategorySelection::FlipWithDescendants(size_t current) {
  if (current >= rows_.size() || rows_[current].empty()) return;
  marks_.Toggle(rows_, current);
  // Each descendant flips by itself: one marked before ends unmarked.
  const std::string& parent = rows_[current];
  // Code order keeps descendants contiguous, so the loop stops at the first row that does not
  // extend the parent.
  for (size_t row = current + 1; row < rows_.size() && rows_[row].starts_with(parent); ++row) {
    marks_.Flip(rows_[row]);
  }
}

CategorySelection::Outcome CategorySelection::ChooseSubCategories(size_t current) {
  if (current >= rows_.size() || rows_[current].empty()) return Outcome::kStay;
  // This runs before the sub-category check, so it happens even when kNoSubCategories is returned.
  marks_.Free();
  const std::string& parent = rows_[current];
  size_t first = current + 1;
  if (first >= rows_.size() || !rows_[first].starts_with(parent)) return Outcome::kNoSubCategories;
  // The direct sub-categories: the codes as long as the first one below.
  size_t length = rows_[first].size();
  for (size_t row = first; row < rows_.size(); ++row) {
    if (rows_[row].size() == length && rows_[row].starts_with(parent)) marks_.Add(rows_[row]);
  }
  return Outcome::kClose;
}

}  // namespace tavrel::views
