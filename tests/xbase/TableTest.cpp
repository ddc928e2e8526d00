// Tests of table handles: round trips, navigation, editing, events, sharing,
// pack and zap, and what survives a process that dies.
#include "xbase/Table.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <vector>

#include "support/TempDir.h"
#include "xbase/Cp949.h"

namespace tavrel::xbase {
namespace {

using testing::ReadFile;
using testing::TempDir;

// Tests the Table handle over a dBASE-style file with a memo field, which the fixture creates
// fresh in a temporary directory before each test from the nine field specs ItemFields returns.
// The fixture's helpers AddRecords and VisitedCodes insert numbered records and walk the visible
// ones, so most tests open one or more Table handles on path_, change them, then compare what
// another handle, a reopened handle or the raw file bytes show. Some tests fork a child process,
// either to hold a shared open while the parent asks for exclusive use, or to die by SIGKILL and
// leave the file as a crash would.
std::vector<FieldSpec> ItemFields() {
  return {{"CODE", 'C', 12, 0}, {"SEQ", 'N', 6, 0},   {"NAME", 'C', 10, 0},
          {"QTY", 'N', 4, 0},   {"CST", 'N', 15, 2},  {"LABOR", 'N', 15, 2},
          {"DONE", 'L', 1, 0},  {"DAY", 'D', 8, 0},   {"SANSIK", 'M', 10, 0}};
}

// Fixture giving each test its own empty ITEMS.DBF inside a TempDir, so no test sees records,
// locks or memo blocks left by another.
class TableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The name is upper case; the case-insensitivity test later opens it as items.dbf and expects
    // the same file.
    path_ = dir_ / "ITEMS.DBF";
    // Only the file is created here, with no handle open, so each test chooses its own share mode
    // when it first opens path_.
    ASSERT_TRUE(DbfFile::Create(*FileSystem::Default(), path_, ItemFields()).ok());
  }

  // Adds records with CODE "Cn" and SEQ n for n in 1..count.
  void AddRecords(Table& table, int count) {
    // Each record is inserted and posted separately, so physical record n holds CODE "Cn" and SEQ
    // n, which the navigation and delete tests rely on when they pick records by number.
    for (int n = 1; n <= count; ++n) {
      ASSERT_TRUE(table.Insert().ok());
      ASSERT_TRUE(table.SetText("CODE", "C" + std::to_string(n)).ok());
      ASSERT_TRUE(table.SetInteger("SEQ", n).ok());
      ASSERT_TRUE(table.Post().ok());
    }
  }

  // Collects CODE from First until Eof, so the result lists only the records navigation reaches
  // (deleted ones are skipped) in record order. It leaves the table positioned at Eof.
  std::vector<std::string> VisitedCodes(Table& table) {
    std::vector<std::string> codes;
    EXPECT_TRUE(table.First().ok());
    // Eof is the only stop condition, so a Next that failed without reaching Eof would loop
    // forever; EXPECT rather than ASSERT is used because ASSERT cannot return a value from this
    // helper.
    while (!table.Eof()) {
      codes.push_back(table.GetText("CODE"));
      EXPECT_TRUE(table.Next().ok());
    }
    return codes;
  }

  // Owns the temporary directory; it is declared before path_, which is built from it.
  TempDir dir_;
  std::filesystem::path path_;
};

TEST_F(TableTest, RoundTripsEveryWritableFieldType) {
  {
    Table table;
    ASSERT_TRUE(table.Open(path_).ok());
    // Every field is set before the single Post, and the handle is destroyed at the closing brace,
    // so the reads below come only from what reached the file.
    ASSERT_TRUE(table.Insert().ok());
    ASSERT_TRUE(table.SetText("CODE", "0102").ok());
    // SEQ is N(6,0) and QTY is N(4,0): the specs differ only in width, yet the checks below expect
    // SEQ to be read back as kNumber and QTY as kInteger.
    ASSERT_TRUE(table.SetFloat("SEQ", 12).ok());
    ASSERT_TRUE(table.SetText("NAME", "Pipe").ok());
    ASSERT_TRUE(table.SetInteger("QTY", 42).ok());
    // CST has two decimals, so 1234567.891 is stored as 1234567.89, as both GetFloat and
    // DisplayText below expect.
    ASSERT_TRUE(table.SetFloat("CST", 1234567.891).ok());
    // Numeric text is accepted with surrounding spaces; " -7.5 " is read back as -7.5.
    ASSERT_TRUE(table.SetText("LABOR", " -7.5 ").ok());
    // Uses the index overload of SetBool, found through FindField, while GetBool below uses the
    // name.
    ASSERT_TRUE(table.SetBool(table.FindField("DONE"), true).ok());
    ASSERT_TRUE(table.SetText("DAY", "20261213").ok());
    ASSERT_TRUE(table.SetText("SANSIK", "A=1\r\nB=2").ok());
    ASSERT_TRUE(table.Post().ok());
  }
  Table table;
  ASSERT_TRUE(table.Open(path_).ok());
  EXPECT_EQ(table.GetText("CODE"), "0102");
  EXPECT_EQ(table.GetFloat("SEQ"), 12);
  EXPECT_EQ(table.Field(table.FindField("SEQ")).kind, FieldKind::kNumber);
  EXPECT_EQ(table.Field(table.FindField("QTY")).kind, FieldKind::kInteger);
  EXPECT_EQ(table.GetInteger("QTY"), 42);
  EXPECT_EQ(table.GetFloat("CST"), 1234567.89);
  EXPECT_EQ(table.DisplayText(table.FindField("CST")), "1234567.89");
  EXPECT_EQ(table.GetFloat("LABOR"), -7.5);
  EXPECT_TRUE(table.GetBool("DONE"));
  EXPECT_EQ(table.GetText("DAY"), "20261213");
  EXPECT_EQ(table.GetText("SANSIK"), "A=1\r\nB=2");

  // The raw bytes check the file's first byte and the 0x1A end mark after the last record; the
  // memo written through SANSIK must also have produced the .DBT beside it.
  std::string bytes = ReadFile(path_);
  EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x83);  // dBASE III with memo
  EXPECT_EQ(bytes.back(), '\x1A');
  EXPECT_TRUE(std::filesystem::exists(dir_ / "ITEMS.DBT"));
}

