// CategorySelection: what the category selection dialog does with the rows
// of the category table (in code order, so every category is followed by its
// own sub-categories before its next sibling) and the caller's list of
// chosen codes: the three modes and what a double click and "선택" do in each.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "views/RowMarks.h"

namespace tavrel::views {

enum class SelectionMode {
  kOne,     // "ONE_SELECT": a double click chooses the row
  kSangwi,  // "SANGWI_SELECT": a double click chooses the row's sub-categories
  kMulti,   // "MULTI_SELECT": a double click marks the row and its descendants
};

// The mode named by `text`, without regard to letter case; "ONE_SELECT" for
// an empty or unknown text.
SelectionMode SelectionModeOf(std::string_view text);

class CategorySelection {
 public:
  // What a command leaves the dialog to do.
  enum class Outcome {
    kStay,
    kClose,
    kNoSubCategories,  // "소공종은 선택할 수 없습니다." is to be shown; the dialog stays
  };

  // `rows` are the category codes in code order; `chosen` is the caller's
  // sorted list, which holds the choice when the dialog closes.
  CategorySelection(SelectionMode mode, RowCodes rows, std::set<std::string>& chosen)
      : mode_(mode), rows_(std::move(rows)), marks_(chosen) {}

  SelectionMode mode() const { return mode_; }
  const RowCodes& rows() const { return rows_; }
  RowMarks& marks() { return marks_; }
  // Whether "선택" is offered, and whether the block commands are.
  bool offers_select() const { return mode_ != SelectionMode::kMulti; }
  bool offers_blocks() const { return mode_ == SelectionMode::kMulti; }
  // The grid's hint.
  const char* Hint() const;  // UTF-8

  // Where the cursor starts: the row of `code` when there is one, else the
  // first row.
  size_t StartRow(std::string_view code) const;

  // "선택" (F8): the current row's code is the single result; the dialog
  // closes. In "MULTI_SELECT" it does nothing.
  Outcome Select(size_t current);
  // A double click on row `current`.
  Outcome DoubleClick(size_t current);

  // The single result of "선택", when it was given.
  const std::optional<std::string>& single_result() const { return single_result_; }

 private:
  void FlipWithDescendants(size_t current);
  Outcome ChooseSubCategories(size_t current);

  SelectionMode mode_;
  RowCodes rows_;
  RowMarks marks_;
  std::optional<std::string> single_result_;
};

}  // namespace tavrel::views
