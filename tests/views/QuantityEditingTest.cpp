/*
 * This test runs QuantityEditable over pairs of mode and item code. In the cases shown, "#", "%"
 * and "#ABC" allow editing whatever the code, "$" and "^" depend on the code, and ".", "N" and the
 * empty mode never allow it.
 */
#include "views/QuantityEditing.h"

#include <gtest/gtest.h>

namespace tavrel::views {
namespace {

TEST(QuantityEditing, ModeDecides) {
  struct Case {
    const char* mode;
    const char* code;
    bool editable;
  } const cases[] = {
      {"#", "A0110101001", true},   {"%", "5691001", true},       {"#ABC", "X", true},
      {"$", "56900011234", true},   {"$", "5690002", false},      {"^", "5690001", true},
      {"^", "A0110101001", false},  {".", "56900011234", false},  {"", "56900011234", false},
      {"N", "A0110101001", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QuantityEditable(c.mode, c.code), c.editable) << c.mode << " " << c.code;
  }
}

}  // namespace
}  // namespace tavrel::views
