// Tests of tables with compound indexes: orders, upkeep, seeking, master-detail
// links, and indexes that do not match their table.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "support/CdxDamage.h"
#include "support/OrderListing.h"
#include "support/TempDir.h"
#include "xbase/Cp949.h"
#include "xbase/Table.h"

namespace tavrel::xbase {
namespace {

using testing::TempDir;

// Walks the current order from First until Eof and collects the text of `field` for each visible
// record. It leaves the cursor past the end. EXPECT is used rather than ASSERT, so a failed move
// is recorded and the walk goes on.
std::vector<std::string> Codes(Table& table, const char* field = "CODE") {
  std::vector<std::string> codes;
  EXPECT_TRUE(table.First().ok());
  while (!table.Eof()) {
    codes.push_back(table.GetText(field));
    EXPECT_TRUE(table.Next().ok());
  }
  return codes;
}

// Each test gets a fresh directory holding EMST10.DBF: CODE is 12 characters, SEQ is numeric 6,
// CODE1 is 11 characters. It also holds four tags: CODE on CODE+STR(SEQ, 6, 0) (18-byte keys),
// CODE1 on CODE+CODE1 (23 bytes), CODE2 on CODE alone, and CODE3 on CODE1+CODE. The index file
// next to the table is EMST10.CDX, which several tests read byte for byte.
class TableIndexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = dir_ / "EMST10.DBF";
    ASSERT_TRUE(DbfFile::Create(*FileSystem::Default(), path_,
                                {{"CODE", 'C', 12, 0}, {"SEQ", 'N', 6, 0}, {"CODE1", 'C', 11, 0}})
                    .ok());
    // Creating tags needs exclusive use, as the pack test shows with IsBusy. This handle closes
    // when SetUp returns, and every test then opens the table expecting the four tags to be there.
    Table table;
    ASSERT_TRUE(table.Open(path_, ShareMode::kExclusive).ok());
    ASSERT_TRUE(table.CreateTag("CODE", "CODE+STR(SEQ, 6, 0)").ok());
    ASSERT_TRUE(table.CreateTag("CODE1", "CODE+CODE1").ok());
    ASSERT_TRUE(table.CreateTag("CODE2", "CODE").ok());
    ASSERT_TRUE(table.CreateTag("CODE3", "CODE1+CODE").ok());
  }

  // Inserts and posts one record. It is static so it serves any Table, the master in the link test
  // included. A failed ASSERT here returns only from this helper, not from the calling test.
  static void Add(Table& table, const std::string& code, int seq, const std::string& code1) {
    ASSERT_TRUE(table.Insert().ok());
    ASSERT_TRUE(table.SetText("CODE", code).ok());
    ASSERT_TRUE(table.SetInteger("SEQ", seq).ok());
    ASSERT_TRUE(table.SetText("CODE1", code1).ok());
    ASSERT_TRUE(table.Post().ok());
  }

  TempDir dir_;
  std::filesystem::path path_;
};

TEST_F(TableIndexTest, WalksEachTagInKeyOrderAndKeepsItRight) {
  // The Hangul prefix is put in front of "01" so that its record must come last in every order
  // keyed on CODE.
  std::string ga = Utf8ToCp949("가");  // 0xB0 0xA1 sorts after every ASCII byte
  Table table;
  ASSERT_TRUE(table.Open(path_).ok());
  Add(table, "02", 2, "B");
  Add(table, "01", 9, ga);
  Add(table, "02", 1, "A");
  Add(table, ga + "01", 1, "A");
  Add(table, "01", 10, "A");
  // The tag name is given in lower case. Order() reports the stored upper-case name, so the lookup
  // ignores case.
  ASSERT_TRUE(table.SetOrder("code").ok());
  EXPECT_EQ(table.Order(), "CODE");
  std::vector<std::string> seqs;
  ASSERT_TRUE(table.First().ok());
  while (!table.Eof()) {
    seqs.push_back(table.GetText("CODE") + ":" + table.GetText("SEQ"));
    ASSERT_TRUE(table.Next().ok());
  }
  // STR right-aligns SEQ in six bytes, so "01" with 9 has key "01" + 10 spaces + "     9", and
  // with 10 it ends in "    10". A space (0x20) sorts below '1', so 9 comes before 10, as the
  // numbers do.
  EXPECT_EQ(seqs, (std::vector<std::string>{"01:9", "01:10", "02:1", "02:2", ga + "01:1"}));
  ASSERT_TRUE(table.SetOrder("CODE3").ok());
  // CODE3 keys start with CODE1, so the three "A" records come first, then "B", then the Hangul
  // value, whose lead byte is above ASCII.
  EXPECT_EQ(Codes(table, "CODE1"), (std::vector<std::string>{"A", "A", "A", "B", ga}));

  // An edited key moves the record; a deleted record leaves the walk.
  ASSERT_TRUE(table.SetOrder("CODE2").ok());
  // Seek yields a result holding whether a key was found. Here a key that is only a prefix of the
  // 12-byte field finds the Hangul+"01" record.
  ASSERT_TRUE(*table.Seek(ga));
  ASSERT_TRUE(table.Edit().ok());
  ASSERT_TRUE(table.SetText("CODE", "00").ok());
  ASSERT_TRUE(table.Post().ok());
  EXPECT_EQ(table.GetText("CODE"), "00") << "the edited record stays current";
  // After the post the record is keyed "00" and moves to the front of CODE2, so a single Prior
  // runs off the start.
  EXPECT_TRUE(table.Prior().ok());
  EXPECT_TRUE(table.Bof()) << "and stands first now";
  // This finds the first of the two "02" records, so one "02" stays in the walk below.
  ASSERT_TRUE(*table.Seek("02"));
  ASSERT_TRUE(table.Delete().ok());
  EXPECT_EQ(Codes(table), (std::vector<std::string>{"00", "01", "01", "02"}));
  ASSERT_TRUE(table.Last().ok());
  EXPECT_EQ(table.GetText("CODE"), "02");
}