TEST_F(TableTest, TextIsStoredAsBytesAndNeverSplitsAKoreanCharacter) {
  Table table;
  ASSERT_TRUE(table.Open(path_).ok());
  // Each of the six characters takes two bytes in CP949, which the assert below checks before the
  // width arithmetic depends on it.
  std::string korean = Utf8ToCp949("가나다라마바");  // 12 bytes
  ASSERT_EQ(korean.size(), 12u);
  ASSERT_TRUE(table.Insert().ok());
  ASSERT_TRUE(table.SetText("NAME", korean).ok());  // NAME is C(10): five characters fit
  ASSERT_TRUE(table.Post().ok());
  // Ten bytes hold exactly five two-byte characters, so the cut at the field width falls between
  // characters.
  EXPECT_EQ(table.GetText("NAME"), korean.substr(0, 10));
  ASSERT_TRUE(table.Edit().ok());
  // With "A" in front the text is 13 bytes: A at 0, then characters at 1-2, 3-4, 5-6, 7-8 and
  // 9-10. Byte 9 starts a character whose second byte would be byte 10, outside C(10), so that
  // character is dropped and 9 bytes remain.
  ASSERT_TRUE(table.SetText("NAME", "A" + korean).ok());  // a lead byte would land at byte 10
  EXPECT_EQ(table.GetText("NAME"), "A" + korean.substr(0, 8));
  // Converting back shows four whole characters after A, with no broken half left at the end.
  EXPECT_EQ(Cp949ToUtf8(table.GetText("NAME")), "A가나다라");
}

TEST_F(TableTest, ANumberThatDoesNotFitIsAnErrorAndLeavesTheField) {
  Table table;
  ASSERT_TRUE(table.Open(path_).ok());
  ASSERT_TRUE(table.Insert().ok());
  // 9999 is the largest value that fits the four digits of QTY; 10000 needs five.
  ASSERT_TRUE(table.SetInteger("QTY", 9999).ok());
  Status status = table.SetInteger("QTY", 10000);
  EXPECT_TRUE(status.IsInvalidArgument());
  EXPECT_NE(status.message().find("QTY"), std::string::npos);
  // The failed set leaves the previous value in place rather than storing a cut or blank value.
  EXPECT_EQ(table.GetInteger("QTY"), 9999);
  // A number with trailing letters and a date with separators are both refused as invalid
  // arguments rather than stored in part.
  EXPECT_TRUE(table.SetText("CST", "12x").IsInvalidArgument());
  EXPECT_TRUE(table.SetText("DAY", "2026-12-13").IsInvalidArgument());
}

// Copying a field stores exactly what setting it to the other field's text
// stores, whatever the two fields' kinds, sizes and values.
TEST_F(TableTest, CopyingAFieldStoresWhatItsTextWould) {
  // T is text, N a wide integer field, D has eight decimals and W two, so the cases cover copies
  // across kinds, widths and decimal counts.
  std::vector<FieldSpec> fields = {{"T", 'C', 10, 0}, {"N", 'N', 20, 0}, {"D", 'N', 15, 8}, {"W", 'N', 12, 2}};
  // Each call creates its own file with the same fields and leaves one record in insert state, so
  // SetText and CopyField can write at once.
  auto make = [&](const char* name) {
    std::filesystem::path path = dir_ / name;
    EXPECT_TRUE(DbfFile::Create(*FileSystem::Default(), path, fields).ok());
    auto table = std::make_unique<Table>();
    EXPECT_TRUE(table->Open(path).ok());
    EXPECT_TRUE(table->Insert().ok());
    return table;
  };
  std::unique_ptr<Table> source = make("FROM.DBF");
  std::unique_ptr<Table> copied = make("COPIED.DBF");
  // by_text receives the source's text through SetText, the reference that CopyField into copied
  // must match.
  std::unique_ptr<Table> by_text = make("BYTEXT.DBF");
  struct Case {
    const char* from;
    std::string value;  // set as text; empty leaves the field blank
    const char* to;
  };
  const Case cases[] = {
      {"T", Utf8ToCp949("가나 "), "T"}, {"T", "", "T"},         {"N", "", "N"},       {"N", "0", "N"},
      {"N", "-42", "N"},                {"N", "123456789", "W"}, {"D", "2.5", "W"},    {"D", "0.125", "W"},
      {"D", "0.00000123", "D"},         {"D", "-0.5", "N"},      {"N", "1e17", "N"},   {"T", "12.5", "W"},
      {"N", "77", "T"},                 {"W", "3.14", "D"},
  };
  // All cases reuse the same pending record in each table, and each case writes its own target
  // field before comparing it, so earlier cases cannot leak into the comparison.
  for (const Case& c : cases) {
    int from = source->FindField(c.from);
    int to = copied->FindField(c.to);
    ASSERT_TRUE(source->SetText(from, c.value).ok()) << c.from << " " << c.value;
    Status direct = copied->CopyField(*source, from, to);
    Status through_text = by_text->SetText(to, source->GetText(from));
    // Both routes must succeed or fail together, and the stored field must display the same either
    // way.
    EXPECT_EQ(direct.ok(), through_text.ok()) << c.from << " " << c.value << " to " << c.to;
    EXPECT_EQ(copied->DisplayText(to), by_text->DisplayText(to)) << c.from << " " << c.value << " to " << c.to;
  }
}

