// Tests of the fixed columns of the text project files: how each kind of
// column is read and written.
#include "textio/TextColumns.h"

#include <gtest/gtest.h>

#include "data/Interaction.h"
#include "textio/ConvertMode.h"
#include "textio/ProcurementCodes.h"

namespace tavrel::textio {
namespace {

// A category code is cut at the first "00" pair after its first pair: "010000050000" gives "01"
// despite the later 05, and "000000000000" keeps its first pair "00". Blanks are not zeros, and a
// short column stays as it is. The writer trims blanks and fills to 12 with zeros.
TEST(TextColumns, RestoresCategoryCodes) {
  const std::pair<const char*, const char*> cases[] = {
      {"010200000000", "0102"},  {"010203040506", "010203040506"}, {"010000050000", "01"},
      {"000000000000", "00"},    {"0102030405  ", "0102030405  "}, {"01", "01"},
      {"123456789000", "1234567890"},
  };
  for (auto [column, code] : cases) EXPECT_EQ(RestoreCategoryCode(column), code) << column;
  EXPECT_EQ(CategoryCodeColumn("0102"), "010200000000");
  EXPECT_EQ(CategoryCodeColumn(" 01 "), "010000000000");
}

// Only one signed number, with optional blanks around it, reads as that number. Two points, an
// inner blank, a trailing or doubled minus, or a lone sign or point all read as 0, the same as a
// blank column.
TEST(TextColumns, ReadsAmountsByTheAmountRule) {
  const std::pair<const char*, double> cases[] = {
      {"  1234.5    ", 1234.5}, {"12.3.4", 0}, {"abc", 0}, {"            ", 0}, {"", 0},
      {"-5", -5},             {"-", 0},      {"1 2", 0}, {".", 0},            {" 7 ", 7},
      {"--5", 0},             {"5-", 0},
  };
  for (auto [column, amount] : cases) EXPECT_EQ(ReadAmount(column), amount) << "[" << column << "]";
}

// An option digit n reads as n − 1, and "0", a blank or a letter gives no option. A rate column
// holds a fraction that reads back as a percentage: "0.03" gives 3. A category quantity drops
// inner blanks, and a blank one is 0.
TEST(TextColumns, ReadsOptionsRatesAndQuantities) {
  EXPECT_EQ(ReadOption("1"), 0);
  EXPECT_EQ(ReadOption(" 4"), 3);
  EXPECT_EQ(ReadOption("0"), std::nullopt);
  EXPECT_EQ(ReadOption(" "), std::nullopt);
  EXPECT_EQ(ReadOption("x"), std::nullopt);
  EXPECT_DOUBLE_EQ(*ReadRate("  0.03"), 3);
  EXPECT_EQ(ReadRate("      "), std::nullopt);
  EXPECT_EQ(ReadRate("0.0a"), std::nullopt);
  EXPECT_EQ(ReadCategoryQuantity(" 1 2"), 12);
  EXPECT_EQ(ReadCategoryQuantity("    "), 0);
}

// Column takes a 1-based start and a length. It is clipped at the end of the line, and a start
// past the end gives an empty string.
TEST(TextColumns, TakesColumnsOutOfShortLines) {
  EXPECT_EQ(Column("abcdef", 3, 2), "cd");
  EXPECT_EQ(Column("abcdef", 5, 4), "ef");
  EXPECT_EQ(Column("abcdef", 9, 4), "");
}

// Each of these Korean characters takes two bytes in code page 949. Width 5 holds only two of
// them, so the third is left out whole and the fifth byte is a blank.
TEST(TextColumns, WritesAlignedColumnsWithoutSplittingCharacters) {
  EXPECT_EQ(LeftAligned("ab  ", 4), "ab  ");
  EXPECT_EQ(RightAligned("12", 5), "   12");
  std::string korean = data::Cp949Text("가나다");  // six bytes
  EXPECT_EQ(LeftAligned(korean, 5), data::Cp949Text("가나") + " ") << "cut before a split character";
  EXPECT_EQ(RightAligned(korean, 5), " " + data::Cp949Text("가나"));
}

// Up to ten decimals are kept and trailing zeros are dropped, so 0.1 + 0.2 prints 0.3 and 1/3 is
// cut to ten places. When the whole number fills the width, the decimals go: 123456789012.25 gives
// its 12 digits. −0 prints as 0. 1e13 needs 14 characters, more than 12.
TEST(TextColumns, WritesNumbersInPlainForm) {
  const std::pair<double, const char*> cases[] = {
      {12, "12"}, {1234.5, "1234.5"}, {0, "0"}, {-3, "-3"}, {0.03, "0.03"}, {0.00001, "0.00001"},
      {123456789012.25, "123456789012"}, {1.0 / 3, "0.3333333333"}, {0.1 + 0.2, "0.3"}, {-0.0, "0"},
      {0.0001, "0.0001"}, {999999999999.0, "999999999999"}, {2.675, "2.675"},
  };
  for (auto [value, text] : cases) EXPECT_EQ(NumberText(value, 12).value_or("?"), text) << value;
  EXPECT_EQ(NumberText(1e13, 12), std::nullopt) << "no room for it";
}

// An empty or unknown name gets "01", and an unknown code gets an empty name. The mode is compared
// without case, and an empty mode gets a third caption.
TEST(TextColumns, ProcurementCodesAndTheProgressCaption) {
  EXPECT_EQ(ProcurementCode(data::Cp949Text("토목")), "02");
  EXPECT_EQ(ProcurementCode(""), "01");
  EXPECT_EQ(ProcurementCode(data::Cp949Text("기타")), "01");
  EXPECT_EQ(ProcurementName("06"), data::Cp949Text("조경"));
  EXPECT_EQ(ProcurementName("07"), "");
  EXPECT_EQ(CaptionForMode("restore"), data::Cp949Text("자료 불러오기"));
  EXPECT_EQ(CaptionForMode("SAVE"), data::Cp949Text("자료 저장하기"));
  EXPECT_EQ(CaptionForMode(""), data::Cp949Text("자료저장중"));
}

}  // namespace
}  // namespace tavrel::textio
