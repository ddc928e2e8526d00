// Tests of code sequences: carries, letters, and the end of the sequence.
#include "data/CodeSequence.h"

#include <gtest/gtest.h>

#include "support/RecordingInteraction.h"

namespace tavrel::data {
namespace {

// fixed counts the leading characters that may never change, and step is +1 or -1.
struct StepCase {
  const char* code;
  int fixed;
  int step;
  const char* expected;  // "" when the sequence ends
};

// Carries move left: 0199 becomes 0200, a letter steps A to B, and Z carries on. A
// non-alphanumeric character such as '-' is skipped. When a carry would reach the fixed part, as
// with 099, the result is "".
TEST(CodeSequence, StepsWithCarriesAndStopsAtTheFixedPart) {
  const StepCase cases[] = {
      {"0109", 1, 1, "0110"}, {"0101", 2, 1, "0102"}, {"0199", 1, 1, "0200"}, {"0110", 1, -1, "0109"},
      {"01A9", 1, 1, "01B0"}, {"01Z9", 1, 1, "0200"}, {"01A0", 2, -1, "0109"}, {"0100", 1, -1, "0099"},
      {"01-9", 1, 1, "02-0"}, {"099", 1, 1, ""},      {"0999", 1, 1, ""},     {"9", 0, 1, ""},
  };
  for (const StepCase& c : cases) {
    testing::RecordingInteraction interaction;
    EXPECT_EQ(NextCode(c.code, c.fixed, c.step, interaction), c.expected) << c.code << " " << c.step;
    // Only a sequence that ends shows a message. It is a single information message: the code, two
    // CRs, then the text.
    if (std::string(c.expected).empty()) {
      ASSERT_EQ(interaction.Texts().size(), 1u) << c.code;
      EXPECT_EQ(interaction.Texts()[0], std::string(c.code) + "\r\r더이상 코드를 생성할 수 없습니다.");
      EXPECT_EQ(interaction.shown[0].icon, Icon::kInformation);
    } else {
      EXPECT_TRUE(interaction.shown.empty()) << c.code;
    }
  }
}

}  // namespace
}  // namespace tavrel::data
