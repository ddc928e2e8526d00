/*
 * Applies the marking commands to the caller's set of codes, using the row list only to turn grid
 * positions into codes. Toggle flips one row and clears the anchor. Shift works in two halves: it
 * sets the anchor, then marks a range and clears it. toggle_enabled_ is off only between those
 * halves.
 */
#include "views/RowMarks.h"

#include <algorithm>

namespace tavrel::views {

void RowMarks::Flip(const std::string& code) {
  // erase returns how many codes it removed, so a zero means the code was not listed and it is
  // inserted instead.
  if (!marked_.erase(code)) marked_.insert(code);
}

void RowMarks::Toggle(const RowCodes& rows, size_t current) {
  if (!HasCode(rows, current)) return;
  Flip(rows[current]);
  // A toggle ends any half-made range, so the next Shift starts a new anchor.
  anchor_.reset();
}

void RowMarks::Shift(const RowCodes& rows, size_t current) {
  if (!HasCode(rows, current)) return;
  if (!anchor_) {
    anchor_ = current;
    marked_.insert(rows[current]);
    // Only a range's first half disables the toggle; only its second half or Free turn it back on.
    toggle_enabled_ = false;
    return;
  }
  size_t from = std::min(*anchor_, current);
  // The upper end is clamped to the last row, because the anchor was taken from an earlier row
  // list that may have been longer. With anchor 2 and current 5, rows 2 to 5 are marked, and any
  // with an empty code are skipped.
  size_t to = std::min(std::max(*anchor_, current), rows.size() - 1);
  for (size_t position = from; position <= to; ++position) {
    if (!rows[position].empty()) marked_.insert(rows[position]);
  }
  toggle_enabled_ = true;
  anchor_.reset();
}

void RowMarks::MarkAll(const RowCodes& rows) {
  for (const std::string& code : rows) {
    if (!code.empty()) marked_.insert(code);
  }
  anchor_.reset();
}

void RowMarks::Free() {
  marked_.clear();
  toggle_enabled_ = true;
  anchor_.reset();
}

void RowMarks::Anchor(const RowCodes& rows, size_t current) {
  if (HasCode(rows, current)) anchor_ = current;
}

void RowMarks::ShiftKey(const RowCodes& rows, size_t current, bool vertical) {
  Anchor(rows, current);
  // Anchor sets the anchor, and Toggle then flips the row and clears that anchor again.
  if (vertical) Toggle(rows, current);
}

void RowMarks::Press(const RowCodes& rows, size_t row, bool shift, bool ctrl) {
  // With both keys held, the range is marked first, including the pressed row, and then Ctrl's
  // toggle unmarks that row.
  if (shift) Shift(rows, row);
  if (ctrl) Toggle(rows, row);
}

}  // namespace tavrel::views