TEST_F(TableTest, NavigationSkipsDeletedRecordsAndKeepsTheEdges) {
  Table table;
  ASSERT_TRUE(table.Open(path_).ok());
  // A freshly created table is at both Eof and Bof with RecNo 0, since there is no record to be
  // on.
  EXPECT_TRUE(table.Eof() && table.Bof());
  EXPECT_EQ(table.RecNo(), 0u);
  AddRecords(table, 5);
  // Records 2 and 4 are deleted by position; VisitedCodes below must skip them.
  for (uint32_t n : {2u, 4u}) {
    ASSERT_TRUE(table.SetRecNo(n).ok());
    ASSERT_TRUE(table.Delete().ok());
  }
  EXPECT_EQ(VisitedCodes(table), (std::vector<std::string>{"C1", "C3", "C5"}));
  // Deleted records still count physically (5) but not visibly (3).
  EXPECT_EQ(table.PhysicalRecordCount(), 5u);
  EXPECT_EQ(*table.VisibleRecordCount(), 3u);
  // SetRecNo refuses a deleted record (4) just as it refuses one beyond the end (6).
  EXPECT_TRUE(table.SetRecNo(4).IsNotFound());
  EXPECT_TRUE(table.SetRecNo(6).IsNotFound());

  ASSERT_TRUE(table.Last().ok());
  EXPECT_EQ(table.RecNo(), 5u);
  // Next from the last visible record sets Eof without moving off record 5.
  ASSERT_TRUE(table.Next().ok());
  EXPECT_TRUE(table.Eof());
  EXPECT_EQ(table.RecNo(), 5u) << "the last record stays current at Eof";
  // Prior from 5 skips deleted record 4 and lands on 3.
  ASSERT_TRUE(table.Prior().ok());
  EXPECT_EQ(table.RecNo(), 3u);
  ASSERT_TRUE(table.Prior().ok());
  // The first Prior goes from 3 to 1; the second finds nothing before 1, so it sets Bof and stays
  // on 1.
  ASSERT_TRUE(table.Prior().ok());
  EXPECT_TRUE(table.Bof());
  EXPECT_EQ(table.RecNo(), 1u);
  // Skip(2) counts visible records only: 1 to 3 to 5.
  ASSERT_TRUE(table.Skip(2).ok());
  EXPECT_EQ(table.RecNo(), 5u);
  // Skip(-5) steps 5 to 3 to 1 and then runs out, stopping at Bof on record 1 instead of failing.
  ASSERT_TRUE(table.Skip(-5).ok());
  EXPECT_EQ(table.RecNo(), 1u);
  EXPECT_TRUE(table.Bof());
}

TEST_F(TableTest, DeletingInALoopVisitsEveryRecordOnce) {
  Table table;
  ASSERT_TRUE(table.Open(path_).ok());
  AddRecords(table, 6);
  std::vector<std::string> seen;
  ASSERT_TRUE(table.First().ok());
  // Delete moves to the next visible record by itself, so Next is called only when the record is
  // kept; calling it after Delete too would skip a record.
  while (!table.Eof()) {
    seen.push_back(table.GetText("CODE"));
    // SEQ 2, 4, 5 and 6 are deleted, so C1 and C3 remain; seen must still list all six to show
    // none was visited twice or missed.
    if (table.GetInteger("SEQ") % 2 == 0 || table.GetInteger("SEQ") == 5) {
      ASSERT_TRUE(table.Delete().ok());
    } else {
      ASSERT_TRUE(table.Next().ok());
    }
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"C1", "C2", "C3", "C4", "C5", "C6"}));
  EXPECT_EQ(VisitedCodes(table), (std::vector<std::string>{"C1", "C3"}));
}

