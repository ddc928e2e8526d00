// Tests that the engine reads tables and memos as other xBase writers left
// them: files another engine wrote, and layouts built here byte by byte.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "support/DbfBuilder.h"
#include "support/MemoryFileSystem.h"
#include "support/TempDir.h"
#include "xbase/Cp949.h"
#include "xbase/MemoFile.h"
#include "xbase/PosixFileSystem.h"
#include "xbase/Table.h"

namespace tavrel::xbase {
namespace {

using testing::DbfBuilder;
using testing::MemoryFileSystem;
using testing::RawField;
using testing::TempDir;

// Test texts are written in UTF-8 and turned into the CP949 bytes the tables store; reads go back
// through Cp949ToUtf8 before comparison.
std::string Cp949(const char* utf8) { return Utf8ToCp949(utf8); }

// Collects RecNo at each stop of a First/Next walk up to Eof. Deleted records are never visited,
// so the result lists only visible record numbers.
std::vector<uint32_t> VisibleRecordNumbers(Table& table) {
  std::vector<uint32_t> numbers;
  EXPECT_TRUE(table.First().ok());
  while (!table.Eof()) {
    numbers.push_back(table.RecNo());
    EXPECT_TRUE(table.Next().ok());
  }
  return numbers;
}

TEST(ForeignFiles, ReadsATableAnotherEngineWrote) {
  TempDir dir;
  // The memo is copied into the same directory first, so it lies beside the table when Open runs.
  dir.CopyFixture("foreign-xbase/EMST10.DBT");
  Table table;
  ASSERT_TRUE(table.Open(dir.CopyFixture("foreign-xbase/EMST10.DBF")).ok());
  EXPECT_EQ(table.PhysicalRecordCount(), 400u);
  std::vector<uint32_t> visible = VisibleRecordNumbers(table);
  // 400 physical records less 80 deleted ones (5, 10, …, 400) leaves 320.
  ASSERT_EQ(visible.size(), 320u);
  for (uint32_t n : visible) EXPECT_NE(n % 5, 0u) << "every fifth record is deleted";

  // SetRecNo takes the physical record number.
  ASSERT_TRUE(table.SetRecNo(1).ok());
  EXPECT_EQ(table.GetText("CODE"), "D00000029");
  EXPECT_EQ(table.GetFloat("SEQ"), 105329);
  EXPECT_EQ(Cp949ToUtf8(table.GetText("NAME")), "햏뷁갂 127");
  EXPECT_EQ(table.GetText("QUAN"), "      8594") << "leading blanks of text are kept";
  EXPECT_EQ(table.GetFloat("CST"), 735069.71);
  // CST is stored as a numeric field, and GetFloat above reads its value.
  EXPECT_EQ(table.Field(table.FindField("CST")).kind, FieldKind::kNumber);
  EXPECT_EQ(table.GetText("NOTE"), "");
}

TEST(ForeignFiles, ReadsMemosAnotherEngineWrote) {
  TempDir dir;
  // The memo file is opened on its own through the default file system, without its table.
  auto memo = MemoFile::Open(*FileSystem::Default(), dir.CopyFixture("foreign-xbase/EMST10.DBT"),
                             MemoFormat::kDbt, 0x83);
  ASSERT_TRUE(memo.ok());
  auto text = (*memo)->Read(1);  // the memo of record 10
  ASSERT_TRUE(text.ok());
  // rfind with position 0 is a starts-with test.
  EXPECT_EQ(text->rfind("NOTE 10 ", 0), 0u);

  dir.CopyFixture("foreign-xbase/KOTEST.DBT");
  Table table;
  ASSERT_TRUE(table.Open(dir.CopyFixture("foreign-xbase/KOTEST.DBF")).ok());
  ASSERT_EQ(*table.VisibleRecordCount(), 12u);
  ASSERT_TRUE(table.SetRecNo(10).ok());
  EXPECT_EQ(Cp949ToUtf8(table.GetText("NAME")), "볼트 똠방각하");
  std::string note = Cp949ToUtf8(table.GetText("NOTE"));
  // The memo keeps its CR LF line breaks unchanged.
  EXPECT_EQ(note.rfind("memo 10: 볼트\r\n볼트볼트", 0), 0u);
  // EF BF BD is the UTF-8 form of U+FFFD, the replacement character.
  EXPECT_EQ(note.find("\xEF\xBF\xBD"), std::string::npos) << "no byte was lost or split";
}

TEST(ForeignFiles, WritesThroughTableAnotherEngineWroteAndKeepsItReadable) {
  TempDir dir;
  dir.CopyFixture("foreign-xbase/KOTEST.DBT");
  auto path = dir.CopyFixture("foreign-xbase/KOTEST.DBF");
  {
    Table table;
    ASSERT_TRUE(table.Open(path).ok());
    ASSERT_TRUE(table.SetRecNo(3).ok());
    ASSERT_TRUE(table.Edit().ok());
    ASSERT_TRUE(table.SetText("NOTE", Cp949("새 메모")).ok());
    ASSERT_TRUE(table.Post().ok());
  }
  Table table;
  ASSERT_TRUE(table.Open(path).ok());
  ASSERT_TRUE(table.SetRecNo(3).ok());
  EXPECT_EQ(Cp949ToUtf8(table.GetText("NOTE")), "새 메모");
  ASSERT_TRUE(table.SetRecNo(4).ok());
  // Record 4's memo must still start with its original text after record 3's memo was replaced.
  EXPECT_EQ(Cp949ToUtf8(table.GetText("NOTE")).rfind("memo 4: ", 0), 0u) << "neighbours untouched";
}

struct VersionCase {
  uint8_t version;
  const char* memo_name;  // nullptr: no memo file
};

// The same small table in each layout the engine reads, with its memo form.
TEST(ForeignFiles, ReadsEveryTableVersion) {
  // Seven version bytes, three of them without a memo, two with a DBT and two with an FPT.
  const VersionCase cases[] = {
      {0x03, nullptr}, {0x04, nullptr}, {0x83, "T.DBT"}, {0x8B, "T.DBT"},
      {0xF5, "T.FPT"}, {0x30, "T.FPT"}, {0x31, "T.FPT"},
  };
  for (const VersionCase& c : cases) {
    // The version is printed as an int so a failure names the number rather than a raw char.
    SCOPED_TRACE(::testing::PrintToString(static_cast<int>(c.version)));
    MemoryFileSystem fs;
    DbfBuilder dbf;
    dbf.version = c.version;
    dbf.fields = {{"NAME", 'C', 8}, {"AMT", 'N', 10, 2}};
    if (c.memo_name) dbf.fields.push_back({"SANSIK", 'M', 10});
    // Versions 0x30 and 0x31 get 263 extra bytes after the header terminator, as the binary-field
    // test below does for 0x30.
    if (c.version == 0x30 || c.version == 0x31) dbf.bytes_after_terminator = 263;
    // DBT memos here sit at block 1. For FPT the builder replaces the list with the blocks where
    // it placed each memo.
    std::vector<uint32_t> blocks = {1};
    std::string memo_text = Cp949("장비 손료 = 100");
    if (c.version == 0x8B) fs.SetBytes("T.DBT", testing::BuildDbt4({memo_text}));
    if (c.version == 0x83) fs.SetBytes("T.DBT", testing::BuildDbt3({memo_text}));
    if (c.memo_name && std::string(c.memo_name) == "T.FPT") {
      blocks.clear();
      fs.SetBytes("T.FPT", testing::BuildFpt({memo_text}, &blocks));
    }
    // The memo field holds the block number right-aligned in ten characters; block 1 gives nine
    // blanks then "1". Tables without a memo get an empty value.
    std::string pointer = c.memo_name ? std::string(10 - std::to_string(blocks[0]).size(), ' ') +
                                            std::to_string(blocks[0])
                                      : "";
    dbf.Add({Cp949("철근"), "    123.45", pointer});
    // Only record 1 is visible, because the second record is marked deleted.
    dbf.Add({"GONE", "1"}, /*is_deleted=*/true);
    fs.SetBytes("T.DBF", dbf.Build());

    Table table(fs);
    ASSERT_TRUE(table.Open("T.DBF").ok());
    EXPECT_EQ(VisibleRecordNumbers(table), std::vector<uint32_t>{1});
    ASSERT_TRUE(table.First().ok());
    EXPECT_EQ(Cp949ToUtf8(table.GetText("NAME")), "철근");
    EXPECT_EQ(table.GetFloat("AMT"), 123.45);
    if (c.memo_name) {
      EXPECT_EQ(table.GetText("SANSIK"), memo_text);
    }
  }
}

TEST(ForeignFiles, ReadsVisualFoxProBinaryFieldsReadOnly) {
  MemoryFileSystem fs;
  DbfBuilder dbf;
  dbf.version = 0x30;
  dbf.bytes_after_terminator = 263;
  // The binary fields hold machine values rather than text, written into them with memcpy.
  dbf.fields = {{"ID", 'I', 4},    {"PRICE", 'B', 8, 2},        {"COST", 'Y', 8, 4},
                {"NOTE", 'M', 4},  {"_NullFlags", '0', 1, 0, 0x05}};
  std::string id(4, '\0');
  int32_t id_value = -42;
  std::memcpy(id.data(), &id_value, 4);
  std::string price(8, '\0');
  double price_value = 1234.5;
  std::memcpy(price.data(), &price_value, 8);
  std::string cost(8, '\0');
  // A 'Y' field holds an int64 scaled by 10^4, so 123456 reads as 12.3456.
  int64_t cost_value = 123456;  // 12.3456
  std::memcpy(cost.data(), &cost_value, 8);
  std::vector<uint32_t> blocks;
  fs.SetBytes("V.FPT", testing::BuildFpt({"first", "second"}, &blocks));
  std::string note(4, '\0');
  // In this layout the memo field holds the block number as four binary bytes, here the block of
  // "second".
  std::memcpy(note.data(), &blocks[1], 4);
  dbf.Add({id, price, cost, note, std::string(1, '\0')});
  fs.SetBytes("V.DBF", dbf.Build());

  Table table(fs);
  ASSERT_TRUE(table.Open("V.DBF").ok());
  EXPECT_EQ(table.GetInteger("ID"), -42);
  EXPECT_EQ(table.GetFloat("PRICE"), 1234.5);
  EXPECT_EQ(table.GetFloat("COST"), 12.3456);
  EXPECT_EQ(table.GetText("NOTE"), "second");
  EXPECT_TRUE(table.Field(table.FindField("_NullFlags")).hidden);
  for (const char* name : {"ID", "PRICE", "COST", "NOTE"}) {
    EXPECT_TRUE(table.IsFieldReadOnly(table.FindField(name))) << name;
  }
}

TEST(ForeignFiles, ForgivesWhatSloppyWritersLeave) {
  MemoryFileSystem fs;
  DbfBuilder dbf;
  // LONG states length 44 and decimals 1; the reader takes 44 + 1 × 256 = 300 as its length.
  dbf.fields = {{"code", 'C', 6}, {"Amt", 'N', 8, 2}, {"QTY", 'N', 4}, {"LONG", 'C', 44, 1}};
  dbf.Add({std::string("AB\0\0\0\0", 6), "        ", "****", "x"});
  dbf.Add({"CD    ", "   -1.50", "  12", std::string(300, 'y')});
  // The header claims one record and no end mark follows, yet the table still reports both
  // records.
  dbf.stated_count = 1;  // a writer that never updated the header
  dbf.end_mark = false;
  fs.SetBytes("S.DBF", dbf.Build());

  Table table(fs);
  ASSERT_TRUE(table.Open("S.DBF").ok());
  EXPECT_EQ(table.PhysicalRecordCount(), 2u);
  EXPECT_EQ(table.FindField("CODE"), 0) << "lower-case names are found by any case";
  EXPECT_EQ(table.FieldName(0), "code");
  EXPECT_EQ(table.Field(3).length, 300u) << "a long text keeps its high byte in the decimals";
  ASSERT_TRUE(table.First().ok());
  EXPECT_EQ(table.GetText("CODE"), "AB") << "NUL padding reads as blanks";
  EXPECT_EQ(table.GetFloat("AMT"), 0) << "a blank number reads as 0";
  // "****" is the mark left when a number did not fit its width.
  EXPECT_EQ(table.GetInteger("QTY"), 0) << "an overflow mark reads as 0";
  ASSERT_TRUE(table.Next().ok());
  EXPECT_EQ(table.GetFloat("AMT"), -1.5);
  EXPECT_EQ(table.GetInteger("QTY"), 12);
  EXPECT_EQ(table.GetText("LONG"), std::string(300, 'y'));
}

TEST(ForeignFiles, ReadsADbaseThreeMemoWithASingleEndMark) {
  MemoryFileSystem fs;
  // Memo 1 takes block 1, so memo 2 starts at block 2, which the second record points to.
  std::string dbt = testing::BuildDbt3({"one", std::string(700, 'z')});  // second spans two blocks
  fs.SetBytes("M.DBT", dbt);
  DbfBuilder dbf;
  dbf.version = 0x83;
  dbf.fields = {{"NOTE", 'M', 10}};
  dbf.Add({"         1"});
  dbf.Add({"         2"});
  // A blank pointer means no memo and reads as empty text.
  dbf.Add({"          "});
  fs.SetBytes("M.DBF", dbf.Build());
  Table table(fs);
  ASSERT_TRUE(table.Open("M.DBF").ok());
  // No First call is needed: after Open the table already reads record 1.
  EXPECT_EQ(table.GetText("NOTE"), "one");
  ASSERT_TRUE(table.Next().ok());
  EXPECT_EQ(table.GetText("NOTE"), std::string(700, 'z'));
  ASSERT_TRUE(table.Next().ok());
  EXPECT_EQ(table.GetText("NOTE"), "");
}

TEST(ForeignFiles, FindsCompanionFilesWithoutRegardToCase) {
  TempDir dir;
  std::string dbt = testing::BuildDbt3({"lower-case memo"});
  // The files are written in a case that differs from the path passed to Open, on the real file
  // system under TempDir.
  testing::WriteFile(dir / "mixed.dbt", dbt);
  DbfBuilder dbf;
  dbf.version = 0x83;
  dbf.fields = {{"NOTE", 'M', 10}};
  dbf.Add({"         1"});
  testing::WriteFile(dir / "Mixed.Dbf", dbf.Build());
  Table table;
  ASSERT_TRUE(table.Open(dir / "MIXED.DBF").ok());
  EXPECT_EQ(table.GetText("NOTE"), "lower-case memo");
}

}  // namespace
}  // namespace tavrel::xbase
