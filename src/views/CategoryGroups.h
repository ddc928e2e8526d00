// CategoryGroups: the leaf categories of a project gathered by name, for the
// overall summary: categories whose names differ only in blanks ("토 공 사"
// and "토공사") under different parents make one group, named as the first
// of them in code order, with their amounts added.
#pragma once

#include <string>
#include <vector>

namespace tavrel::views {

// A category as the gathering reads it (texts in code page 949 without
// trailing blanks).
struct CategoryAmounts {
  std::string code;
  std::string name;
  double material = 0;  // CST
  double labour = 0;    // LABOR
  double expense = 0;   // EXPEN
};

struct CategoryGroup {
  std::string code;  // of the group's first category in code order
  std::string name;  // that category's name
  double material = 0;
  double labour = 0;
  double expense = 0;

  double Total() const;
  bool operator==(const CategoryGroup&) const = default;
};

// The groups of the leaf categories among `categories` (in code order; a
// category is a leaf when the next one's code does not begin with its code),
// in the code order of their first categories. The amounts are taken as
// stored: neither the set count nor the division plays a part.
std::vector<CategoryGroup> GroupLeafCategories(const std::vector<CategoryAmounts>& categories);

}  // namespace tavrel::views