TEST_F(TableTest, EditAndInsertCanBeCancelledOrPostedByMoving) {
  Table table;
  ASSERT_TRUE(table.Open(path_).ok());
  AddRecords(table, 3);
  // After Post the table is back in browse state, where any field write is refused until Edit or
  // Insert.
  EXPECT_TRUE(table.SetText("CODE", "X").IsInvalidArgument()) << "browse state refuses writes";
  ASSERT_TRUE(table.SetRecNo(2).ok());
  ASSERT_TRUE(table.Edit().ok());
  ASSERT_TRUE(table.SetText("CODE", "CHANGED").ok());
  // Cancel drops the pending edit, so the record reads its stored value again.
  table.Cancel();
  EXPECT_EQ(table.GetText("CODE"), "C2");
  ASSERT_TRUE(table.Insert().ok());
  ASSERT_TRUE(table.SetText("CODE", "NEW").ok());
  // Cancelling an insert discards the new record and returns to record 2 where Insert was called,
  // and the count stays 3.
  table.Cancel();
  EXPECT_EQ(table.RecNo(), 2u);
  EXPECT_EQ(table.PhysicalRecordCount(), 3u);

  ASSERT_TRUE(table.Edit().ok());
  ASSERT_TRUE(table.SetText("CODE", "MOVED").ok());
  // Moving off a record in edit state posts it and returns the table to browse state.
  ASSERT_TRUE(table.Next().ok());  // moving posts the edit
  EXPECT_EQ(table.state(), TableState::kBrowse);
  ASSERT_TRUE(table.SetRecNo(2).ok());
  EXPECT_EQ(table.GetText("CODE"), "MOVED");
}

TEST_F(TableTest, EditOnAnEmptyTableStartsAnInsert) {
  Table table;
  ASSERT_TRUE(table.Open(path_).ok());
  // With no record to edit, Edit starts an insert rather than failing.
  ASSERT_TRUE(table.Edit().ok());
  EXPECT_EQ(table.state(), TableState::kInsert);
}

TEST_F(TableTest, EventsFireForFetchesChangesStatesAndDeletes) {
  Table table;
  // Calculated fields are added before Open; FieldCount below expects 11, the nine stored fields
  // plus these two.
  ASSERT_TRUE(table.AddCalculatedField({"HAB", FieldKind::kNumber, 15, 2}).ok());
  ASSERT_TRUE(table.AddCalculatedField({"DEF_CHK", FieldKind::kText, 2, 0}).ok());
  int calc_runs = 0;
  // The handler runs in kCalcFields state, where it may write calculated fields; HAB is set to CST
  // plus LABOR.
  table.SetOnCalcFields([&](Table& t) {
    ++calc_runs;
    EXPECT_EQ(t.state(), TableState::kCalcFields);
    EXPECT_TRUE(t.SetFloat("HAB", t.GetFloat("CST") + t.GetFloat("LABOR")).ok());
  });
  std::vector<std::string> changed;
  // Collects the names of changed fields; only CST and LABOR are expected, so the handler's own
  // write to HAB does not count as a change.
  table.SetOnFieldChange([&](Table& t, int field) { changed.push_back(t.FieldName(field)); });
  std::vector<TableState> states;
  table.SetOnStateChange([&](Table& t) { states.push_back(t.state()); });
  int deletes = 0;
  table.SetAfterDelete([&](Table&) { ++deletes; });
  std::vector<DataEvent> events;
  table.SetOnDataEvent([&](Table&, DataEvent e) { events.push_back(e); });

  ASSERT_TRUE(table.Open(path_).ok());
  EXPECT_EQ(table.FieldCount(), 11);
  EXPECT_TRUE(table.IsCalculated(table.FindField("hab")));
  ASSERT_TRUE(table.Insert().ok());
  ASSERT_TRUE(table.SetFloat("CST", 100).ok());
  ASSERT_TRUE(table.SetFloat("LABOR", 20.5).ok());
  // Each SetFloat reruns the calculation: 100 plus 20.5 gives 120.5 before any Post.
  EXPECT_EQ(table.GetFloat("HAB"), 120.5) << "recalculated after each change";
  // The text of the two-decimal result is expected as "120.5", with no trailing zero.
  EXPECT_EQ(table.GetText("HAB"), "120.5");
  ASSERT_TRUE(table.Post().ok());
  EXPECT_EQ(changed, (std::vector<std::string>{"CST", "LABOR"}));

  calc_runs = 0;
  ASSERT_TRUE(table.First().ok());
  // Moving to a record does not run the calculation; the first read of a calculated field runs it
  // once, and the second read of the same record uses that result.
  EXPECT_EQ(calc_runs, 0) << "nothing read yet: nothing computed";
  EXPECT_EQ(table.GetFloat("HAB"), 120.5);
  EXPECT_EQ(table.GetText("HAB"), "120.5");
  EXPECT_EQ(calc_runs, 1) << "computed once per fetched record";

  // The first state reported is browse, from Open, and an insert state appears later from Insert.
  EXPECT_EQ(states.front(), TableState::kBrowse);
  EXPECT_NE(std::find(states.begin(), states.end(), TableState::kInsert), states.end());

  events.clear();
  table.DisableControls();
  // Disabling twice needs two EnableControls calls: the first leaves events suppressed, and the
  // second sends a single kDataSetChanged instead of the events the First produced.
  table.DisableControls();
  ASSERT_TRUE(table.First().ok());
  table.EnableControls();
  EXPECT_TRUE(events.empty());
  table.EnableControls();
  EXPECT_EQ(events, (std::vector<DataEvent>{DataEvent::kDataSetChanged}));

  ASSERT_TRUE(table.Delete().ok());
  // AfterDelete fires once for a single Delete.
  EXPECT_EQ(deletes, 1);
}

