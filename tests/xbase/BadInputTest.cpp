// Tests that damaged or hostile tables and memo files give a clear error that
// names the file, never a crash, a hang or a huge allocation.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "support/DbfBuilder.h"
#include "support/MemoryFileSystem.h"
#include "xbase/Table.h"

namespace tavrel::xbase {
namespace {

using testing::DbfBuilder;
using testing::MemoryFileSystem;

// A table with a character, a numeric and a memo field and two records: the first points at memo
// block 1, the second has a blank pointer. The damage cases below change bytes of this layout.
std::string GoodTable() {
  DbfBuilder dbf;
  dbf.version = 0x83;
  dbf.fields = {{"CODE", 'C', 12}, {"CST", 'N', 15, 2}, {"NOTE", 'M', 10}};
  dbf.Add({"0101", "         12.50", "         1"});
  dbf.Add({"0102", "          1.00", "          "});
  return dbf.Build();
}

// Writes value low byte first, as the header's two-byte fields are stored; at+1 must lie inside
// bytes.
void PutLe16(std::string& bytes, size_t at, uint16_t value) {
  bytes[at] = static_cast<char>(value & 0xFF);
  bytes[at + 1] = static_cast<char>(value >> 8);
}

struct DamageCase {
  const char* what;
  std::function<void(std::string&)> damage;
  Status::Code expected;
};

TEST(BadInput, DamagedHeadersAreReportedWithTheFileName) {
  // The offsets follow the dBASE header: record count at 4, header length at 8, record length at
  // 10, field descriptors from 32, each starting with the name and with the width at byte 16. Only
  // the unknown version gives kNotSupported; every other case gives kCorruption. Cutting to 70
  // bytes leaves the field list unfinished.
  const DamageCase cases[] = {
      {"empty file", [](std::string& b) { b.clear(); }, Status::Code::kCorruption},
      {"cut inside the prefix", [](std::string& b) { b.resize(20); }, Status::Code::kCorruption},
      {"unknown version", [](std::string& b) { b[0] = '\x99'; }, Status::Code::kNotSupported},
      {"header longer than the file", [](std::string& b) { PutLe16(b, 8, 60000); },
       Status::Code::kCorruption},
      {"header too short", [](std::string& b) { PutLe16(b, 8, 20); }, Status::Code::kCorruption},
      {"record length zero", [](std::string& b) { PutLe16(b, 10, 0); }, Status::Code::kCorruption},
      {"fields past the record", [](std::string& b) { PutLe16(b, 10, 10); },
       Status::Code::kCorruption},
      {"no fields", [](std::string& b) { b[32] = '\x0D'; }, Status::Code::kCorruption},
      {"field without a width", [](std::string& b) { b[32 + 16] = 0; }, Status::Code::kCorruption},
      {"field without a name", [](std::string& b) { b[32] = 0; }, Status::Code::kCorruption},
      {"cut inside the field list", [](std::string& b) { b.resize(70); }, Status::Code::kCorruption},
  };
  for (const DamageCase& c : cases) {
    MemoryFileSystem fs;
    std::string bytes = GoodTable();
    c.damage(bytes);
    fs.SetBytes("BAD.DBF", bytes);
    // A memo file is present in every case, so a failure comes from the damaged table and not from
    // a missing memo file.
    fs.SetBytes("BAD.DBT", testing::BuildDbt3({"memo"}));
    Table table(fs);
    Status status = table.Open("BAD.DBF");
    EXPECT_EQ(status.code(), c.expected) << c.what << ": " << status.ToString();
    EXPECT_NE(status.message().find("BAD.DBF"), std::string::npos) << c.what;
    EXPECT_FALSE(table.IsActive()) << c.what;
  }
}

TEST(BadInput, AHugeStatedRecordCountCostsNothing) {
  MemoryFileSystem fs;
  std::string bytes = GoodTable();
  // The stated count goes at offset 4 in host byte order; either order gives a count of several
  // billion.
  uint32_t huge = 0xFFFFFFF0u;
  std::memcpy(bytes.data() + 4, &huge, 4);
  fs.SetBytes("BIG.DBF", bytes);
  fs.SetBytes("BIG.DBT", testing::BuildDbt3({"memo"}));
  Table table(fs);
  ASSERT_TRUE(table.Open("BIG.DBF").ok());
  // The count comes from the bytes actually present: two records follow the header, so 2 is
  // reported instead of the stated count.
  EXPECT_EQ(table.PhysicalRecordCount(), 2u);
}

// No memo file is set: Open reports NotFound and names LOST.DBT, the table's name with the memo
// extension.
TEST(BadInput, AMissingMemoFileIsNamed) {
  MemoryFileSystem fs;
  fs.SetBytes("LOST.DBF", GoodTable());
  Table table(fs);
  Status status = table.Open("LOST.DBF");
  EXPECT_TRUE(status.IsNotFound());
  EXPECT_NE(status.message().find("LOST.DBT"), std::string::npos) << status.ToString();
}

// When readable is false, either Open or ReadMemo must fail with a message naming M.DBT.
struct MemoCase {
  const char* what;
  std::string memo_file;
  const char* pointer;
  bool readable;
  std::string expected;  // when readable
};

TEST(BadInput, DamagedMemosAreErrorsNotCrashes) {
  std::string dbase4_huge = testing::BuildDbt4({"abc"});
  // The first memo block starts at byte 512, and its length field sits 4 bytes into the block.
  dbase4_huge[512 + 4] = '\xFF';  // length far past the end
  dbase4_huge[512 + 5] = '\xFF';
  dbase4_huge[512 + 6] = '\xFF';
  dbase4_huge[512 + 7] = '\x7F';
  std::string dbase4_short = testing::BuildDbt4({"abc"});
  dbase4_short[512 + 4] = 3;  // shorter than its own header
  // A 512-byte block of zeros followed by text with no end mark; the read must return the text up
  // to the end of the file.
  std::string no_end_mark(512, '\0');
  no_end_mark += "runs to the end of the file";
  // A block number past 32 bits reads as an empty memo, not an error. "Header only" points at
  // block 1, which starts exactly at the file's end.
  const MemoCase cases[] = {
      {"block past the end", testing::BuildDbt3({"x"}), "      9999", false, ""},
      {"block number larger than 32 bits", testing::BuildDbt3({"x"}), "9999999999", true, ""},
      {"dBASE IV length past the end", dbase4_huge, "         1", false, ""},
      {"dBASE IV length below its header", dbase4_short, "         1", false, ""},
      {"no end mark", no_end_mark, "         1", true, "runs to the end of the file"},
      {"header only", std::string(512, '\0'), "         1", false, ""},
      {"file shorter than a header", std::string(3, '\0'), "         1", false, ""},
  };
  for (const MemoCase& c : cases) {
    MemoryFileSystem fs;
    DbfBuilder dbf;
    // The two dBASE IV cases get version 0x8B, so the block length field damaged above is what
    // gets read; the rest use 0x83.
    dbf.version = c.what == std::string("dBASE IV length past the end") ||
                          c.what == std::string("dBASE IV length below its header")
                      ? 0x8B
                      : 0x83;
    dbf.fields = {{"NOTE", 'M', 10}};
    dbf.Add({c.pointer});
    fs.SetBytes("M.DBF", dbf.Build());
    fs.SetBytes("M.DBT", c.memo_file);
    Table table(fs);
    Status opened = table.Open("M.DBF");
    // Some damage is found while opening; then the case must be one marked unreadable and the
    // message must name the memo file.
    if (!opened.ok()) {
      EXPECT_FALSE(c.readable) << c.what << ": " << opened.ToString();
      EXPECT_NE(opened.message().find("M.DBT"), std::string::npos) << c.what;
      continue;
    }
    auto memo = table.ReadMemo(0);
    EXPECT_EQ(memo.ok(), c.readable) << c.what << ": " << memo.status().ToString();
    if (memo.ok()) {
      EXPECT_EQ(*memo, c.expected) << c.what;
    } else {
      EXPECT_NE(memo.status().message().find("M.DBT"), std::string::npos) << c.what;
      // GetText reads the same broken memo without failing and gives an empty text.
      EXPECT_EQ(table.GetText("NOTE"), "") << "the lenient read gives an empty text";
    }
  }
}

TEST(BadInput, AFoxProMemoLengthPastTheEndIsAnError) {
  MemoryFileSystem fs;
  std::vector<uint32_t> blocks;
  // BuildFpt reports the block each memo was written to; the memo pointer below is built from it,
  // preceded by nine spaces.
  std::string fpt = testing::BuildFpt({"abc"}, &blocks);
  // The FoxPro length is big-endian, so its top byte sits at byte 516, 4 bytes into the first
  // block.
  fpt[512 + 4] = '\x7F';  // big-endian length ~2 GB
  fs.SetBytes("F.FPT", fpt);
  DbfBuilder dbf;
  dbf.version = 0xF5;
  dbf.fields = {{"NOTE", 'M', 10}};
  dbf.Add({"         " + std::to_string(blocks[0])});
  fs.SetBytes("F.DBF", dbf.Build());
  Table table(fs);
  // Open succeeds; the bad length shows only when the memo is read, as corruption.
  ASSERT_TRUE(table.Open("F.DBF").ok());
  EXPECT_TRUE(table.ReadMemo(0).status().IsCorruption());
}

}  // namespace
}  // namespace tavrel::xbase
