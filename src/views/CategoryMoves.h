// CategoryMoves: which category the estimate window shows when the user moves
// rather than clicks — from a category down to the first one that holds
// items, and the previous and next category.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrel::views {

// Whether the category `code` has items of its own.
using HasItems = std::function<bool(std::string_view code)>;

// `codes` are the category codes in code order (without trailing blanks).
//
// The category to show for `code`: `code` itself when it has items; otherwise
// the walk descends from it through first children to the first category
// without children. Past the end of the table it gives the last category.
// An empty table gives `code`.
std::string ResolveCategory(const std::vector<std::string>& codes, std::string_view code,
                            const HasItems& has_items);

// The position the table takes for `code`: the first code beginning with it,
// or the last position when there is none.
size_t CategoryPosition(const std::vector<std::string>& codes, std::string_view code);

// The category before the one at `position`: one step back, and when that
// climbs to a parent, on back while each step climbs further (never before
// the first category); then resolved. `codes` must not be empty.
std::string PriorCategory(const std::vector<std::string>& codes, size_t position, const HasItems& has_items);

// The category after the one at `position` (the last stays the last), resolved.
std::string NextCategory(const std::vector<std::string>& codes, size_t position, const HasItems& has_items);

// The category the window starts on, from the first category of the table:
// itself when its code is longer than 11 characters, else resolved.
std::string InitialCategory(const std::vector<std::string>& codes, const HasItems& has_items);

}  // namespace tavrel::views