TEST_F(TableTest, TwoHandlesSeeEachOthersPostedChanges) {
  Table grid;
  Table scan;
  ASSERT_TRUE(grid.Open(path_).ok());
  ASSERT_TRUE(scan.Open(path_).ok());
  // grid appends while scan is already open; scan's Last must still reach the new records.
  AddRecords(grid, 2);
  ASSERT_TRUE(scan.Last().ok());
  EXPECT_EQ(scan.GetText("CODE"), "C2") << "appends are seen at the next fetch";

  ASSERT_TRUE(scan.SetRecNo(1).ok());
  ASSERT_TRUE(scan.Edit().ok());
  ASSERT_TRUE(scan.SetFloat("CST", 99.5).ok());
  ASSERT_TRUE(scan.Post().ok());
  // A record posted by scan is read fresh by grid when grid fetches it again, without reopening.
  ASSERT_TRUE(grid.SetRecNo(1).ok());
  EXPECT_EQ(grid.GetFloat("CST"), 99.5);
  EXPECT_EQ(grid.RecNo(), 1u);

  ASSERT_TRUE(scan.Delete().ok());
  // scan deleted record 1 under grid's position; Refresh moves grid to the next visible record,
  // C2.
  ASSERT_TRUE(grid.Refresh().ok());
  EXPECT_EQ(grid.GetText("CODE"), "C2") << "a record deleted elsewhere gives way on refresh";
}

TEST_F(TableTest, ExclusiveOpenFailsWhileTheFileIsOpenInThisProcess) {
  Table shared;
  ASSERT_TRUE(shared.Open(path_, ShareMode::kShared).ok());
  Table exclusive;
  // Exclusive use is refused as busy while another handle in the same process has the file open
  // shared.
  EXPECT_TRUE(exclusive.Open(path_, ShareMode::kExclusive).IsBusy());
  shared.Close();
  ASSERT_TRUE(exclusive.Open(path_, ShareMode::kExclusive).ok());
  Table other;
  // Once the file is held exclusively, even a shared open from another handle is busy.
  EXPECT_TRUE(other.Open(path_, ShareMode::kShared).IsBusy());
  EXPECT_TRUE(other.Open(dir_ / "items.dbf", ShareMode::kShared).IsBusy())
      << "names are matched without regard to case";
}

TEST_F(TableTest, AnExclusiveOpenThatIsSharedLetsOnlySharedOpensIn) {
  Table owner;
  ASSERT_TRUE(owner.Open(path_, ShareMode::kExclusive).ok());
  AddRecords(owner, 2);
  ASSERT_TRUE(owner.Edit().ok());
  ASSERT_TRUE(owner.SetText("CODE", "EDITED").ok());
  // Share posts the pending edit and lowers the handle to shared use, so the edited value is in
  // the file before others may open it.
  ASSERT_TRUE(owner.Share().ok());
  EXPECT_FALSE(owner.IsExclusive());

  Table reader;
  ASSERT_TRUE(reader.Open(path_, ShareMode::kShared).ok());
  EXPECT_EQ(VisitedCodes(reader), (std::vector<std::string>{"C1", "EDITED"})) << "the pending edit was posted";
  Table other;
  EXPECT_TRUE(other.Open(path_, ShareMode::kExclusive).IsBusy());
  // Another process holds locks of its own open file: it may share the file
  // now, but still not take it.
  int fd = open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  EXPECT_NE(flock(fd, LOCK_EX | LOCK_NB), 0);
  EXPECT_EQ(flock(fd, LOCK_SH | LOCK_NB), 0);
  close(fd);

  owner.Close();
  reader.Close();
  // Only after both the owner and reader close can another handle take the file exclusively.
  EXPECT_TRUE(other.Open(path_, ShareMode::kExclusive).ok());
}

TEST_F(TableTest, ExclusiveOpenFailsWhileAnotherProcessHasTheFile) {
  int ready[2];
  int release[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(release), 0);
  // The child opens the file shared and reports through ready; the parent writes to release when
  // done, so the child keeps its open for the whole middle of the test.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Table table;
    char byte = table.Open(path_, ShareMode::kShared).ok() ? 'y' : 'n';
    (void)!write(ready[1], &byte, 1);
    (void)!read(release[0], &byte, 1);
    // _exit leaves the child without running static destructors or test framework teardown, which
    // belong to the parent.
    _exit(0);
  }
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  ASSERT_EQ(byte, 'y');
  Table table;
  EXPECT_TRUE(table.Open(path_, ShareMode::kExclusive).IsBusy());
  ASSERT_TRUE(table.Open(path_, ShareMode::kShared).ok()) << "shared opens coexist";
  // Zap needs exclusive use, so it fails as busy too, even from a handle already open shared.
  EXPECT_TRUE(table.Zap().IsBusy()) << "zap cannot take the file from another process";
  table.Close();
  (void)!write(release[1], "x", 1);
  int status = 0;
  waitpid(child, &status, 0);
  // After waitpid, the child's locks are gone with its process and exclusive use is granted.
  EXPECT_TRUE(table.Open(path_, ShareMode::kExclusive).ok());
  for (int fd : {ready[0], ready[1], release[0], release[1]}) close(fd);
}