// A bulk append in another order than the tags', with seeks between the
// rows and keys changed afterwards, as an import gives them.
TEST_F(TableIndexTest, KeysGivenOutOfOrderInBulkEndInOrder) {
  Table table;
  ASSERT_TRUE(table.Open(path_).ok());
  std::multiset<std::string> expected;
  for (int n = 0; n < 3000; ++n) {
    // 3001 is prime and 7919 is not a multiple of it, so n*7919 % 3001 differs for every n below
    // 3001. The 3000 codes are distinct six-digit strings. For example, n = 1 gives 7919 - 6002 =
    // 1917, so "101917". CODE1 takes the last three digits.
    std::string code = std::to_string(100000 + n * 7919 % 3001);
    ASSERT_TRUE(table.AppendBlank().ok());
    ASSERT_TRUE(table.SetText("CODE", code).ok());
    ASSERT_TRUE(table.SetText("CODE1", code.substr(3)).ok());
    expected.insert(code);
    // Every 500th row is posted and then sought through CODE2 before the walk goes back to record
    // order. The rows appended so far must already be findable by key at that point.
    if (n % 500 == 499) {
      ASSERT_TRUE(table.Post().ok());
      ASSERT_TRUE(table.SetOrder("CODE2").ok());
      ASSERT_TRUE(*table.Seek(code)) << code;
      ASSERT_TRUE(table.SetOrder("").ok());
    }
  }
  ASSERT_TRUE(table.Commit().ok());
  ASSERT_TRUE(table.SetOrder("CODE2").ok());
  // The first 300 codes are re-keyed with an "X" prefix. 'X' sorts above every digit, so these
  // rows move to the end of CODE2. The multiset is kept equal to the keys the table should hold.
  for (int n = 0; n < 300; ++n) {
    std::string code = std::to_string(100000 + n * 7919 % 3001);
    if (!expected.count(code)) continue;
    ASSERT_TRUE(*table.Seek(code)) << code;
    ASSERT_TRUE(table.Edit().ok());
    ASSERT_TRUE(table.SetText("CODE", "X" + code).ok());
    ASSERT_TRUE(table.Post().ok());
    expected.erase(expected.find(code));
    expected.insert("X" + code);
  }
  // A std::multiset iterates in byte order, which for these ASCII codes is the order CODE2 must
  // walk.
  EXPECT_EQ(Codes(table), std::vector<std::string>(expected.begin(), expected.end()));
  ASSERT_TRUE(table.SetOrder("CODE3").ok());
  // CODE3 starts with CODE1 (three digits), so only CODE1 is checked for order. Ties are broken by
  // CODE, which this check does not look at. The count confirms that no row was lost or doubled.
  std::vector<std::string> by_code1 = Codes(table, "CODE1");
  EXPECT_TRUE(std::is_sorted(by_code1.begin(), by_code1.end()));
  EXPECT_EQ(by_code1.size(), expected.size());
}

// Rows appended in no order of the tag wait to be placed; changing their
// keys again before anything is looked up, in any order, must leave each
// once in the order, under its last key.
TEST_F(TableIndexTest, KeysChangedWhileWaitingToBePlacedEndInOrder) {
  Table table;
  ASSERT_TRUE(table.Open(path_).ok());
  std::vector<std::string> bookmarks;
  std::map<std::string, std::string> code_of;  // bookmark -> code
  for (int n = 0; n < 400; ++n) {
    // 401 is prime, so the 400 codes 5000 + n*37 % 401 are distinct. For example, n = 11 gives 407
    // % 401 = 6, so "5006". Every key therefore appears once, and a row placed twice or left under
    // its old key would show in the walk.
    std::string code = std::to_string(5000 + n * 37 % 401);
    ASSERT_TRUE(table.AppendBlank().ok());
    ASSERT_TRUE(table.SetText("CODE", code).ok());
    ASSERT_TRUE(table.Post().ok());
    bookmarks.push_back(table.GetBookmark());
    code_of[bookmarks.back()] = code;
  }
  // The first, a middle and every seventh row: none of them the last added.
  for (size_t n = 0; n < bookmarks.size(); n += 7) {
    ASSERT_TRUE(table.GotoBookmark(bookmarks[n]).ok());
    ASSERT_TRUE(table.Edit().ok());
    // The new keys run "Y1000", "Y993", and so on, one for each seventh row. 'Y' puts them after
    // every digit, and byte order puts "Y1000" before "Y601".
    std::string code = "Y" + std::to_string(1000 - n);
    ASSERT_TRUE(table.SetText("CODE", code).ok());
    ASSERT_TRUE(table.Post().ok());
    code_of[bookmarks[n]] = code;
  }
  std::vector<std::string> expected;
  // The map is keyed by bookmark, so it holds each row's last code exactly once. Sorting these
  // codes gives the walk CODE2 must produce.
  for (const auto& [bookmark, code] : code_of) expected.push_back(code);
  std::sort(expected.begin(), expected.end());
  ASSERT_TRUE(table.SetOrder("CODE2").ok());
  EXPECT_EQ(Codes(table), expected);
}

