// CategoryTree: the work categories as the estimate window's tree shows them
// — nodes by code prefix, the text of each node, the full code a node stands
// for, and the heading path of a category.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tavrel::views {

// One category as read from the category table (code page 949, codes
// without trailing blanks).
struct Category {
  std::string code;
  std::string name;
};

struct CategoryNode {
  int parent = -1;   // index of the parent node, -1 for a top-level node
  std::string text;  // the own part of the code, ":", the name
  std::string code;  // the category's code
};

class CategoryTree {
 public:
  // `categories` in code order. A category becomes a child of the nearest
  // earlier category of the same run whose code its own code extends; one
  // that extends none starts a new top-level node.
  explicit CategoryTree(std::vector<Category> categories);

  // Nodes in the order of the categories (a parent before its children).
  const std::vector<CategoryNode>& nodes() const { return nodes_; }
  const std::vector<Category>& categories() const { return categories_; }
  bool empty() const { return nodes_.empty(); }

  // The text before the first ":" of the node, prefixed by the same part of
  // each ancestor up to the top.
  std::string FullCode(int node) const;
  // The first node whose full code is `code`, or -1.
  int FindNode(std::string_view code) const;

  // The category path of `code`: for each prefix of the code that is a
  // category, its name without blanks, joined by " - " (a one-character code
  // gives its category's name as it is).
  std::string HeadingPath(std::string_view code) const;

 private:
  const Category* Find(std::string_view code) const;

  std::vector<Category> categories_;
  std::vector<CategoryNode> nodes_;
  std::map<std::string, int, std::less<>> first_by_code_;
};

// "[ " + project code + " - " + project name + " - " + path + " ]".
std::string EstimateHeading(std::string_view project_code, std::string_view project_name,
                            std::string_view path);

}  // namespace tavrel::views