TEST_F(TableTest, PackDropsDeletedRecordsAndKeepsMemos) {
  {
    Table table;
    ASSERT_TRUE(table.Open(path_).ok());
    // Record 3 gets a memo and record 2 is deleted, so Pack must both drop a record and move a
    // memo-carrying one.
    AddRecords(table, 4);
    ASSERT_TRUE(table.SetRecNo(3).ok());
    ASSERT_TRUE(table.Edit().ok());
    ASSERT_TRUE(table.SetText("SANSIK", "kept memo").ok());
    ASSERT_TRUE(table.Post().ok());
    ASSERT_TRUE(table.SetRecNo(2).ok());
    ASSERT_TRUE(table.Delete().ok());
    // This handle is opened shared (the default form of Open), so Pack is refused.
    EXPECT_TRUE(table.Pack().IsBusy()) << "packing needs exclusive use";
  }
  Table table;
  ASSERT_TRUE(table.Open(path_, ShareMode::kExclusive).ok());
  ASSERT_TRUE(table.Pack().ok());
  EXPECT_EQ(table.PhysicalRecordCount(), 3u);
  EXPECT_EQ(VisitedCodes(table), (std::vector<std::string>{"C1", "C3", "C4"}));
  // After packing, the old record 3 is physically record 2 and still reads its memo.
  ASSERT_TRUE(table.SetRecNo(2).ok());
  EXPECT_EQ(table.GetText("SANSIK"), "kept memo");
  table.Close();
  ASSERT_TRUE(table.Open(path_, ShareMode::kShared).ok()) << "the lock went with the old file";
  EXPECT_EQ(table.PhysicalRecordCount(), 3u);
}

TEST_F(TableTest, PackGivesEveryTableWithoutDeletedRecordsTheSameBytes) {
  {
    Table table;
    ASSERT_TRUE(table.Open(path_).ok());
    AddRecords(table, 3);
  }
  // A table with three records and nothing deleted; packing any of the variants below must
  // reproduce these bytes exactly.
  const std::string packed = ReadFile(path_);
  ASSERT_EQ(packed.back(), '\x1A');
  // The variants differ only after the last record: as written, with the 0x1A end mark removed, or
  // with stray bytes after it.
  const std::pair<const char*, std::string> cases[] = {
      {"as written", packed},
      {"without its end mark", packed.substr(0, packed.size() - 1)},
      {"with bytes after its end mark", packed + "left over"},
  };
  for (const auto& [name, bytes] : cases) {
    SCOPED_TRACE(name);
    testing::WriteFile(path_, bytes);
    Table table;
    ASSERT_TRUE(table.Open(path_, ShareMode::kExclusive).ok());
    ASSERT_TRUE(table.Pack().ok());
    EXPECT_EQ(VisitedCodes(table), (std::vector<std::string>{"C1", "C2", "C3"}));
    table.Close();
    // Pack gives the same bytes in each case, so a missing end mark is written back and trailing
    // bytes are removed.
    EXPECT_EQ(ReadFile(path_), packed);
  }
}

TEST_F(TableTest, ZapEmptiesTheTableForEveryHandle) {
  Table grid;
  Table scan;
  ASSERT_TRUE(grid.Open(path_).ok());
  ASSERT_TRUE(scan.Open(path_).ok());
  AddRecords(grid, 3);
  // scan empties the file while grid still holds three records in its view.
  ASSERT_TRUE(scan.Zap().ok());
  EXPECT_TRUE(scan.Eof() && scan.Bof());
  // grid sees the empty table only after Refresh; it then has no records, and Eof is set.
  ASSERT_TRUE(grid.Refresh().ok());
  EXPECT_TRUE(grid.Eof());
  EXPECT_EQ(grid.PhysicalRecordCount(), 0u);
  AddRecords(grid, 1);
  // An append by grid after the zap is seen by scan, so both handles still share the emptied file.
  EXPECT_EQ(VisitedCodes(scan), (std::vector<std::string>{"C1"}));
}

TEST_F(TableTest, BulkAppendIsSeenAtOnceAndWrittenAtCommit) {
  Table writer;
  Table reader;
  ASSERT_TRUE(writer.Open(path_).ok());
  ASSERT_TRUE(reader.Open(path_).ok());
  // AppendBlank posts the previous record before adding the next, so only the last one stays
  // pending.
  for (int n = 1; n <= 1000; ++n) {
    ASSERT_TRUE(writer.AppendBlank().ok());
    ASSERT_TRUE(writer.SetInteger("SEQ", n).ok());
  }
  ASSERT_TRUE(reader.Last().ok());
  // The reader sees all 1000 records before Commit: 999 posted and the pending 1000th already
  // present.
  EXPECT_EQ(reader.RecNo(), 1000u);
  ASSERT_TRUE(reader.Prior().ok());
  EXPECT_EQ(reader.GetInteger("SEQ"), 999) << "posted when the next record was added";
  ASSERT_TRUE(writer.Commit().ok());
  ASSERT_TRUE(reader.Last().ok());
  EXPECT_EQ(reader.GetInteger("SEQ"), 1000);
  std::string bytes = ReadFile(path_);
  uint32_t count;
  // Header bytes 4 to 7 are read as the record count, which Commit must have set to 1000.
  std::memcpy(&count, bytes.data() + 4, 4);
  EXPECT_EQ(count, 1000u);
}

