// Tests of `tavrel-cli dbf`: the JSON Lines contract and its exit codes.
#include "cli/DbfCommand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cli/CapturedOutput.h"
#include "support/TempDir.h"
#include "xbase/Cp949.h"
#include "xbase/Table.h"

namespace tavrel::cli {
namespace {

using testing::TempDir;

using CommandRun = CapturedOutput;

// RunDbf runs the command through Capture so that each test can check the exit code, standard
// output and standard error separately.
CommandRun RunDbf(const std::vector<std::string>& args) {
  return Capture([&](std::FILE* out, std::FILE* err) { return RunDbfCommand(args, out, err); });
}

TEST(DbfCommand, WritesOneJsonObjectPerVisibleRecord) {
  TempDir dir;
  auto path = dir / "EKOG10.DBF";
  // One field of each type C, N, L, D and M, so the expected line covers how every type is written
  // as JSON.
  ASSERT_TRUE(xbase::DbfFile::Create(*xbase::FileSystem::Default(), path,
                                     {{"CODE", 'C', 12, 0},
                                      {"NAME", 'C', 30, 0},
                                      {"SU", 'N', 10, 2},
                                      {"QTY", 'N', 4, 0},
                                      {"OK", 'L', 1, 0},
                                      {"DAY", 'D', 8, 0},
                                      {"SANSIK", 'M', 10, 0}})
                  .ok());
  {
    xbase::Table table;
    ASSERT_TRUE(table.Open(path).ok());
    ASSERT_TRUE(table.Insert().ok());
    ASSERT_TRUE(table.SetText("CODE", "01").ok());
    ASSERT_TRUE(table.SetText("NAME", Utf8ToCp949("토목 \"공사\"")).ok());
    ASSERT_TRUE(table.SetFloat("SU", 1.5).ok());
    ASSERT_TRUE(table.SetInteger("QTY", 3).ok());
    ASSERT_TRUE(table.SetText("OK", "T").ok());
    ASSERT_TRUE(table.SetText("DAY", "20261213").ok());
    ASSERT_TRUE(table.SetText("SANSIK", "A=1\r\nB=2").ok());
    ASSERT_TRUE(table.Post().ok());
    // The second record is posted and then deleted. It stays in the file but must not be listed,
    // so the output has two lines, not three.
    ASSERT_TRUE(table.Insert().ok());
    ASSERT_TRUE(table.SetText("CODE", "GONE").ok());
    ASSERT_TRUE(table.Post().ok());
    ASSERT_TRUE(table.Delete().ok());
    ASSERT_TRUE(table.Insert().ok());
    ASSERT_TRUE(table.SetText("CODE", "02").ok());
    ASSERT_TRUE(table.Post().ok());
  }
  CommandRun run = RunDbf({path.string()});
  EXPECT_EQ(run.code, 0) << run.err;
  // In the expected output, numbers are unquoted (1.5 and 3) and the logical is true or false. The
  // quotes and the CR LF inside strings are escaped, and the CP949 name comes out as UTF-8. The
  // record that set only CODE gets empty strings, zeros and false.
  EXPECT_EQ(run.out,
            "{\"CODE\":\"01\",\"NAME\":\"토목 \\\"공사\\\"\",\"SU\":1.5,\"QTY\":3,\"OK\":true,"
            "\"DAY\":\"20261213\",\"SANSIK\":\"A=1\\r\\nB=2\"}\n"
            "{\"CODE\":\"02\",\"NAME\":\"\",\"SU\":0,\"QTY\":0,\"OK\":false,\"DAY\":\"\","
            "\"SANSIK\":\"\"}\n");
}

TEST(DbfCommand, NamesTheFileItCannotRead) {
  TempDir dir;
  testing::WriteFile(dir / "BROKEN.DBF", "not a table at all, just text");
  // A file that is not a table and a file that does not exist must each give code 1, no standard
  // output, and the file's name on the error stream.
  for (std::string name : {"BROKEN.DBF", "MISSING.DBF"}) {
    CommandRun run = RunDbf({(dir / name).string()});
    EXPECT_EQ(run.code, 1) << name;
    EXPECT_TRUE(run.out.empty()) << name;
    EXPECT_NE(run.err.find(name), std::string::npos) << run.err;
  }
}

TEST(DbfCommand, RefusesAMissingArgument) {
  // Each argument list is malformed: no path, two paths, --seek without --order, --index with no
  // spec or with a spec lacking '=', --order with no name, or --index together with --order. All
  // of them must exit with 2, which keeps usage errors apart from the 1 of a failed read.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"A.DBF", "B.DBF"}, {"A.DBF", "--seek", "X"},
        {"A.DBF", "--index"}, {"A.DBF", "--index", "NOEQUALS"}, {"A.DBF", "--order"},
        {"A.DBF", "--index", "T=CODE", "--order", "T"}}) {
    EXPECT_EQ(RunDbf(args).code, 2) << args.size();
  }
}

