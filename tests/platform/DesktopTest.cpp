// Tests of the desktop routines that do not need a desktop.
#include "platform/Desktop.h"

#include <gtest/gtest.h>

namespace tavrel::platform {
namespace {

TEST(Desktop, BuildsHelpAddressesAndLanguageTexts) {
  EXPECT_EQ(HelpAddress("/opt/tavrel/help.html", ""), "file:///opt/tavrel/help.html");
  EXPECT_EQ(HelpAddress("/opt/tavrel/help.html", "open"), "file:///opt/tavrel/help.html#open");
  EXPECT_EQ(InputLanguageText(1), "한글");
  for (int mode : {0, 2, 9, -1}) EXPECT_EQ(InputLanguageText(mode), "영문") << mode;
}

}  // namespace
}  // namespace tavrel::platform