// Deferred posts and deletions are seen by every handle at once, reach the
// file at Commit, and posts after it are written through again.
TEST_F(TableTest, DeferredWritesAreSeenAtOnceAndWrittenAtCommit) {
  Table writer;
  Table reader;
  ASSERT_TRUE(writer.Open(path_).ok());
  ASSERT_TRUE(reader.Open(path_).ok());
  AddRecords(writer, 20);
  const std::string before = ReadFile(path_);
  // From here posts and deletes are kept until Commit instead of being written to the file at each
  // Post.
  writer.DeferWrites();
  for (uint32_t n = 1; n <= 20; ++n) {
    ASSERT_TRUE(writer.SetRecNo(n).ok());
    ASSERT_TRUE(writer.Edit().ok());
    ASSERT_TRUE(writer.SetInteger("QTY", static_cast<int>(n) * 10).ok());
    ASSERT_TRUE(writer.Post().ok());
  }
  ASSERT_TRUE(writer.SetRecNo(20).ok());
  ASSERT_TRUE(writer.Delete().ok());
  // The reader sees the deferred QTY of record 7 and the deferred delete of record 20, leaving 19
  // visible, while the file bytes are unchanged.
  ASSERT_TRUE(reader.SetRecNo(7).ok());
  EXPECT_EQ(reader.GetInteger("QTY"), 70);
  EXPECT_EQ(VisitedCodes(reader).size(), 19u);
  EXPECT_EQ(ReadFile(path_), before) << "nothing written before Commit";
  ASSERT_TRUE(writer.Commit().ok());
  const std::string committed = ReadFile(path_);
  EXPECT_NE(committed, before);
  // After Commit, Post writes through again, so this change alters the file at once.
  ASSERT_TRUE(writer.SetRecNo(1).ok());
  ASSERT_TRUE(writer.Edit().ok());
  ASSERT_TRUE(writer.SetInteger("QTY", 5).ok());
  ASSERT_TRUE(writer.Post().ok());
  EXPECT_NE(ReadFile(path_), committed) << "written through once committed";
  writer.Close();
  reader.Close();
  Table reopened;
  ASSERT_TRUE(reopened.Open(path_).ok());
  EXPECT_EQ(VisitedCodes(reopened).size(), 19u);
  // Record 1 reads the QTY 5 written after Commit; 7 and 19 keep the deferred values n times 10.
  for (uint32_t n : {1u, 7u, 19u}) {
    ASSERT_TRUE(reopened.SetRecNo(n).ok());
    EXPECT_EQ(reopened.GetInteger("QTY"), n == 1 ? 5 : static_cast<int>(n) * 10) << n;
  }
}

TEST_F(TableTest, AClosedTableHasAHeaderThatAgreesWithItsRecords) {
  {
    Table table;
    ASSERT_TRUE(table.Open(path_).ok());
    AddRecords(table, 7);
    // The eighth record is appended and never committed; closing the handle must still leave it
    // counted in the header.
    ASSERT_TRUE(table.AppendBlank().ok());  // closed without Commit
  }
  std::string bytes = ReadFile(path_);
  uint32_t count;
  uint16_t header_length;
  uint16_t record_length;
  std::memcpy(&count, bytes.data() + 4, 4);
  std::memcpy(&header_length, bytes.data() + 8, 2);
  std::memcpy(&record_length, bytes.data() + 10, 2);
  EXPECT_EQ(count, 8u);
  // Worked check: header_length plus 8 records of record_length each, plus one byte for the 0x1A
  // end mark, must equal the file size.
  EXPECT_EQ(bytes.size(), header_length + 8u * record_length + 1);
  EXPECT_EQ(bytes.back(), '\x1A');
}

TEST_F(TableTest, AKilledProcessLeavesEveryPostedRecord) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child writes three posted records with memos, leaves a fourth pending and kills itself, so
  // no destructor or Close runs.
  if (child == 0) {
    Table table;
    if (!table.Open(path_).ok()) _exit(1);
    for (int n = 1; n <= 3; ++n) {
      if (!table.Insert().ok() || !table.SetInteger("SEQ", n).ok() ||
          !table.SetText("SANSIK", "memo " + std::to_string(n)).ok() || !table.Post().ok()) {
        _exit(1);
      }
    }
    (void)table.Insert();  // pending, never posted
    kill(getpid(), SIGKILL);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // Death by signal is required; an _exit(1) from a failed step would mean the records were never
  // written.
  ASSERT_TRUE(WIFSIGNALED(status));
  Table table;
  ASSERT_TRUE(table.Open(path_).ok());
  // Only the three posted records exist; the pending insert left nothing in the file.
  EXPECT_EQ(table.PhysicalRecordCount(), 3u);
  ASSERT_TRUE(table.Last().ok());
  EXPECT_EQ(table.GetInteger("SEQ"), 3);
  EXPECT_EQ(table.GetText("SANSIK"), "memo 3");
}