TEST(DbfCommand, BuildsTagsAndListsInTheirOrder) {
  TempDir dir;
  auto path = dir / "ITEMS.DBF";
  ASSERT_TRUE(xbase::DbfFile::Create(*xbase::FileSystem::Default(), path,
                                     {{"CODE", 'C', 6, 0}, {"SEQ", 'N', 6, 0}})
                  .ok());
  {
    xbase::Table table;
    ASSERT_TRUE(table.Open(path).ok());
    // The records are inserted out of key order, so the listings below show that the tag sorts
    // them.
    for (auto [code, seq] : {std::pair{"02", 1}, std::pair{"01", 2}, std::pair{"01", 1}}) {
      ASSERT_TRUE(table.Insert().ok());
      ASSERT_TRUE(table.SetText("CODE", code).ok());
      ASSERT_TRUE(table.SetInteger("SEQ", seq).ok());
      ASSERT_TRUE(table.Post().ok());
    }
  }
  // Each `NAME=EXPR` after --index becomes a tag in ITEMS.CDX. A build prints no records.
  CommandRun built = RunDbf({path.string(), "--index", "CODE=CODE+STR(SEQ, 6, 0)", "CODE2=CODE"});
  ASSERT_EQ(built.code, 0) << built.err;
  EXPECT_TRUE(built.out.empty());
  EXPECT_TRUE(std::filesystem::exists(dir / "ITEMS.CDX"));

  CommandRun ordered = RunDbf({path.string(), "--order", "CODE"});
  EXPECT_EQ(ordered.code, 0) << ordered.err;
  // The key is CODE followed by SEQ as six characters: "01"+"     1" sorts before "01"+"     2",
  // which sorts before "02"+"     1".
  EXPECT_EQ(ordered.out,
            "{\"CODE\":\"01\",\"SEQ\":1}\n{\"CODE\":\"01\",\"SEQ\":2}\n{\"CODE\":\"02\",\"SEQ\":1}\n");
  // --seek lists only the records whose key starts with the sought text. "03" matches nothing and
  // gives empty output rather than an error.
  CommandRun sought = RunDbf({path.string(), "--order", "CODE", "--seek", "01"});
  EXPECT_EQ(sought.out, "{\"CODE\":\"01\",\"SEQ\":1}\n{\"CODE\":\"01\",\"SEQ\":2}\n");
  EXPECT_EQ(RunDbf({path.string(), "--order", "CODE", "--seek", "03"}).out, "");

  // An unknown tag and an unknown function in an expression both exit with 1 and name the
  // offending word.
  CommandRun missing = RunDbf({path.string(), "--order", "NOPE"});
  EXPECT_EQ(missing.code, 1);
  EXPECT_NE(missing.err.find("NOPE"), std::string::npos);
  CommandRun bad = RunDbf({path.string(), "--index", "X=FOO(CODE)"});
  EXPECT_EQ(bad.code, 1);
  EXPECT_NE(bad.err.find("FOO"), std::string::npos) << bad.err;
}

