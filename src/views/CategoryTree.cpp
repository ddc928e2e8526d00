/*
 * Builds the estimate window's category tree in one pass over the categories in code order,
 * keeping a stack of open ancestors to find each node's parent. Each node's text holds only the
 * part of its code beyond its parent's, so FullCode rebuilds a code by joining those parts up the
 * parent links. first_by_code_ gives exact code lookups for FindNode, Find and HeadingPath.
 */
#include "views/CategoryTree.h"

#include "data/TextRules.h"

namespace tavrel::views {

CategoryTree::CategoryTree(std::vector<Category> categories) : categories_(std::move(categories)) {
  nodes_.reserve(categories_.size());
  // The chain of open ancestors: each extends the one before it.
  std::vector<int> chain;
  for (size_t i = 0; i < categories_.size(); ++i) {
    const std::string& code = categories_[i].code;
    // Ancestors whose code this one does not strictly extend are closed, so a sibling or an
    // unrelated code never becomes a child.
    while (!chain.empty()) {
      const std::string& above = categories_[static_cast<size_t>(chain.back())].code;
      if (code.size() > above.size() && code.starts_with(above)) break;
      chain.pop_back();
    }
    CategoryNode node;
    node.code = code;
    if (chain.empty()) {
      node.text = code + ":" + categories_[i].name;
    } else {
      node.parent = chain.back();
      size_t own = categories_[static_cast<size_t>(node.parent)].code.size();
      // E.g. A1 under A gets the text "1:" followed by its name.
      node.text = code.substr(own) + ":" + categories_[i].name;
    }
    nodes_.push_back(std::move(node));
    chain.push_back(static_cast<int>(i));
    // emplace keeps the first index when a code repeats.
    first_by_code_.emplace(code, static_cast<int>(i));
  }
}

std::string CategoryTree::FullCode(int node) const {
  std::string code;
  for (int at = node; at >= 0; at = nodes_[static_cast<size_t>(at)].parent) {
    const std::string& text = nodes_[static_cast<size_t>(at)].text;
    code.insert(0, text.substr(0, text.find(':')));
  }
  return code;
}

int CategoryTree::FindNode(std::string_view code) const {
  auto found = first_by_code_.find(code);
  // The map hit counts only when the rebuilt full code matches.
  if (found != first_by_code_.end() && FullCode(found->second) == code) return found->second;
  // A code holding ":" is not its node's full code; look the slow way.
  for (size_t i = 0; i < nodes_.size(); ++i) {
    if (FullCode(static_cast<int>(i)) == code) return static_cast<int>(i);
  }
  return -1;
}

const Category* CategoryTree::Find(std::string_view code) const {
  auto found = first_by_code_.find(code);
  return found == first_by_code_.end() ? nullptr : &categories_[static_cast<size_t>(found->second)];
}

std::string CategoryTree::HeadingPath(std::string_view code) const {
  if (code.size() < 2) {
    const Category* category = Find(code);
    return category ? category->name : std::string();
  }
  std::string path;
  // Every prefix up to the whole code is tried, and prefixes that are not categories are skipped.
  // E.g. A12 with categories A and A12 gives A's name, " - ", then A12's name and a blank.
  for (size_t length = 1; length <= code.size(); ++length) {
    const Category* category = Find(code.substr(0, length));
    if (category) path += data::RemoveBlanks(category->name) + " - ";
  }
  // The last separator's blank stays, as the heading has always shown it.
  return path.size() >= 2 ? path.substr(0, path.size() - 2) : std::string();
}

std::string EstimateHeading(std::string_view project_code, std::string_view project_name,
                            std::string_view path) {
  std::string heading = "[ ";
  heading.append(project_code).append(" - ").append(project_name).append(" - ").append(path).append(" ]");
  return heading;
}

}  // namespace tavrel::views