TEST_F(TableIndexTest, SeeksPartialKeys) {
  Table table;
  ASSERT_TRUE(table.Open(path_).ok());
  Add(table, "0101", 1, "X");
  Add(table, "0102", 1, "Y");
  Add(table, "0102", 2, "Z");
  Add(table, "02", 1, "W");
  // Record 2 is the "0102" row with SEQ 1 and CODE1 "Y". Deleted records stay out of seeks and
  // walks.
  ASSERT_TRUE(table.SetRecNo(2).ok());
  ASSERT_TRUE(table.Delete().ok());  // the first "0102" is gone
  ASSERT_TRUE(table.SetOrder("CODE").ok());

  // A partial key matches the leading bytes of the CODE tag's keys. "0102" matches both remaining
  // "0102" records; only Z is visible.
  auto found = table.Seek("0102");
  ASSERT_TRUE(found.ok());
  EXPECT_TRUE(*found);
  EXPECT_EQ(table.GetText("CODE1"), "Z") << "the first visible match in order";
  EXPECT_TRUE(*table.Seek("01"));
  EXPECT_EQ(table.GetText("CODE1"), "X");
  // The key fills CODE's 12 bytes ("0102" plus 8 spaces) and then STR(SEQ, 6, 0) of 2, which is
  // five spaces and "2".
  EXPECT_TRUE(*table.Seek("0102" + std::string(8, ' ') + "     2")) << "a key may reach into SEQ";
  EXPECT_EQ(table.GetText("CODE1"), "Z");
  EXPECT_FALSE(*table.Seek("0102" + std::string(8, ' ') + "     1")) << "that record is deleted";

  // A failed Seek leaves the cursor past the end, with record number 0.
  EXPECT_FALSE(*table.Seek("0103"));
  EXPECT_TRUE(table.Eof());
  EXPECT_EQ(table.RecNo(), 0u);
  ASSERT_TRUE(table.Prior().ok());
  EXPECT_EQ(table.GetText("CODE"), "02") << "from past the end, Prior goes to the last";

  ASSERT_TRUE(*table.Seek("01"));
  // FindKey reports a miss without moving. Seek, by contrast, goes to Eof on a miss.
  EXPECT_FALSE(*table.FindKey("99"));
  EXPECT_EQ(table.GetText("CODE1"), "X") << "FindKey keeps the position";
  EXPECT_FALSE(table.Eof());

  ASSERT_TRUE(table.SetOrder("").ok());
  // With no order there are no keys to seek, and the call fails with InvalidArgument rather than
  // returning false.
  EXPECT_TRUE(table.Seek("01").status().IsInvalidArgument());
}

TEST_F(TableIndexTest, AMasterMoveRescopesItsDetail) {
  auto master_path = dir_ / "EKOG10.DBF";
  ASSERT_TRUE(DbfFile::Create(*FileSystem::Default(), master_path, {{"CODE", 'C', 12, 0}}).ok());
  Table master;
  ASSERT_TRUE(master.Open(master_path).ok());
  for (const char* code : {"01", "0101", "02"}) {
    ASSERT_TRUE(master.Insert().ok());
    ASSERT_TRUE(master.SetText("CODE", code).ok());
    ASSERT_TRUE(master.Post().ok());
  }
  Table items;
  ASSERT_TRUE(items.Open(path_).ok());
  Add(items, "0101", 2, "B");
  Add(items, "01", 1, "A");
  Add(items, "0101", 1, "C");
  Add(items, "01", 2, "D");
  ASSERT_TRUE(items.SetOrder("CODE").ok());
  // The detail's CODE order is scoped to records whose CODE equals the master's current CODE.
  // Within that scope the records are ordered by SEQ.
  ASSERT_TRUE(items.SetMasterSource(master, "CODE").ok());

  // "01" must not take in "0101". CODE is padded to its full 12 bytes, so the scope is an exact
  // match rather than a prefix.
  ASSERT_TRUE(master.First().ok());  // category "01": not its child "0101"
  EXPECT_EQ(items.GetText("CODE1"), "A") << "a master move goes to the first detail";
  EXPECT_EQ(Codes(items, "CODE1"), (std::vector<std::string>{"A", "D"}));
  EXPECT_EQ(*items.VisibleRecordCount(), 2u);
  ASSERT_TRUE(master.Next().ok());
  // Under "0101", C has SEQ 1 and B has SEQ 2, so the order is the reverse of how they were added.
  EXPECT_EQ(Codes(items, "CODE1"), (std::vector<std::string>{"C", "B"}));
  ASSERT_TRUE(master.Next().ok());  // "02" has no items
  // An empty scope leaves the detail both at Bof and at Eof.
  EXPECT_TRUE(items.Eof() && items.Bof());
  EXPECT_FALSE(*items.Seek("0101")) << "a search stays inside the scope";

  // The test expects this to drop both the scope and the order, so all four records are counted
  // again.
  items.ClearMasterSource();
  EXPECT_EQ(items.Order(), "") << "clearing the link clears the order";
  EXPECT_EQ(*items.VisibleRecordCount(), 4u);
}

TEST_F(TableIndexTest, AnOrderChosenBeforeOpeningIsUsedAtOpen) {
  {
    Table table;
    ASSERT_TRUE(table.Open(path_).ok());
    Add(table, "B", 1, "X");
    Add(table, "A", 1, "Y");
  }
  Table table;
  // An order can be chosen on a closed handle. Open then places the cursor on the first record of
  // that tag: "A", although it was added second.
  ASSERT_TRUE(table.SetOrder("CODE2").ok());
  ASSERT_TRUE(table.Open(path_).ok());
  EXPECT_EQ(table.GetText("CODE"), "A") << "opened on the first record in that order";
  table.Close();
  EXPECT_EQ(table.Order(), "CODE2") << "the choice outlives a close";
  // An unknown name is accepted while the handle is closed. The failure comes at Open, with
  // NotFound, and the handle stays closed.
  ASSERT_TRUE(table.SetOrder("NOPE").ok());
  EXPECT_TRUE(table.Open(path_).IsNotFound());
  EXPECT_FALSE(table.IsActive());
}

TEST_F(TableIndexTest, TwoHandlesShareTheOrder) {
  Table grid;
  Table scan;
  ASSERT_TRUE(grid.Open(path_).ok());
  ASSERT_TRUE(scan.Open(path_).ok());
  // The order is set on one handle and the records are added through the other. The CODE2 walk
  // must still see all three in key order.
  ASSERT_TRUE(scan.SetOrder("CODE2").ok());
  Add(grid, "03", 1, "A");
  Add(grid, "01", 1, "A");
  Add(grid, "02", 1, "A");
  EXPECT_EQ(Codes(scan), (std::vector<std::string>{"01", "02", "03"}));
}