TEST(DbfCommand, WarnsOfAStaleIndexAndLeavesTheFilesAsTheyAre) {
  TempDir dir;
  auto path = dir / "ITEMS.DBF";
  ASSERT_TRUE(
      xbase::DbfFile::Create(*xbase::FileSystem::Default(), path, {{"CODE", 'C', 6, 0}}).ok());
  {
    xbase::Table table;
    ASSERT_TRUE(table.Open(path, xbase::ShareMode::kExclusive).ok());
    for (const char* code : {"02", "01"}) {
      ASSERT_TRUE(table.Insert().ok());
      ASSERT_TRUE(table.SetText("CODE", code).ok());
      ASSERT_TRUE(table.Post().ok());
    }
    // The tag is built while the table is still open exclusively, so ITEMS.CDX holds the key "01"
    // before the raw edit below.
    ASSERT_TRUE(table.CreateTag("CODE", "CODE").ok());
  }
  // Another program changes a key without updating the index.
  std::string records = testing::ReadFile(path);
  // CODE is six characters wide, so "01" is stored as "01" and four blanks. Changing its second
  // byte turns the record into "03", while the index still files it under "01".
  size_t at = records.find("01    ");
  ASSERT_NE(at, std::string::npos);
  records[at + 1] = '3';
  testing::WriteFile(path, records);
  const std::string index = testing::ReadFile(dir / "ITEMS.CDX");

  CommandRun run = RunDbf({path.string(), "--order", "CODE"});
  EXPECT_EQ(run.code, 0) << run.err;
  // The records come out as 02 then 03, which is the order of the keys as they now stand and not
  // the order of the stale entry, with a warning on the error stream.
  EXPECT_EQ(run.out, "{\"CODE\":\"02\"}\n{\"CODE\":\"03\"}\n");
  EXPECT_NE(run.err.find("warning"), std::string::npos) << run.err;
  // Whole files are compared so that a listing is shown to write neither the index nor the table.
  EXPECT_TRUE(testing::ReadFile(dir / "ITEMS.CDX") == index) << "a dump rewrote the index";
  EXPECT_TRUE(testing::ReadFile(path) == records) << "a dump rewrote the table";
}

// The open trusts an index this engine stamped after the table's last
// change; a tool that rewrites a key and puts the file's time back slips past
// that, and only the explicit check, which reads every record, finds it.
TEST(DbfCommand, TheCheckComparesEveryTagWithTheRecords) {
  TempDir dir;
  auto path = dir / "ITEMS.DBF";
  ASSERT_TRUE(
      xbase::DbfFile::Create(*xbase::FileSystem::Default(), path, {{"CODE", 'C', 6, 0}}).ok());
  {
    xbase::Table table;
    ASSERT_TRUE(table.Open(path, xbase::ShareMode::kExclusive).ok());
    for (const char* code : {"02", "01"}) {
      ASSERT_TRUE(table.Insert().ok());
      ASSERT_TRUE(table.SetText("CODE", code).ok());
      ASSERT_TRUE(table.Post().ok());
    }
    // Two tags over the same expression, so the check must report a problem under each tag's name.
    ASSERT_TRUE(table.CreateTags({{"CODE", "CODE", "", false, false}, {"BACK", "CODE", "", false, true}}).ok());
  }
  CommandRun sound = RunDbf({path.string(), "--check"});
  EXPECT_EQ(sound.code, 0) << sound.err;
  // An untouched table passes with exit 0 and an empty problem list.
  EXPECT_EQ(sound.out, "{\"problems\":[]}\n");

  auto modified = std::filesystem::last_write_time(path);
  std::string records = testing::ReadFile(path);
  size_t at = records.find("01    ");
  ASSERT_NE(at, std::string::npos);
  records[at + 1] = '3';
  testing::WriteFile(path, records);
  // The table's old modification time is put back, so the staleness test made on opening does not
  // notice the edit. Only --check can find it.
  std::filesystem::last_write_time(path, modified);
  const std::string index = testing::ReadFile(dir / "ITEMS.CDX");

  CommandRun checked = RunDbf({path.string(), "--check"});
  EXPECT_EQ(checked.code, 1);
  // A mismatch gives exit 1 and one problem per tag, and the check leaves the index file as it
  // was.
  EXPECT_NE(checked.out.find("tag CODE "), std::string::npos) << checked.out;
  EXPECT_NE(checked.out.find("tag BACK "), std::string::npos) << checked.out;
  EXPECT_TRUE(testing::ReadFile(dir / "ITEMS.CDX") == index) << "the check rewrote the index";
  // --check together with --order is a usage error.
  EXPECT_EQ(RunDbf({path.string(), "--check", "--order", "CODE"}).code, 2);
}

TEST(DbfCommand, ReadsTheSharedForeignFixture) {
  TempDir dir;
  // The memo file is copied into the same directory as the table before the table is listed. The
  // output must then have one line per record, 12 in all, with the Korean name read correctly.
  dir.CopyFixture("foreign-xbase/KOTEST.DBT");
  CommandRun run = RunDbf({dir.CopyFixture("foreign-xbase/KOTEST.DBF").string()});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 12);
  EXPECT_NE(run.out.find("\"NAME\":\"볼트 똠방각하\""), std::string::npos);
}

}  // namespace
}  // namespace tavrel::cli
