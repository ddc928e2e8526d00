// CategoryList: the project's work categories read once, in code order, for
// the category reports — what they look up again and again while a bill
// prints (a category by code, its ancestors, its own code segment, its
// sub-categories) without moving a cursor for each.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/Result.h"
#include "xbase/Table.h"

namespace tavrel::reports {

// One category as the reports read it. Texts are code page 949 without
// trailing blanks.
struct CategoryRow {
  std::string code;
  std::string name;
  std::string gubun;   // division number "1".."9", or anything else as stored
  std::string subtot;  // "<": a subtotal follows the category's row
  double su = 0;       // as stored
  double cst = 0, labor = 0, expen = 0;
  uint32_t record = 0;  // its record number in Ekog10
  // The nearest category whose code is a proper prefix of this one's, or -1.
  int parent = -1;
};

class CategoryList {
 public:
  // Reads every category of `categories` (ordered by CODE) from the first.
  Status Load(xbase::Table& categories);

  const std::vector<CategoryRow>& rows() const { return rows_; }
  size_t size() const { return rows_.size(); }
  const CategoryRow& operator[](size_t index) const { return rows_[index]; }

  // The index of the category with code `code` (trailing blanks ignored), or
  // -1.
  int Find(std::string_view code) const;
  // One past the last category whose code begins with the code of category
  // `index` (its descendants follow it directly in code order).
  size_t SubtreeEnd(size_t index) const;
  // The characters of the category's code after its nearest ancestor's code
  // (the whole code without one).
  std::string_view Segment(size_t index) const;
  // Each ancestor's NAME followed by one blank, shortest code first (empty
  // when the category has none).
  std::string AncestorNames(size_t index) const;

 private:
  std::vector<CategoryRow> rows_;
};

// The set count of a category as the reports use it: SU rounded to a whole
// number, halves to the even one (as the roll-up reads it).
int64_t WholeSetCount(double su);

// Whether `gubun` marks a division ("1" to "9").
bool IsDivisionMark(std::string_view gubun);

}  // namespace tavrel::reports