TEST_F(TableIndexTest, PackAndZapKeepTheTagsRight) {
  {
    Table table;
    ASSERT_TRUE(table.Open(path_).ok());
    // Record n gets code "C" + (7 - n), so records 1 to 6 hold C6 down to C1. Record 2, C5, is
    // then deleted.
    for (int n = 1; n <= 6; ++n) Add(table, "C" + std::to_string(7 - n), n, "X");
    ASSERT_TRUE(table.SetRecNo(2).ok());
    ASSERT_TRUE(table.Delete().ok());
    EXPECT_TRUE(table.CreateTag("CODE9", "CODE").IsBusy()) << "creating a tag needs exclusive use";
  }
  Table table;
  ASSERT_TRUE(table.Open(path_, ShareMode::kExclusive).ok());
  ASSERT_TRUE(table.SetOrder("CODE2").ok());
  // The pack removes record 2, so every later record moves down one. C4 goes from record 3 to
  // record 2.
  ASSERT_TRUE(table.Pack().ok());
  EXPECT_EQ(Codes(table), (std::vector<std::string>{"C1", "C2", "C3", "C4", "C6"}));
  ASSERT_TRUE(*table.Seek("C4"));
  EXPECT_EQ(table.RecNo(), 2u) << "record numbers changed with the pack";
  table.Close();
  ASSERT_TRUE(table.Open(path_).ok());
  EXPECT_TRUE(table.IndexProblems().empty()) << "the index was written back after the pack";
  ASSERT_TRUE(table.Zap().ok());
  // After the zap the tag is empty, so choosing it lands at once on Eof. A record added afterwards
  // must appear in it.
  ASSERT_TRUE(table.SetOrder("CODE2").ok());
  EXPECT_TRUE(table.Eof());
  Add(table, "Z", 1, "Z");
  EXPECT_EQ(Codes(table), (std::vector<std::string>{"Z"}));
}

TEST_F(TableIndexTest, AnIndexThatNoLongerMatchesIsRebuilt) {
  {
    Table table;
    ASSERT_TRUE(table.Open(path_).ok());
    Add(table, "B", 1, "X");
    Add(table, "A", 2, "Y");
  }
  // A tool that ignores the index rewrites a key in the table itself.
  std::string bytes = testing::ReadFile(path_);
  // "A" followed by 11 spaces is the full 12-byte CODE field of the second record. Only the
  // table's byte is changed, so the index still holds the key "A".
  size_t at = bytes.find("A           ");
  ASSERT_NE(at, std::string::npos);
  bytes[at] = 'C';
  testing::WriteFile(path_, bytes);

  const std::string stale = testing::ReadFile(dir_ / "EMST10.CDX");
  Table table;
  ASSERT_TRUE(table.Open(path_).ok());
  // The open finds that the index disagrees with the records and reports a rebuild. The walk then
  // follows the records, B and C.
  ASSERT_FALSE(table.IndexProblems().empty());
  EXPECT_NE(table.IndexProblems()[0].find("rebuilt"), std::string::npos) << table.IndexProblems()[0];
  ASSERT_TRUE(table.SetOrder("CODE2").ok());
  EXPECT_EQ(Codes(table), (std::vector<std::string>{"B", "C"}));
  table.Close();
  // A shared open mends the index in memory only. The byte comparison shows that EMST10.CDX is
  // untouched after the close.
  EXPECT_TRUE(testing::ReadFile(dir_ / "EMST10.CDX") == stale)
      << "an open leaves the file to its owner";
  // Only an exclusive Reindex writes the rebuilt index back. After it, a new open finds no
  // problem.
  ASSERT_TRUE(table.Open(path_, ShareMode::kExclusive).ok());
  ASSERT_TRUE(table.Reindex().ok());
  table.Close();
  ASSERT_TRUE(table.Open(path_).ok());
  EXPECT_TRUE(table.IndexProblems().empty()) << "the rebuilt index was written back";
}

// Every tag's records in order, the tag's name first.
std::vector<std::string> Orders(Table& table) {
  // Builds one string per tag, such as "CODE: 2 1 3", from the record numbers of its walk in
  // TagNames order. The handle is left on the last tag, past its end.
  std::vector<std::string> orders;
  for (const std::string& tag : table.TagNames()) {
    EXPECT_TRUE(table.SetOrder(tag).ok());
    std::string order = tag + ":";
    EXPECT_TRUE(table.First().ok());
    while (!table.Eof()) {
      order += " " + std::to_string(table.RecNo());
      EXPECT_TRUE(table.Next().ok());
    }
    orders.push_back(order);
  }
  return orders;
}

TEST_F(TableIndexTest, ADamagedIndexIsMendedInMemoryOrRefusedAndNeverRewritten) {
  {
    Table table;
    ASSERT_TRUE(table.Open(path_).ok());
    for (auto [code, seq, code1] :
         {std::tuple{"02", 1, "K2"}, std::tuple{"01", 2, "K3"}, std::tuple{"01", 1, "K1"}}) {
      Add(table, code, seq, code1);
    }
  }
  Table table;
  // DamagedIndex::kRefuse turns damage found at open into an error. With the sound index it must
  // still succeed.
  ASSERT_TRUE(table.Open(path_, ShareMode::kShared, DamagedIndex::kRefuse).ok())
      << "a sound index opens either way";
  const std::vector<std::string> orders = Orders(table);
  table.Close();
  const std::string records = testing::ReadFile(path_);
  const std::string sound = testing::ReadFile(dir_ / "EMST10.CDX");
  // Each case is one way of spoiling the CODE1 tag, applied to the sound bytes and written over
  // EMST10.CDX.
  for (const testing::CdxDamage& damage : testing::CdxDamages("CODE1")) {
    SCOPED_TRACE(damage.name);
    const std::string damaged = damage.spoil(sound);
    testing::WriteFile(dir_ / "EMST10.CDX", damaged);

    // An open reads the keys of the order it opens with, and finds the
    // damage there.
    ASSERT_TRUE(table.SetOrder("CODE1").ok());
    Status refused = table.Open(path_, ShareMode::kShared, DamagedIndex::kRefuse);
    EXPECT_TRUE(refused.IsCorruption()) << refused.ToString();
    EXPECT_NE(refused.message().find("EMST10.CDX"), std::string::npos) << refused.message();
    EXPECT_FALSE(table.IsActive());

    // Without that order the damage is found when the tag is first used,
    // and by the explicit check at any time.
    ASSERT_TRUE(table.SetOrder("").ok());
    // Opened without kRefuse, the table opens. CheckIndex then lists the damage it finds.
    ASSERT_TRUE(table.Open(path_).ok());
    auto checked = table.CheckIndex();
    ASSERT_TRUE(checked.ok()) << checked.status().ToString();
    EXPECT_FALSE(checked->empty());
    // The tags that could be read walk as the sound index did.
    for (const std::string& order : Orders(table)) {
      EXPECT_NE(std::find(orders.begin(), orders.end(), order), orders.end()) << order;
    }
    EXPECT_FALSE(table.IndexProblems().empty());
    table.Close();
    // Neither file may differ by a byte after the close, although the index was mended in memory.
    EXPECT_TRUE(testing::ReadFile(dir_ / "EMST10.CDX") == damaged) << "the index was rewritten";
    EXPECT_TRUE(testing::ReadFile(path_) == records) << "the table was rewritten";
  }
}

