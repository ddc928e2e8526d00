/*
 * Walks the categories once in code order and keeps only leaves, filing each under its name with
 * blanks removed. A map from that name to a group index keeps the groups in order of first
 * appearance while the amounts accumulate.
 */
#include "views/CategoryGroups.h"

#include <unordered_map>

#include "data/NumberRules.h"
#include "data/TextRules.h"

namespace tavrel::views {

double CategoryGroup::Total() const {
  return static_cast<double>(data::Extended{material} + labour + expense);
}

std::vector<CategoryGroup> GroupLeafCategories(const std::vector<CategoryAmounts>& categories) {
  std::vector<CategoryGroup> groups;
  std::unordered_map<std::string, size_t> group_of_name;
  for (size_t i = 0; i < categories.size(); ++i) {
    const CategoryAmounts& category = categories[i];
    // With codes "01", "0101", "0102", "01" is no leaf because "0101" begins with it. The last
    // category is always a leaf.
    bool leaf = i + 1 == categories.size() || !categories[i + 1].code.starts_with(category.code);
    if (!leaf) continue;
    // On a repeated name, emplace keeps the first index, so the group keeps its first category's
    // code and name.
    auto [found, added] = group_of_name.emplace(data::RemoveBlanks(category.name), groups.size());
    if (added) groups.push_back({category.code, category.name, 0, 0, 0});
    CategoryGroup& group = groups[found->second];
    group.material += category.material;
    group.labour += category.labour;
    group.expense += category.expense;
  }
  return groups;
}

}  // namespace tavrel::views
