// RowMarks: the marking commands the list windows share — toggle a row, mark
// a range from an anchor, mark all, free all — over rows known by their codes
// in the grid's order, with the marks held as a sorted list of codes that
// belongs to the caller. A row counts as marked while its code is listed.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tavrel::views {

// The codes of the rows in the grid's order (without trailing blanks).
using RowCodes = std::vector<std::string>;

class RowMarks {
 public:
  // `marked` is the caller's list; it must outlive this object.
  explicit RowMarks(std::set<std::string>& marked) : marked_(marked) {}

  bool IsMarked(std::string_view code) const { return marked_.count(std::string(code)) > 0; }
  const std::set<std::string>& marked() const { return marked_; }
  std::optional<size_t> anchor() const { return anchor_; }
  // Whether "BLOCKTOGGLE" is offered: not between the halves of a range.
  bool toggle_enabled() const { return toggle_enabled_; }

  // Every command below is ignored when the current row's code is empty.

  // "BLOCKTOGGLE": the row's code leaves the list when listed, else joins it.
  void Toggle(const RowCodes& rows, size_t current);
  // "BLOCKSHIFT": without an anchor the row becomes the anchor and is
  // marked; with one, every row between the anchor and the row is marked
  // (marks already there stay) and the anchor is cleared.
  void Shift(const RowCodes& rows, size_t current);
  // "BLOCKALLMARK".
  void MarkAll(const RowCodes& rows);
  // "BLOCKFREE".
  void Free();
  // Shift went down on row `current`: it becomes the anchor.
  void Anchor(const RowCodes& rows, size_t current);
  void ClearAnchor() { anchor_.reset(); }

  // The grid gestures every list window shares.
  // A key went down with Shift as its only modifier (Shift itself included)
  // on row `current`: the row becomes the anchor, and when the key is Up or
  // Down (`vertical`) the row is toggled, which clears the anchor again,
  // before the grid moves.
  void ShiftKey(const RowCodes& rows, size_t current, bool vertical);
  // A left press on row `row` with Shift and/or Ctrl held: the range step
  // for Shift, then the toggle for Ctrl. So Shift + click marks the range
  // from the row that was current when Shift went down to the clicked row.
  void Press(const RowCodes& rows, size_t row, bool shift, bool ctrl);

  // Adds or removes one code by itself, as the sub-category walks do.
  void Flip(const std::string& code);
  void Add(const std::string& code) { marked_.insert(code); }

 private:
  static bool HasCode(const RowCodes& rows, size_t position) {
    return position < rows.size() && !rows[position].empty();
  }

  std::set<std::string>& marked_;
  std::optional<size_t> anchor_;
  bool toggle_enabled_ = true;
};

}  // namespace tavrel::views