TEST_F(TableTest, RecordCountComesFromTheFileSizeWhenTheHeaderDisagrees) {
  {
    Table table;
    ASSERT_TRUE(table.Open(path_).ok());
    AddRecords(table, 3);
  }
  std::string bytes = ReadFile(path_);
  uint16_t record_length;
  std::memcpy(&record_length, bytes.data() + 10, 2);
  // Counts too small, too large and the largest 32-bit value are written over the header's count;
  // each reopen must still find the three records from the file size.
  for (uint32_t stated : {1u, 99u, 0xFFFFFFFFu}) {
    std::string damaged = bytes;
    std::memcpy(damaged.data() + 4, &stated, 4);
    testing::WriteFile(path_, damaged);
    Table table;
    ASSERT_TRUE(table.Open(path_).ok()) << stated;
    EXPECT_EQ(table.PhysicalRecordCount(), 3u) << stated;
  }
  // A record cut short by a writer that stopped is not a record.
  std::string cut = bytes.substr(0, bytes.size() - 1 - record_length / 2);
  testing::WriteFile(path_, cut);
  Table table;
  ASSERT_TRUE(table.Open(path_).ok());
  // The fragment is not counted, and Close writes a fresh 0x1A end mark after the two whole
  // records.
  EXPECT_EQ(table.PhysicalRecordCount(), 2u);
  table.Close();
  std::string repaired = ReadFile(path_);
  EXPECT_EQ(repaired.back(), '\x1A');
}

TEST_F(TableTest, BookmarksReturnToTheirRecord) {
  Table table;
  ASSERT_TRUE(table.Open(path_).ok());
  AddRecords(table, 3);
  ASSERT_TRUE(table.SetRecNo(2).ok());
  // The bookmark is captured on record 2, and GotoBookmark must return there after First has moved
  // away.
  std::string bookmark = table.GetBookmark();
  ASSERT_TRUE(table.First().ok());
  ASSERT_TRUE(table.GotoBookmark(bookmark).ok());
  EXPECT_EQ(table.GetText("CODE"), "C2");
  // Any string not produced by GetBookmark is refused as an invalid argument.
  EXPECT_TRUE(table.GotoBookmark("nonsense").IsInvalidArgument());
  EXPECT_TRUE(table.GotoBookmark("").IsInvalidArgument());
}

TEST_F(TableTest, FieldsAreFoundWithoutRegardToCase) {
  Table table;
  ASSERT_TRUE(table.Open(path_).ok());
  // Indexes follow ItemFields order: CODE is 0 and LABOR is 5.
  EXPECT_EQ(table.FindField("code"), 0);
  EXPECT_EQ(table.FindField("Labor"), 5);
  EXPECT_EQ(table.FindField("MISSING"), -1);
  // An unknown name or index -1 gives empty text or zero rather than an error.
  EXPECT_EQ(table.GetText("MISSING"), "");
  EXPECT_EQ(table.GetFloat(-1), 0);
  EXPECT_EQ(table.FieldNames().front(), "CODE");
  EXPECT_FALSE(table.IsFieldReadOnly(0));
  // Marking CODE read-only makes writes to it fail even in insert state.
  table.SetFieldReadOnly(0, true);
  ASSERT_TRUE(table.Insert().ok());
  EXPECT_TRUE(table.SetText("CODE", "X").IsInvalidArgument());
}

TEST_F(TableTest, AMemoRewrittenReadsItsLatestText) {
  Table table;
  ASSERT_TRUE(table.Open(path_).ok());
  ASSERT_TRUE(table.Insert().ok());
  // A 1500-byte memo is replaced by a shorter one, then an empty one, then CP949 text; only the
  // last must survive the reopen.
  ASSERT_TRUE(table.SetText("SANSIK", std::string(1500, 'x')).ok());
  ASSERT_TRUE(table.Post().ok());
  ASSERT_TRUE(table.Edit().ok());
  ASSERT_TRUE(table.SetText("SANSIK", "short").ok());
  ASSERT_TRUE(table.Post().ok());
  ASSERT_TRUE(table.Edit().ok());
  ASSERT_TRUE(table.SetText("SANSIK", "").ok());
  ASSERT_TRUE(table.Post().ok());
  EXPECT_EQ(table.GetText("SANSIK"), "");
  ASSERT_TRUE(table.Edit().ok());
  ASSERT_TRUE(table.SetText("SANSIK", Utf8ToCp949("장비 손료")).ok());
  ASSERT_TRUE(table.Post().ok());
  table.Close();
  ASSERT_TRUE(table.Open(path_).ok());
  EXPECT_EQ(Cp949ToUtf8(table.GetText("SANSIK")), "장비 손료");
}

TEST_F(TableTest, AReadOnlyFileOpensForReading) {
  // The file is made readable only by its owner; a user who can write anyway cannot show read-only
  // behaviour, so the test is skipped for them.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_read);
  if (access(path_.c_str(), W_OK) == 0) GTEST_SKIP() << "running as a user who may write anyway";
  Table table;
  ASSERT_TRUE(table.Open(path_).ok());
  EXPECT_TRUE(table.IsReadOnly());
  // The open succeeds but the handle is read-only, so Insert is refused as not supported.
  EXPECT_TRUE(table.Insert().IsNotSupported());
}

}  // namespace
}  // namespace tavrel::xbase
