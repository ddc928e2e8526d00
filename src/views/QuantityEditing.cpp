/*
 * Decides from the mode's first character alone whether a quantity may be edited; "$" and "^"
 * depend on the class of the item code.
 */
#include "views/QuantityEditing.h"

#include "data/TextRules.h"

namespace tavrel::views {

bool QuantityEditable(std::string_view quan_edit_mode, std::string_view item_code) {
  if (quan_edit_mode.empty()) return false;
  switch (quan_edit_mode.front()) {
    case '#':
    case '%':
      return true;
    case '$':
    case '^':
      return data::ItemCodeClass(item_code) == 2;
    default:
      return false;
  }
}

}  // namespace tavrel::views