TEST_F(TableIndexTest, SortsLongAndShortKeysByEveryByteThenByRecordNumber) {
  Table table;
  ASSERT_TRUE(table.Open(path_, ShareMode::kExclusive).ok());
  // Keys of CODE1 (CODE+CODE1, 23 bytes) that agree in their first sixteen
  // bytes and differ only after them, one key twice; added out of order.
  for (const auto& [code1, seq] : {std::pair{"ABCDZ", 10}, std::pair{"ABCDA9", 9}, std::pair{"ABCC", 100},
                                   std::pair{"ABCDA1", 1}, std::pair{"ABCDA9", 9}}) {
    Add(table, "01", seq, code1);
  }
  // STR right-aligns SEQ: "     1" (record 4), "     9" (records 2 and 5), "    10" (record 1), "
  // 100" (record 3). That gives 4 2 5 1 3.
  ASSERT_TRUE(table.CreateTag("SEQ", "STR(SEQ, 6, 0)").ok());  // six bytes: shorter than a word
  for (const auto& [tag, expected] : {std::pair{"CODE1", std::vector<uint32_t>{3, 4, 2, 5, 1}},
                                      std::pair{"SEQ", std::vector<uint32_t>{4, 2, 5, 1, 3}}}) {
    SCOPED_TRACE(tag);
    ASSERT_TRUE(table.SetOrder(tag).ok());
    std::vector<uint32_t> records;
    ASSERT_TRUE(table.First().ok());
    while (!table.Eof()) {
      records.push_back(table.RecNo());
      ASSERT_TRUE(table.Next().ok());
    }
    EXPECT_EQ(records, expected);
  }
}

TEST_F(TableIndexTest, AnIndexListingARecordItsConditionNowLeavesOutIsRebuilt) {
  {
    Table table;
    ASSERT_TRUE(table.Open(path_, ShareMode::kExclusive).ok());
    Add(table, "A", 1, "X");
    Add(table, "B", 2, "Y");
    // The last two fields are the unique and descending flags, as the definitions in the
    // conditions test show. LIVE keeps only records that are not deleted.
    ASSERT_TRUE(table.CreateTag(TagDefinition{"LIVE", "CODE", "!DELETED()", false, false}).ok());
  }
  // Another program deletes a record without touching the index: every key
  // the index holds is still right and in order, but one record is too many.
  std::string bytes = testing::ReadFile(path_);
  size_t at = bytes.find("B           ");
  ASSERT_NE(at, std::string::npos);
  // CODE is the first field, so the byte just before its value is the record's deletion flag in
  // the dBASE record layout. '*' marks the record deleted.
  bytes[at - 1] = '*';
  testing::WriteFile(path_, bytes);

  Table table;
  ASSERT_TRUE(table.Open(path_).ok());
  // Exactly one problem is expected, naming LIVE. The tags without a condition still match the
  // records.
  ASSERT_EQ(table.IndexProblems().size(), 1u);
  EXPECT_NE(table.IndexProblems()[0].find("LIVE"), std::string::npos) << table.IndexProblems()[0];
  ASSERT_TRUE(table.SetOrder("LIVE").ok());
  EXPECT_EQ(Codes(table), (std::vector<std::string>{"A"}));
}

TEST_F(TableIndexTest, CreatesSeveralTagsAtOnceOrNoneOfThem) {
  Table table;
  ASSERT_TRUE(table.Open(path_, ShareMode::kExclusive).ok());
  Add(table, "B", 1, "Y");
  Add(table, "A", 2, "Z");
  Add(table, "C", 3, "X");
  const std::vector<std::string> before = table.TagNames();

  // NOSUCH is not a field, so the whole call fails and GOOD is not added either.
  EXPECT_FALSE(table.CreateTags({{"GOOD", "CODE", "", false, false}, {"BAD", "NOSUCH", "", false, false}}).ok());
  EXPECT_EQ(table.TagNames(), before) << "a refused definition adds none of the others";
  // An index keeps an expression and its condition in 511 bytes: a longer
  // one is refused rather than kept cut.
  std::string long_expression = "CODE";
  while (long_expression.size() < 505) long_expression += "+''";  // the key stays as long as CODE
  EXPECT_TRUE(table.CreateTags({{"LONG", long_expression, "", false, false}}).ok()) << long_expression.size();
  // The 505-character expression is accepted alone. With a 10-character condition added it is
  // refused, and so is a 511-character expression without one.
  EXPECT_TRUE(table.CreateTags({{"LONGFOR", long_expression, "CODE = 'A'", false, false}})
                  .IsInvalidArgument());
  EXPECT_TRUE(table.CreateTags({{"LONGER", long_expression + "+''+''", "", false, false}}).IsInvalidArgument());
  ASSERT_TRUE(table.Reindex().ok());

  // Redefining CODE2 replaces the existing tag in place. NEW orders by CODE1 (X, Y, Z), which
  // belong to C, B and A.
  ASSERT_TRUE(table.CreateTags({{"NEW", "CODE1+CODE", "", false, false}, {"CODE2", "CODE1", "", false, false}}).ok());
  ASSERT_TRUE(table.SetOrder("NEW").ok());
  EXPECT_EQ(Codes(table), (std::vector<std::string>{"C", "B", "A"}));
  ASSERT_TRUE(table.SetOrder("CODE2").ok());
  EXPECT_EQ(Codes(table), (std::vector<std::string>{"C", "B", "A"})) << "replaced, not added";
  table.Close();

  ASSERT_TRUE(table.Open(path_).ok());
  EXPECT_TRUE(table.IndexProblems().empty());
  // After reopening, the tags are listed by name, with LONG and NEW among the original four.
  EXPECT_EQ(table.TagNames(), (std::vector<std::string>{"CODE", "CODE1", "CODE2", "CODE3", "LONG", "NEW"}));
  EXPECT_EQ(table.TagExpression("CODE2"), "CODE1");
  EXPECT_EQ(table.TagExpression("LONG"), long_expression) << "kept whole";
  // CODE1 is CODE+CODE1 again, so the records walk A, B, C by CODE.
  ASSERT_TRUE(table.SetOrder("CODE1").ok());
  EXPECT_EQ(Codes(table), (std::vector<std::string>{"A", "B", "C"}));
}

