// QuantityEditing: whether a bill item's quantity may be edited, by the
// project's quantity-edit mode.
#pragma once

#include <string_view>

namespace tavrel::views {

// By the first character of `quan_edit_mode`: "#" or "%" any item, "$" or
// "^" only items whose code is of class 2, anything else (an empty mode too)
// none.
bool QuantityEditable(std::string_view quan_edit_mode, std::string_view item_code);

}  // namespace tavrel::views
