// Tests of reading the packed columns of an item record, whatever they hold.
#include "reports/ItemColumns.h"

#include <gtest/gtest.h>

#include "xbase/Cp949.h"

namespace tavrel::reports {
namespace {

TEST(ItemColumns, BoxSizeGroupsThatAreNoNumberCountAsZero) {
  struct Case {
    const char* bsize;
    int x, y, h, w;
  } const cases[] = {
      {"0010002000300040", 10, 20, 30, 40},
      {"0010    00300040", 10, 0, 30, 40},  // blanks in a group
      {"00100020", 10, 20, 0, 0},           // too short
      {"xxxx0020003q0040", 0, 20, 0, 40},   // junk
      {"", 0, 0, 0, 0},
      {"  12  34  56  78", 12, 34, 56, 78},
  };
  for (const Case& c : cases) {
    PrintItem item;
    ReadBoxSize(c.bsize, item);
    EXPECT_EQ((std::vector<int>{item.x, item.y, item.h, item.w}), (std::vector<int>{c.x, c.y, c.h, c.w})) << c.bsize;
  }
}

TEST(ItemColumns, ItemFontIsReadByPosition) {
  std::string face = Utf8ToCp949("     굴림체");  // leading blanks are dropped
  face.resize(20, ' ');
  ItemFont font = ReadItemFont(face + "0000000255-20 16YNYNF");
  EXPECT_EQ(Cp949ToUtf8(font.face), "굴림체");
  EXPECT_EQ(font.color, 255u);
  EXPECT_EQ(font.height, -20);
  EXPECT_EQ(font.text_height, 16);
  EXPECT_EQ(font.styles, kBold | kUnderline);
  EXPECT_EQ(font.pitch, Pitch::kFixed);

  // Junk in the number positions, and a description cut short.
  ItemFont junk = ReadItemFont("Gulim               notacolour-2x  1Y");
  EXPECT_EQ(junk.face, "Gulim");
  EXPECT_EQ(junk.color, 0u);
  EXPECT_EQ(junk.height, 0);
  EXPECT_EQ(junk.text_height, 1);
  EXPECT_EQ(junk.styles, kBold);
  EXPECT_EQ(junk.pitch, Pitch::kDefault);

  // What the generator writes is read back the same.
  ItemFont written;
  written.face = Utf8ToCp949("바탕");
  written.color = 0xFF8000;
  written.height = -40;
  written.text_height = 30;
  written.styles = kItalic | kStrikeOut;
  written.pitch = Pitch::kVariable;
  std::string text = ItemFontText(written);
  ASSERT_EQ(text.size(), 41u);
  ItemFont read = ReadItemFont(text);
  EXPECT_EQ(read.face, written.face);
  EXPECT_EQ(read.color, written.color);
  EXPECT_EQ(read.height, written.height);
  EXPECT_EQ(read.text_height, written.text_height);
  EXPECT_EQ(read.styles, written.styles);
  EXPECT_EQ(read.pitch, written.pitch);
}

TEST(ItemColumns, CharRangeAndLines) {
  PrintItem item;
  ReadCharRange("001003", item);
  EXPECT_FALSE(item.whole_text);
  EXPECT_EQ(item.char_start, 1);
  EXPECT_EQ(item.char_count, 3);
  ReadCharRange("      ", item);
  EXPECT_TRUE(item.whole_text);
  ReadCharRange("abc0x2", item);
  EXPECT_FALSE(item.whole_text);
  EXPECT_EQ(item.char_start, 1);  // a start before the text is its first byte
  EXPECT_EQ(item.char_count, 0);

  ReadLines("L TB", item);
  EXPECT_TRUE(item.line_left);
  EXPECT_FALSE(item.line_right);
  EXPECT_TRUE(item.line_top);
  EXPECT_TRUE(item.line_bottom);
  ReadLines("RLBT", item);  // each letter counts only in its own position
  EXPECT_FALSE(item.line_left || item.line_right || item.line_top || item.line_bottom);

  EXPECT_EQ(ReadAlignment("L"), Justify::kLeft);
  EXPECT_EQ(ReadAlignment("R"), Justify::kRight);
  EXPECT_EQ(ReadAlignment("x"), Justify::kCenter);
}

}  // namespace
}  // namespace tavrel::reports