// Tags made one after another are in use at once, and reach the index file
// together at the Commit: until then the file stays as it was.
TEST_F(TableIndexTest, TagsMadeOneByOneReachTheFileTogetherAtTheCommit) {
  Table table;
  ASSERT_TRUE(table.Open(path_, ShareMode::kExclusive).ok());
  Add(table, "B", 3, "Y");
  Add(table, "A", 1, "Z");
  Add(table, "C", 2, "X");
  const std::string before = testing::ReadFile(dir_ / "EMST10.CDX");
  // The records are 1 = B/3/Y, 2 = A/1/Z and 3 = C/2/X. BYSEQ gives 2 3 1, CODE2 (now on CODE1)
  // gives 3 1 2, and BACK is descending CODE, 3 1 2.
  ASSERT_TRUE(table.CreateTag("BYSEQ", "STR(SEQ, 6, 0)").ok());
  ASSERT_TRUE(table.CreateTag("CODE2", "CODE1").ok());  // replaced, in its place
  ASSERT_TRUE(table.CreateTag(TagDefinition{"BACK", "CODE", "", false, true}).ok());
  EXPECT_TRUE(testing::ReadFile(dir_ / "EMST10.CDX") == before) << "written before the commit";
  const std::vector<std::string> orders = Orders(table);
  // In memory a replaced tag keeps its place and new tags follow the original four in the order
  // they were made.
  EXPECT_EQ(orders, (std::vector<std::string>{"CODE: 2 1 3", "CODE1: 2 1 3", "CODE2: 3 1 2", "CODE3: 3 1 2",
                                              "BYSEQ: 2 3 1", "BACK: 3 1 2"}));
  ASSERT_TRUE(table.Commit().ok());
  EXPECT_FALSE(testing::ReadFile(dir_ / "EMST10.CDX") == before) << "not written at the commit";
  table.Close();

  ASSERT_TRUE(table.Open(path_).ok());
  EXPECT_TRUE(table.IndexProblems().empty()) << table.IndexProblems()[0];
  EXPECT_EQ(table.TagExpression("CODE2"), "CODE1");
  std::vector<std::string> reread = Orders(table);
  EXPECT_TRUE(table.IndexProblems().empty()) << "the keys read from the file are the records'";
  std::sort(reread.begin(), reread.end());  // the file lists its tags by name
  std::vector<std::string> sorted = orders;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(reread, sorted);
}

TEST_F(TableIndexTest, AProcessKilledBeforeWritingTheIndexLeavesNoStaleOrder) {
  {
    Table table;
    ASSERT_TRUE(table.Open(path_).ok());
    Add(table, "B", 1, "X");
  }
  // The child adds "A" and kills itself with the handle still open, so no close or commit runs.
  // The parent's walk must still list both records.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Table table;
    // _exit ends the child without running destructors, so a failed open cannot close anything.
    if (!table.Open(path_).ok()) _exit(1);
    Add(table, "A", 2, "Y");
    kill(getpid(), SIGKILL);
  }
  int status = 0;
  waitpid(child, &status, 0);
  Table table;
  ASSERT_TRUE(table.Open(path_).ok());
  ASSERT_TRUE(table.SetOrder("CODE2").ok());
  EXPECT_EQ(Codes(table), (std::vector<std::string>{"A", "B"}));
}

// Walks the handle's order, a tag keyed by CODE, and expects the codes of
// every visible record, sorted; the order stays as it was.
void ExpectWalkInCodeOrder(Table& table) {
  // The walk in the current order must equal the visible codes sorted, which are taken from record
  // order. The previous order is restored afterwards.
  const std::vector<std::string> walked = Codes(table);
  const std::string order = table.Order();
  ASSERT_TRUE(table.SetOrder("").ok());
  std::vector<std::string> expected = Codes(table);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(walked, expected);
  ASSERT_TRUE(table.SetOrder(order).ok());
}

