// Tests that a write failing at any step is reported, and that the table then
// reopens with every record whose post was reported done.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "support/FaultyFileSystem.h"
#include "xbase/Table.h"

namespace tavrel::xbase {
namespace {

using testing::FaultyFileSystem;
using testing::MemoryFileSystem;

// A memo field is included so the writes also reach the memo file.
const std::vector<FieldSpec> kFields = {
    {"CODE", 'C', 8, 0}, {"CST", 'N', 12, 2}, {"NOTE", 'M', 10, 0}};

// One row as its post was confirmed.
struct Expected {
  std::string code;
  double cst;
  std::string note;
  double unconfirmed_cst = -1;  // a failed edit may or may not have reached the file
};

// Posts records and edits until a write fails; returns what was confirmed.
std::vector<Expected> WriteUntilFailure(Table& table, bool* failed) {
  // Inserts up to six rows, then sets CST of record 1 to 99; stops at the first failed step, which
  // must be an I/O error, cancels the pending change and returns the rows whose Post succeeded.
  std::vector<Expected> confirmed;
  *failed = false;
  for (int n = 1; n <= 6 && !*failed; ++n) {
    // CST values are multiples of 1.25, exact in binary, so the == comparison after reopening
    // holds; odd rows get a 600-byte memo, even rows an empty one.
    Expected row{"R" + std::to_string(n), n * 1.25, n % 2 ? std::string(600, 'm') : ""};
    Status status = table.Insert();
    if (status.ok()) status = table.SetText("CODE", row.code);
    if (status.ok()) status = table.SetFloat("CST", row.cst);
    if (status.ok()) status = table.SetText("NOTE", row.note);
    if (status.ok()) status = table.Post();
    if (!status.ok()) {
      EXPECT_TRUE(status.IsIoError()) << status.ToString();
      table.Cancel();
      *failed = true;
      break;
    }
    confirmed.push_back(row);
  }
  // The edit runs only when all six inserts were confirmed.
  if (!*failed && !confirmed.empty()) {
    Status status = table.SetRecNo(1);
    if (status.ok()) status = table.Edit();
    if (status.ok()) status = table.SetFloat("CST", 99);
    if (status.ok()) status = table.Post();
    if (status.ok()) {
      confirmed[0].cst = 99;
    } else {
      table.Cancel();
      // Record 1 may then hold either its old CST or 99, so both are accepted after reopening.
      confirmed[0].unconfirmed_cst = 99;
      *failed = true;
    }
  }
  return confirmed;
}

TEST(FaultInjection, EveryConfirmedPostSurvivesAFailedWrite) {
  bool failed_once = false;
  // A budget of n lets n writes through before they fail; raising it one step at a time moves the
  // failure through each write of the script until the whole script fits.
  for (int budget = 0; budget < 200; ++budget) {
    SCOPED_TRACE("writes allowed: " + std::to_string(budget));
    FaultyFileSystem fs;
    ASSERT_TRUE(DbfFile::Create(fs, "F.DBF", kFields).ok());
    std::vector<Expected> confirmed;
    bool failed = false;
    {
      Table table(fs);
      ASSERT_TRUE(table.Open("F.DBF").ok());
      // Failures begin only after Open has succeeded.
      fs.FailAfter(budget);
      confirmed = WriteUntilFailure(table, &failed);
    }  // closing may fail too; it must not lose what was confirmed
    // -1 lifts the failures for the reopen below.
    fs.FailAfter(-1);
    failed_once = failed_once || failed;

    Table table(fs);
    Status reopened = table.Open("F.DBF");
    ASSERT_TRUE(reopened.ok()) << reopened.ToString();
    // A row whose post failed may still have reached the file, so there may be more records than
    // confirmed rows.
    ASSERT_GE(table.PhysicalRecordCount(), confirmed.size());
    for (size_t i = 0; i < confirmed.size(); ++i) {
      ASSERT_TRUE(table.SetRecNo(static_cast<uint32_t>(i + 1)).ok());
      EXPECT_EQ(table.GetText("CODE"), confirmed[i].code);
      double cst = table.GetFloat("CST");
      EXPECT_TRUE(cst == confirmed[i].cst || cst == confirmed[i].unconfirmed_cst) << cst;
      EXPECT_EQ(table.GetText("NOTE"), confirmed[i].note);
    }
    if (!failed) break;  // the whole script fit in the budget: every step was tried
  }
  // At least one budget must have hit a failure, or the loop checked nothing.
  EXPECT_TRUE(failed_once);
}

TEST(FaultInjection, AFailedPackLeavesTheTableAsItWas) {
  // Four rows with record 2 deleted are packed with write budgets from 0 up to 19.
  for (int budget = 0; budget < 20; ++budget) {
    SCOPED_TRACE("writes allowed: " + std::to_string(budget));
    FaultyFileSystem fs;
    ASSERT_TRUE(DbfFile::Create(fs, "P.DBF", kFields).ok());
    {
      Table table(fs);
      ASSERT_TRUE(table.Open("P.DBF").ok());
      for (int n = 1; n <= 4; ++n) {
        ASSERT_TRUE(table.Insert().ok());
        ASSERT_TRUE(table.SetText("CODE", "R" + std::to_string(n)).ok());
        ASSERT_TRUE(table.Post().ok());
      }
      ASSERT_TRUE(table.SetRecNo(2).ok());
      ASSERT_TRUE(table.Delete().ok());
    }
    Status packed;
    {
      Table table(fs);
      ASSERT_TRUE(table.Open("P.DBF", ShareMode::kExclusive).ok());
      fs.FailAfter(budget);
      packed = table.Pack();
    }
    fs.FailAfter(-1);
    Table table(fs);
    ASSERT_TRUE(table.Open("P.DBF").ok());
    // A finished pack leaves 3 records; a failed one leaves all 4 with record 2 still deleted, and
    // in both cases First and Next give R1, R3, R4.
    EXPECT_EQ(table.PhysicalRecordCount(), packed.ok() ? 3u : 4u) << packed.ToString();
    std::vector<std::string> codes;
    ASSERT_TRUE(table.First().ok());
    while (!table.Eof()) {
      codes.push_back(table.GetText("CODE"));
      ASSERT_TRUE(table.Next().ok());
    }
    EXPECT_EQ(codes, (std::vector<std::string>{"R1", "R3", "R4"}));
    if (packed.ok()) break;
  }
}

TEST(FaultInjection, AFailedIndexWriteNeverLeavesAWrongOrder) {
  bool failed_once = false;
  for (int budget = 0; budget < 40; ++budget) {
    SCOPED_TRACE("writes allowed: " + std::to_string(budget));
    FaultyFileSystem fs;
    ASSERT_TRUE(DbfFile::Create(fs, "I.DBF", kFields).ok());
    {
      Table table(fs);
      ASSERT_TRUE(table.Open("I.DBF", ShareMode::kExclusive).ok());
      ASSERT_TRUE(table.CreateTag("CODE", "CODE").ok());
      ASSERT_TRUE(table.Commit().ok()) << "the tag is stored before the writes start failing";
      fs.FailAfter(budget);
      bool failed = false;
      // The codes go in out of order, so an index that missed a write would show up as a wrong
      // order after reopening.
      for (const char* code : {"B", "C", "A"}) {
        Status status = table.Insert();
        if (status.ok()) status = table.SetText("CODE", code);
        if (status.ok()) status = table.Post();
        if (!status.ok()) {
          table.Cancel();
          failed = true;
          break;
        }
      }
      // After a failed insert the commit is skipped and the budget counts as failed.
      Status committed = failed ? Status::IoError("skipped") : table.Commit();
      failed_once = failed_once || !committed.ok();
      if (committed.ok()) {
        fs.FailAfter(-1);
        break;
      }
    }
    fs.FailAfter(-1);
    Table table(fs);
    ASSERT_TRUE(table.Open("I.DBF").ok());
    // Walking by the CODE tag, each code must be no less than the one before, and the count must
    // equal the visible records.
    ASSERT_TRUE(table.SetOrder("CODE").ok());
    std::string previous;
    ASSERT_TRUE(table.First().ok());
    uint32_t seen = 0;
    while (!table.Eof()) {
      EXPECT_LE(previous, table.GetText("CODE"));
      previous = table.GetText("CODE");
      ++seen;
      ASSERT_TRUE(table.Next().ok());
    }
    EXPECT_EQ(seen, *table.VisibleRecordCount()) << "every record is in the order";
  }
  EXPECT_TRUE(failed_once);
}

// Copies the files as a process that died now would leave them.
void CopyFiles(MemoryFileSystem& from, MemoryFileSystem& to, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    if (from.Exists(name)) to.SetBytes(name, from.Bytes(name));
  }
}

// Tags made one after another wait for the Commit, which writes them all or
// reports why not; whatever it left, the next open finds a whole index (or
// none) that walks every record in order.
TEST(FaultInjection, AFailedWriteOfNewTagsIsReportedByTheCommit) {
  bool failed_once = false;
  for (int budget = 0; budget < 20; ++budget) {
    SCOPED_TRACE("writes allowed: " + std::to_string(budget));
    FaultyFileSystem fs;
    ASSERT_TRUE(DbfFile::Create(fs, "T.DBF", kFields).ok());
    Table table(fs);
    ASSERT_TRUE(table.Open("T.DBF", ShareMode::kExclusive).ok());
    for (const char* code : {"B", "C", "A"}) {
      ASSERT_TRUE(table.Insert().ok());
      ASSERT_TRUE(table.SetText("CODE", code).ok());
      ASSERT_TRUE(table.Post().ok());
    }
    ASSERT_TRUE(table.CreateTag("CODE", "CODE").ok());
    ASSERT_TRUE(table.CreateTag("CST", "STR(CST, 12, 2)").ok());
    // Failures start only at the commit, after both tags exist in memory.
    fs.FailAfter(budget);
    Status committed = table.Commit();
    fs.FailAfter(-1);
    if (!committed.ok()) {
      EXPECT_TRUE(committed.IsIoError()) << committed.ToString();
      failed_once = true;
    }

    // Whether the commit failed or not, the temporary T.CDX.new must not remain.
    EXPECT_FALSE(fs.Exists("T.CDX.new")) << "an unfinished copy stayed behind";
    MemoryFileSystem left;
    // The copy is taken before the retry below, so it shows what a crash at this point would
    // leave.
    CopyFiles(fs, left, {"T.DBF", "T.DBT", "T.CDX"});
    // Bit 0x01 of header byte 28 marks that the table has an index file.
    const bool marked = (left.Bytes("T.DBF")[28] & 0x01) != 0;
    Table reopened(left);
    ASSERT_TRUE(reopened.Open("T.DBF").ok());
    // The message is built only on failure, so [0] is read only when the list is not empty.
    EXPECT_TRUE(reopened.IndexProblems().empty()) << reopened.IndexProblems()[0];
    const std::vector<std::string> tags = reopened.TagNames();
    // The tags are all or nothing: either no index or both tags.
    EXPECT_TRUE(tags.empty() || tags == (std::vector<std::string>{"CODE", "CST"})) << tags.size();
    EXPECT_TRUE(!marked || !tags.empty()) << "marked for an index that is not there";
    if (committed.ok()) {
      EXPECT_TRUE(marked && !tags.empty());
      break;
    }
    // What failed is tried again by the next commit.
    ASSERT_TRUE(table.Commit().ok());
    table.Close();
    Table again(fs);
    ASSERT_TRUE(again.Open("T.DBF").ok());
    EXPECT_EQ(again.TagNames(), (std::vector<std::string>{"CODE", "CST"}));
    ASSERT_TRUE(again.SetOrder("CODE").ok());
    ASSERT_TRUE(again.First().ok());
    EXPECT_EQ(again.GetText("CODE"), "A");
    EXPECT_TRUE(again.IndexProblems().empty());
  }
  EXPECT_TRUE(failed_once);
}

// The header's count is written only when it changes; a post whose count
// failed to reach the header (its record did) leaves it to the next flush.
TEST(FaultInjection, ACountThatFailedToReachTheHeaderIsWrittenByTheNextFlush) {
  FaultyFileSystem fs;
  ASSERT_TRUE(DbfFile::Create(fs, "F.DBF", kFields).ok());
  Table table(fs);
  ASSERT_TRUE(table.Open("F.DBF").ok());
  // One write is allowed: the record reaches the file and the header count write fails, so Post
  // reports an I/O error.
  fs.FailAfter(1);
  ASSERT_TRUE(table.Insert().ok());
  ASSERT_TRUE(table.SetText("CODE", "R1").ok());
  EXPECT_TRUE(table.Post().IsIoError());
  table.Cancel();
  fs.FailAfter(-1);
  // The commit must write the count that Post could not.
  ASSERT_TRUE(table.Commit().ok());
  uint32_t count = 0;
  // The count at offset 4 is read in host byte order.
  std::memcpy(&count, fs.Bytes("F.DBF").data() + 4, 4);
  EXPECT_EQ(count, 1u);
}

TEST(FaultInjection, AFailedCreateIsReported) {
  FaultyFileSystem fs;
  // A budget of 0 makes the first write fail, so Create must report it.
  fs.FailAfter(0);
  Status status = DbfFile::Create(fs, "C.DBF", kFields);
  EXPECT_TRUE(status.IsIoError()) << status.ToString();
}

}  // namespace
}  // namespace tavrel::xbase
