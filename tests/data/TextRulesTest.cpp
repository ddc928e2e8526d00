// Tests of the text routines: cutting code page 949 text, item code classes,
// amounts in Korean words.
#include "data/TextRules.h"

#include <gtest/gtest.h>

#include "xbase/Cp949.h"

namespace tavrel::data {
namespace {

// The text is 8 bytes, counted from 1: 'A' at 1, 가 at 2–3, 나 at 4–5, 'B' at 6 and 똠 at 7–8.
// SafeLength(text, n) gives the longest prefix of at most n bytes that ends between characters, so
// n = 2 gives 1 and n = 7 gives 6. An n past the end gives -1.
TEST(TextRules, SafeCopyNeverSplitsAKoreanCharacter) {
  std::string text = Utf8ToCp949("A가나") + "B" + Utf8ToCp949("똠");  // 똠: second byte is 'c'
  ASSERT_EQ(text.size(), 8u);
  EXPECT_EQ(SafeLength(text, 2), 1);
  EXPECT_EQ(SafeLength(text, 3), 3);
  EXPECT_EQ(SafeLength(text, 7), 6) << "an extension syllable is a character too";
  EXPECT_EQ(SafeLength(text, 9), -1);
  EXPECT_EQ(SafeCopy(text, 1, 2), "A");
  EXPECT_EQ(SafeCopy(text, 1, 3), Utf8ToCp949("A가"));
  EXPECT_EQ(SafeCopy(text, 2, 2), Utf8ToCp949("가"));
  EXPECT_EQ(SafeCopy(text, 3, 1), Utf8ToCp949("가")) << "a start inside a character moves back";
  // These cases treat bytes from..from+count−1 as the window, move a start that falls on a second
  // byte back to its lead byte, and drop any character that ends past the window. From 3 with
  // count 2 gives window 3–4; the start moves to 2, 가 (2–3) is kept and 나 (4–5) is dropped.
  EXPECT_EQ(SafeCopy(text, 3, 2), Utf8ToCp949("가")) << "and the end does not split the next one";
  EXPECT_EQ(SafeCopy(text, 4, 10), Utf8ToCp949("나") + "B" + Utf8ToCp949("똠"));
  EXPECT_EQ(SafeCopy(Utf8ToCp949("가"), 1, 1), "") << "too narrow for one character: nothing";
  for (int from = 1; from <= 8; ++from) {
    for (int count = 0; count <= 8; ++count) {
      std::string cut = SafeCopy(text, from, count);
      EXPECT_EQ(Cp949ToUtf8(cut).find("\xEF\xBF\xBD"), std::string::npos) << from << "," << count;
    }
  }
}

TEST(TextRules, ClassifiesItemCodes) {
  // Class 1 is what the empty code, the bare "569" and "A1234" give. The 569 rows pin edges:
  // 5691000 and 5697999 give 4, 5699000 gives 5 and 5690002 gives 1.
  const std::pair<const char*, int> cases[] = {
      {"5690001001", 2}, {"5698123", 1},   {"ZZTM00001", 7}, {"Z1234", 3},   {"PPS00000001", 6},
      {"5691000", 4},    {"5697999", 4},   {"5699000", 5},   {"5690002", 1}, {"", 1},
      {"569", 1},        {"A1234", 1},
  };
  for (const auto& [code, expected] : cases) EXPECT_EQ(ItemCodeClass(code), expected) << code;
}

TEST(TextRules, WritesAmountsInKoreanWords) {
  const std::pair<long double, const char*> cases[] = {
      {15000, "일만오천"},
      {100000, "일십만"},
      {205000000, "이억오백만"},
      {1, "일"},
      {10, "일십"},
      {1000000000000, "일조"},
      {9999999999999, "구조구천구백구십구억구천구백구십구만구천구백구십구"},
      {100000000, "일억"},
      {100010000, "일억일만"},
      {123456789, "일억이천삼백사십오만육천칠백팔십구"},
      {100000001, "일억일"},
      {20005, "이만오"},
      {1234000, "일백이십삼만사천"},
      {0, ""},
      {-5, ""},
  };
  for (const auto& [amount, expected] : cases) {
    EXPECT_EQ(Cp949ToUtf8(AmountInWords(amount)), expected) << static_cast<double>(amount);
  }
}

TEST(TextRules, RemovesCharacters) {
  EXPECT_EQ(RemoveBlanks(" 1 2 "), "12");
  EXPECT_EQ(RemoveChars("a-b-c", '-'), "abc");
  // The literal is built with an explicit length of 9, so the NUL at index 6 stays in the input
  // and has to be stripped along with the blanks and the comma.
  EXPECT_EQ(StripNumberText(std::string(" 1,234\0.5", 9)), "1234.5");
}

}  // namespace
}  // namespace tavrel::data