// A new tag is built from the records when first used: what changed since
// it was made is in it, and what changes after is kept in it.
TEST_F(TableIndexTest, ANewTagHoldsTheChangesBeforeAndAfterItsFirstUse) {
  Table table;
  ASSERT_TRUE(table.Open(path_, ShareMode::kExclusive).ok());
  Add(table, "B", 1, "X");
  Add(table, "A", 2, "Y");
  Add(table, "C", 3, "Z");
  // The order a handle walks is walked as replaced at once.
  ASSERT_TRUE(table.SetOrder("CODE2").ok());
  ASSERT_TRUE(table.CreateTag("CODE2", "CODE1").ok());
  EXPECT_EQ(Codes(table, "CODE1"), (std::vector<std::string>{"X", "Y", "Z"}));

  const std::pair<const char*, std::function<void()>> changes[] = {
      {"a record added", [&] { Add(table, "0", 4, "W"); }},
      {"a key edited",
       [&] {
         ASSERT_TRUE(table.SetRecNo(1).ok());
         ASSERT_TRUE(table.Edit().ok());
         ASSERT_TRUE(table.SetText("CODE", "D").ok());
         ASSERT_TRUE(table.Post().ok());
       }},
      {"a record not written yet",
       [&] {
         ASSERT_TRUE(table.AppendBlank().ok());
         ASSERT_TRUE(table.SetText("CODE", "BB").ok());
       }},
      {"a pack",
       [&] {
         ASSERT_TRUE(table.SetRecNo(2).ok());
         ASSERT_TRUE(table.Delete().ok());
         ASSERT_TRUE(table.Pack().ok());
       }},
      {"a zap",
       [&] {
         ASSERT_TRUE(table.Zap().ok());
         Add(table, "Z", 1, "Z");
       }},
  };
  // Each pass appends N1, N2, and so on. After the zap in the last pass only Z and N5 remain,
  // which the checks after reopening rely on.
  int added = 0;
  for (const auto& [name, change] : changes) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(table.SetOrder("").ok());
    // Each pass makes NEW and NEWSEQ again, replacing the previous pass's tags. The change then
    // happens before NEW is first used.
    ASSERT_TRUE(table.CreateTag("NEW", "CODE").ok());
    ASSERT_TRUE(table.CreateTag("NEWSEQ", "STR(SEQ, 6, 0)").ok());
    change();
    ASSERT_TRUE(table.SetOrder("NEW").ok());
    ExpectWalkInCodeOrder(table);
    Add(table, "N" + std::to_string(++added), 9, "N");
    ExpectWalkInCodeOrder(table);
  }
  ASSERT_TRUE(table.SetOrder("").ok());
  ASSERT_TRUE(table.CreateTag("LAST", "CODE1").ok());  // first used by the write
  ASSERT_TRUE(table.Commit().ok());
  table.Close();

  ASSERT_TRUE(table.Open(path_).ok());
  ASSERT_TRUE(table.SetOrder("NEW").ok());
  ExpectWalkInCodeOrder(table);
  // After the zap, Z has SEQ 1 and CODE1 "Z", and N5 has SEQ 9 and CODE1 "N". NEWSEQ walks Z
  // before N5; LAST, on CODE1, walks N5 before Z.
  for (const auto& [tag, codes] : {std::pair{"NEWSEQ", std::vector<std::string>{"Z", "N5"}},
                                   std::pair{"LAST", std::vector<std::string>{"N5", "Z"}}}) {
    ASSERT_TRUE(table.SetOrder(tag).ok());
    EXPECT_EQ(Codes(table), codes) << tag;
  }
  EXPECT_TRUE(table.IndexProblems().empty()) << table.IndexProblems()[0];
}

// Runs `work` on a handle in a child process that is killed as soon as the
// work is done, the handle still open, so that nothing the work left to a
// commit or a close is written; false when the work failed or the child
// was not killed.
bool RunAndKill(const std::function<bool(Table&)>& work) {
  pid_t child = fork();
  if (child < 0) return false;
  // Killing the child with SIGKILL skips destructors, closes and commits. Anything deferred to
  // those steps is lost.
  if (child == 0) {
    Table table;
    if (!work(table)) _exit(1);
    kill(getpid(), SIGKILL);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // A child that failed its work exits with status 1 and is not signalled, so the result is false.
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// Returns bool instead of using Add because gtest's ASSERT macros can only be used in functions
// returning void.
bool AddInChild(Table& table, const char* code) {
  return table.Insert().ok() && table.SetText("CODE", code).ok() && table.Post().ok();
}

// A process that dies before the commit loses the tags it made, and only
// them: the index it leaves is the one it found, still trusted while the
// records are as they were, and checked against them once one was written.
TEST_F(TableIndexTest, AProcessKilledBeforeItsCommitLeavesTheIndexItFound) {
  {
    Table table;
    ASSERT_TRUE(table.Open(path_).ok());
    Add(table, "B", 1, "X");
    Add(table, "A", 2, "Y");
  }
  const std::vector<std::string> four = {"CODE", "CODE1", "CODE2", "CODE3"};
  for (bool write_record : {false, true}) {
    SCOPED_TRACE(write_record ? "tags, then a record" : "tags alone");
    ASSERT_TRUE(RunAndKill([&](Table& table) {
      // The child replaces CODE2 with CODE1, adds NEW and walks NEW, all without committing. The
      // parent must find the original four tags, with CODE2 still on CODE.
      bool ok = table.Open(path_, ShareMode::kExclusive).ok() && table.CreateTag("NEW", "CODE1").ok() &&
                table.CreateTag("CODE2", "CODE1").ok() && table.SetOrder("NEW").ok();
      return ok && (!write_record || AddInChild(table, "0"));
    }));
    Table table;
    ASSERT_TRUE(table.Open(path_).ok());
    EXPECT_EQ(table.TagNames(), four);
    EXPECT_EQ(table.TagExpression("CODE2"), "CODE");
    ASSERT_TRUE(table.SetOrder("CODE2").ok());
    // The killed child's posted record reaches the table: "0" sorts before "A" in CODE2.
    const std::vector<std::string> codes =
        write_record ? std::vector<std::string>{"0", "A", "B"} : std::vector<std::string>{"A", "B"};
    EXPECT_EQ(Codes(table), codes);
    // With the tags alone the index still fits the records and is trusted. Once the child wrote a
    // record, the found index lacks it.
    EXPECT_EQ(table.IndexProblems().empty(), !write_record)
        << "an index that no longer describes the table is checked and rebuilt";
  }

  // A table that had no index is not left marked as having one.
  auto plain = dir_ / "PLAIN.DBF";
  ASSERT_TRUE(DbfFile::Create(*FileSystem::Default(), plain, {{"CODE", 'C', 4, 0}}).ok());
  ASSERT_TRUE(RunAndKill([&](Table& table) {
    return table.Open(plain, ShareMode::kExclusive).ok() && table.CreateTag("CODE", "CODE").ok() &&
           AddInChild(table, "Z");
  }));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "PLAIN.CDX"));
  // The test expects the low bit of header byte 28 clear, the mark the message refers to.
  EXPECT_EQ(testing::ReadFile(plain)[28] & 0x01, 0) << "marked for an index that is not there";
  Table table;
  ASSERT_TRUE(table.Open(plain).ok());
  EXPECT_TRUE(table.TagNames().empty());
  EXPECT_EQ(Codes(table), (std::vector<std::string>{"Z"}));
}

TEST_F(TableIndexTest, HonoursConditionsUniqueAndDescendingTags) {
  Table table;
  ASSERT_TRUE(table.Open(path_, ShareMode::kExclusive).ok());
  // The records are 1 = B, 2 = A, 3 = B and 4 = C, with C deleted. So every walk leaves out C.
  for (const char* code : {"B", "A", "B", "C"}) Add(table, code, 1, "X");
  ASSERT_TRUE(table.SetRecNo(4).ok());
  ASSERT_TRUE(table.Delete().ok());
  TagDefinition live{"LIVE", "CODE", "!DELETED()", false, false};
  TagDefinition once{"ONCE", "CODE", "", true, false};
  TagDefinition down{"DOWN", "CODE", "", false, true};
  ASSERT_TRUE(table.CreateTag(live).ok());
  ASSERT_TRUE(table.CreateTag(once).ok());
  ASSERT_TRUE(table.CreateTag(down).ok());
  ASSERT_TRUE(table.SetOrder("ONCE").ok());
  // A unique tag keeps one entry per key, so the two B records appear once.
  EXPECT_EQ(Codes(table), (std::vector<std::string>{"A", "B"}));
  ASSERT_TRUE(table.SetOrder("DOWN").ok());
  EXPECT_EQ(Codes(table), (std::vector<std::string>{"B", "B", "A"}));
  ASSERT_TRUE(*table.Seek("B"));
  // In the descending tag the two B keys tie, and record 3 is reached before record 1.
  EXPECT_EQ(table.RecNo(), 3u) << "first in descending order";
  table.Close();
  ASSERT_TRUE(table.Open(path_).ok());
  EXPECT_TRUE(table.IndexProblems().empty());
  ASSERT_TRUE(table.SetOrder("LIVE").ok());
  EXPECT_EQ(Codes(table), (std::vector<std::string>{"A", "B", "B"}));
}

TEST(ForeignIndexes, WalksAndSeeksTheTagsAnotherEngineWrote) {
  for (const auto& [table_name, listing] :
       {std::pair{"EMST10", "order.txt"}, std::pair{"KOTEST", "kotest-order.txt"}}) {
    TempDir dir;
    std::string base = std::string("foreign-xbase/") + table_name;
    dir.CopyFixture(base + ".DBT");
    dir.CopyFixture(base + ".CDX");
    Table table;
    // The memo and index files are copied next to the table before it is opened, so the open can
    // find them.
    ASSERT_TRUE(table.Open(dir.CopyFixture(base + ".DBF")).ok());
    EXPECT_TRUE(table.IndexProblems().empty()) << table.IndexProblems()[0];
    // The listing gives each tag's expected record numbers, with deleted records left out. The tag
    // count must match too, so no foreign tag is dropped.
    auto expected = testing::ReadOrderListing(
        std::string(TAVREL_FIXTURES_DIR) + "/foreign-xbase/" + listing, /*live_only=*/true);
    ASSERT_EQ(table.TagNames().size(), expected.size());
    for (const auto& [tag, records] : expected) {
      ASSERT_TRUE(table.SetOrder(tag).ok()) << tag;
      std::vector<uint32_t> walked;
      ASSERT_TRUE(table.First().ok());
      while (!table.Eof()) {
        walked.push_back(table.RecNo());
        ASSERT_TRUE(table.Next().ok());
      }
      EXPECT_EQ(walked, records) << table_name << " " << tag;
    }
  }
  TempDir dir;
  dir.CopyFixture("foreign-xbase/EMST10.DBT");
  dir.CopyFixture("foreign-xbase/EMST10.CDX");
  Table table;
  ASSERT_TRUE(table.Open(dir.CopyFixture("foreign-xbase/EMST10.DBF")).ok());
  ASSERT_TRUE(table.SetOrder("CODE3").ok());
  // CODE3 begins with CODE1, so a five-character key matches records whose CODE1 starts with it.
  ASSERT_TRUE(*table.Seek("K0023"));
  EXPECT_EQ(table.GetText("CODE1").substr(0, 5), "K0023");
}

TEST(ForeignIndexes, ATagThatIsNotUnderstoodIsReportedAndLeftOut) {
  TempDir dir;
  auto path = dir / "T.DBF";
  ASSERT_TRUE(DbfFile::Create(*FileSystem::Default(), path, {{"CODE", 'C', 4, 0}}).ok());
  {
    Table table;
    ASSERT_TRUE(table.Open(path, ShareMode::kExclusive).ok());
    ASSERT_TRUE(table.CreateTag("GOOD", "CODE").ok());
    ASSERT_TRUE(table.CreateTag("ODD", "UPPER(CODE)").ok());
  }
  std::string cdx = testing::ReadFile(dir / "T.CDX");
  size_t at = cdx.find("UPPER(CODE)");
  ASSERT_NE(at, std::string::npos);
  // The replacement has the same eleven characters, so every other byte of the index stays at its
  // offset. Only the ODD tag's expression becomes one the engine refuses.
  cdx.replace(at, 11, "SOUNDEX(COD");
  testing::WriteFile(dir / "T.CDX", cdx);
  Table table;
  ASSERT_TRUE(table.Open(path).ok());
  // Exactly one problem, naming ODD, is reported. That tag is left out of the names, so choosing
  // it fails with NotFound, while GOOD stays usable.
  ASSERT_EQ(table.IndexProblems().size(), 1u);
  EXPECT_NE(table.IndexProblems()[0].find("ODD"), std::string::npos);
  EXPECT_TRUE(table.SetOrder("ODD").IsNotFound());
  EXPECT_TRUE(table.SetOrder("GOOD").ok());
}

}  // namespace
}  // namespace tavrel::xbase
