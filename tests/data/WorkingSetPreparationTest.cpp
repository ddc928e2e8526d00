// Tests of working-set preparation: templates, index builds that are kept,
// the category clean-up and the summary migration.
#include "data/WorkingSetPreparation.h"

#include <gtest/gtest.h>

#include <functional>

#include "data/MasterTemplates.h"
#include "data/TableCatalogue.h"
#include "support/CdxDamage.h"
#include "support/RecordingInteraction.h"
#include "support/TempDir.h"
#include "xbase/Cp949.h"

namespace tavrel::data {
namespace {

namespace fs = std::filesystem;
using testing::RecordingInteraction;
using testing::TempDir;

// Each test gets a new program directory written by WriteProgramDirectory and a project working
// directory _USER/P1 inside it. A RecordingInteraction collects every message instead of showing
// it. program_ and interaction_ are declared before module_ because its initializer uses both, and
// members are built in declaration order.
class PreparationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(WriteProgramDirectory(program_.path()).ok());
    // The working directory has to exist before any PrepareTable call, since each prepared table
    // is copied or built there.
    module_.project().work_dir = program_ / "_USER" / "P1";
    fs::create_directories(module_.project().work_dir);
  }

  fs::path Work(const std::string& name) const { return module_.project().work_dir / name; }

  TempDir program_;
  RecordingInteraction interaction_;
  DataModuleTav10 module_{program_.path(), interaction_};
};

TEST_F(PreparationTest, CopiesTemplatesUnderTheirWorkingNames) {
  EXPECT_TRUE(PrepareTable(module_, "GCOD11.DBF", "F", "Y"));
  // The streamed text is only the failure note; the assertion itself checks that the working name
  // exists after preparation.
  EXPECT_TRUE(fs::exists(Work("GCOD11.DBF"))) << "made from ECOD11.DBF";
  EXPECT_TRUE(module_.Main("GCOD11").IsActive());
  EXPECT_TRUE(PrepareTable(module_, "ECOD90.DBF", "F", "Y"));
  EXPECT_TRUE(fs::exists(Work("ECOD90.DBF")));
  EXPECT_TRUE(fs::exists(Work("ECOD90.DBT")));
  // The memo file (.DBT) is copied along with ECOD90.DBF, and this table is opened on the module's
  // second handle, in CODE order.
  EXPECT_TRUE(module_.Second("ECOD90").IsActive()) << "prepared on its second handle";
  EXPECT_EQ(module_.Second("ECOD90").Order(), "CODE");
  EXPECT_TRUE(PrepareTable(module_, "UNKNOWN.DBF", "F", "Y")) << "other names only get a copy";
  // Not one message was recorded across all three preparations, the unknown name included.
  EXPECT_TRUE(interaction_.shown.empty());
}

// Rows go in with codes in falling order. After the reopen the CDX still has the same write time
// and First in CODE order reaches "01", so the kept index already held both rows in order.
TEST_F(PreparationTest, BuildsTheItemTagsOnceAndKeepsThem) {
  ASSERT_TRUE(PrepareTable(module_, "EMST10.DBF", "T", "Y"));
  xbase::Table& items = module_.Main("EMST10");
  EXPECT_FALSE(items.IsExclusive()) << "the item table always opens shared";
  EXPECT_EQ(items.TagNames(), (std::vector<std::string>{"CODE", "CODE1", "CODE2", "CODE3"}));
  // Keys sort by CODE first and then by SEQ written right-aligned in six places.
  EXPECT_EQ(items.TagExpression("CODE"), "CODE+STR(SEQ, 6, 0)");
  for (auto [code, seq] : {std::pair{"02", 1}, std::pair{"01", 2}}) {
    ASSERT_TRUE(items.Insert().ok());
    ASSERT_TRUE(items.SetText("CODE", code).ok());
    ASSERT_TRUE(items.SetInteger("SEQ", seq).ok());
    ASSERT_TRUE(items.Post().ok());
  }
  items.Close();
  auto written = fs::last_write_time(Work("EMST10.CDX"));
  ASSERT_TRUE(PrepareTable(module_, "EMST10.DBF", "F", "Y"));
  EXPECT_EQ(fs::last_write_time(Work("EMST10.CDX")), written) << "tags kept, not rebuilt";
  // `items` was taken before Close and is used after the next PrepareTable, so this test relies on
  // Main("EMST10") naming the same Table object that the preparation reopens.
  ASSERT_TRUE(items.First().ok());
  EXPECT_EQ(items.GetText("CODE"), "01");
}

TEST_F(PreparationTest, RebuildsAMissingIndexWhateverOrderTheHandleHeld) {
  ASSERT_TRUE(PrepareTable(module_, "EMST10.DBF", "F", "Y"));
  module_.Main("EMST10").Close();
  fs::remove(Work("EMST10.CDX"));  // a project reopened from its archive has no index files
  // gtest evaluates the streamed message only when the expectation fails, so Texts().back() is
  // read only then.
  EXPECT_TRUE(PrepareTable(module_, "EMST10.DBF", "F", "Y")) << interaction_.Texts().back();
  EXPECT_EQ(module_.Main("EMST10").Order(), "CODE");
}

// Across these four rows, GUBUN keeps only "9" (A and 0 are cleared) and SUBTOT keeps only "<" (1
// is cleared). Empty marks stay empty.
TEST_F(PreparationTest, CleansTheCategoryMarks) {
  ASSERT_TRUE(PrepareTable(module_, "EKOG10.DBF", "F", "Y"));
  xbase::Table& categories = module_.Main("EKOG10");
  const std::tuple<const char*, const char*, const char*> rows[] = {
      {"01", "A", "1"}, {"02", "9", "<"}, {"03", "", ""}, {"04", "0", "<"}};
  for (auto [code, gubun, subtot] : rows) {
    ASSERT_TRUE(categories.Insert().ok());
    ASSERT_TRUE(categories.SetText("CODE", code).ok());
    ASSERT_TRUE(categories.SetText("GUBUN", gubun).ok());
    ASSERT_TRUE(categories.SetText("SUBTOT", subtot).ok());
    ASSERT_TRUE(categories.Post().ok());
  }
  categories.Close();
  // The clean-up is checked on the second preparation, which finds the copy already in the working
  // directory with the rows written through the first handle.
  ASSERT_TRUE(PrepareTable(module_, "EKOG10.DBF", "F", "Y"));
  std::vector<std::string> marks;
  ASSERT_TRUE(categories.First().ok());
  while (!categories.Eof()) {
    marks.push_back(categories.GetText("CODE") + ":" + categories.GetText("GUBUN") + ":" +
                    categories.GetText("SUBTOT"));
    ASSERT_TRUE(categories.Next().ok());
  }
  EXPECT_EQ(marks, (std::vector<std::string>{"01::", "02:9:<", "03::", "04::<"}));
}

// The older layout has no OLDSEQ field and has an extra field, GONE. Rows go in with SEQ 20, 5 and
// 10 and SANKUM = 1.5 × SEQ (30, 7.5, 15). After migration, rows are numbered 1–3 in old SEQ order
// (5→A→1 with 7.5, 10→B→2 with 15, 20→C→3 with 30), SANKUM is carried over and OLDSEQ is left
// blank.
TEST_F(PreparationTest, MigratesASummaryOfTheOlderLayout) {
  ASSERT_TRUE(xbase::DbfFile::Create(*xbase::FileSystem::Default(), Work("ECODW0.DBF"),
                                     {{"SEQ", 'N', 3, 0}, {"CODE", 'C', 2, 0}, {"NAME", 'C', 40, 0},
                                      {"SANKUM", 'N', 15, 2}, {"GONE", 'C', 5, 0}})
                  .ok());
  {
    // The inner block ends `old` before PrepareTable runs, so the table is not held open by this
    // handle during the migration.
    xbase::Table old;
    ASSERT_TRUE(old.Open(Work("ECODW0.DBF")).ok());
    for (auto [seq, name] : {std::pair{20, "C"}, std::pair{5, "A"}, std::pair{10, "B"}}) {
      ASSERT_TRUE(old.Insert().ok());
      ASSERT_TRUE(old.SetInteger("SEQ", seq).ok());
      ASSERT_TRUE(old.SetText("NAME", name).ok());
      ASSERT_TRUE(old.SetFloat("SANKUM", seq * 1.5).ok());
      ASSERT_TRUE(old.Post().ok());
    }
  }
  ASSERT_TRUE(PrepareTable(module_, "ECODW0.DBF", "T", "Y"));
  xbase::Table& summary = module_.Main("ECODW0");
  EXPECT_GE(summary.FindField("OLDSEQ"), 0) << "the current layout";
  std::vector<std::string> rows;
  ASSERT_TRUE(summary.First().ok());
  while (!summary.Eof()) {
    rows.push_back(summary.GetText("SEQ") + ":" + summary.GetText("NAME") + ":" + summary.GetText("SANKUM") +
                   ":" + summary.GetText("OLDSEQ"));
    ASSERT_TRUE(summary.Next().ok());
  }
  EXPECT_EQ(rows, (std::vector<std::string>{"1:A:7.5:", "2:B:15:", "3:C:30:"}));
  // rfind(prefix, 0) returns 0 only when the name starts with "~ECODW0", so this checks that no
  // file with that prefix is left in the working directory after the migration.
  for (const auto& entry : fs::directory_iterator(module_.project().work_dir)) {
    EXPECT_NE(entry.path().filename().string().rfind("~ECODW0", 0), 0u) << entry.path();
  }
}

// Every tag of the catalogue walked in turn: "TAG: CODE/SEQ/CODE1 ...".
std::vector<std::string> Walks(xbase::Table& items) {
  std::vector<std::string> walks;
  // The tags come from the catalogue's spec, so a tag that the file lacks shows up as a failed
  // SetOrder rather than being skipped. The table is left in the last tag's order.
  for (const TagSpec& tag : FindTableSpec("EMST10.DBF")->tags) {
    EXPECT_TRUE(items.SetOrder(tag.name).ok()) << tag.name;
    std::string walk = tag.name + ":";
    EXPECT_TRUE(items.First().ok());
    while (!items.Eof()) {
      walk +=
          " " + items.GetText("CODE") + "/" + items.GetText("SEQ") + "/" + items.GetText("CODE1");
      EXPECT_TRUE(items.Next().ok());
    }
    walks.push_back(walk);
  }
  return walks;
}

// An ASSERT inside a void helper returns only from the helper; the calling test goes on and its
// own later checks report the fault.
void AddItem(xbase::Table& items, const char* code, int seq, const char* code1) {
  ASSERT_TRUE(items.Insert().ok());
  ASSERT_TRUE(items.SetText("CODE", code).ok());
  ASSERT_TRUE(items.SetInteger("SEQ", seq).ok());
  ASSERT_TRUE(items.SetText("CODE1", code1).ok());
  ASSERT_TRUE(items.Post().ok());
}

TEST_F(PreparationTest, ADamagedIndexOfAWorkingCopyIsBuiltAgainAndSaidOnce) {
  ASSERT_TRUE(PrepareTable(module_, "EMST10.DBF", "F", "Y"));
  xbase::Table& items = module_.Main("EMST10");
  AddItem(items, "02", 1, "K2");
  AddItem(items, "01", 2, "K3");
  items.Close();
  // An index that was not written after the last changes: sound in itself,
  // its keys no longer those of the records.
  const std::string stale = testing::ReadFile(Work("EMST10.CDX"));
  ASSERT_TRUE(PrepareTable(module_, "EMST10.DBF", "F", "Y"));
  AddItem(items, "01", 1, "K1");
  // Edit works on the record just posted by AddItem, changing its CODE1 from K1 to K0.
  ASSERT_TRUE(items.Edit().ok());
  ASSERT_TRUE(items.SetText("CODE1", "K0").ok());
  ASSERT_TRUE(items.Post().ok());
  const std::vector<std::string> walks = Walks(items);
  items.Close();
  const std::string sound = testing::ReadFile(Work("EMST10.CDX"));

  std::vector<testing::CdxDamage> damages = testing::CdxDamages("CODE");
  damages.push_back(
      {"keys that disagree with the records", [&](const std::string&) { return stale; }});
  // Each damage starts again from the same sound bytes. The rebuilt file has to give the same
  // walks and seeks, and a later preparation must find it sound.
  for (const testing::CdxDamage& damage : damages) {
    SCOPED_TRACE(damage.name);
    testing::WriteFile(Work("EMST10.CDX"), damage.spoil(sound));
    // Messages are cleared for each damage so the count of exactly one belongs to this preparation
    // alone.
    interaction_.shown.clear();
    ASSERT_TRUE(PrepareTable(module_, "EMST10.DBF", "F", "Y")) << interaction_.Texts().front();
    ASSERT_EQ(interaction_.Texts().size(), 1u);
    EXPECT_EQ(interaction_.Texts()[0], "색인 파일이 손상되어 다시 만들었습니다.\r\r( EMST10.DBF )");
    EXPECT_EQ(interaction_.shown[0].icon, Icon::kInformation);
    EXPECT_EQ(items.Order(), "CODE");
    EXPECT_EQ(Walks(items), walks);
    ASSERT_TRUE(items.SetOrder("CODE3").ok());
    // K2 is the CODE1 of the record whose code is 02, so finding it shows the CODE3 tag was
    // rebuilt with that record.
    ASSERT_TRUE(*items.Seek("K2"));
    EXPECT_EQ(items.GetText("CODE"), "02");
    ASSERT_TRUE(items.SetOrder("CODE").ok());
    // The key follows CODE+STR(SEQ,6,0): "01" padded with blanks, then SEQ 2 as "     2". It lands
    // on the 01/2 record (K3) and not on 01/1 (K0).
    ASSERT_TRUE(*items.Seek("01" + std::string(10, ' ') + "     2"));
    EXPECT_EQ(items.GetText("CODE1"), "K3");
    EXPECT_FALSE(*items.Seek("03"));

    // Rebuilt on disk, not only in memory: the next preparation finds it sound.
    items.Close();
    interaction_.shown.clear();
    ASSERT_TRUE(PrepareTable(module_, "EMST10.DBF", "F", "Y"));
    EXPECT_TRUE(interaction_.shown.empty()) << interaction_.Texts()[0];
    EXPECT_TRUE(items.IndexProblems().empty());
    items.Close();
  }
}

TEST_F(PreparationTest, ADamagedIndexOfATableIndexedOnEveryPreparationIsAlsoSaid) {
  ASSERT_TRUE(PrepareTable(module_, "EKOG10.DBF", "F", "Y"));
  xbase::Table& categories = module_.Main("EKOG10");
  for (const char* code : {"02", "01"}) {
    ASSERT_TRUE(categories.Insert().ok());
    ASSERT_TRUE(categories.SetText("CODE", code).ok());
    ASSERT_TRUE(categories.Post().ok());
  }
  categories.Close();
  // An empty file stands in for the damaged index; this table's index is rebuilt on every
  // preparation, and the damage is still reported once.
  testing::WriteFile(Work("EKOG10.CDX"), "");
  ASSERT_TRUE(PrepareTable(module_, "EKOG10.DBF", "F", "Y"));
  EXPECT_EQ(
      interaction_.Texts(),
      (std::vector<std::string>{"색인 파일이 손상되어 다시 만들었습니다.\r\r( EKOG10.DBF )"}));
  ASSERT_TRUE(categories.First().ok());
  EXPECT_EQ(categories.GetText("CODE"), "01");
}

// Each case damages the table file itself, and preparing it must fail with only the open message.
// No index message may appear, even when the index is emptied too, and the table bytes must be
// left unchanged.
TEST_F(PreparationTest, ADamagedTableIsRefusedWithTheOpenMessageAlone) {
  struct Case {
    const char* name;
    std::function<void(std::string&)> spoil_table;
    bool spoil_index;
  };
  const Case cases[] = {
      {"a header cut short, its index sound", [](std::string& dbf) { dbf.resize(20); }, false},
      {"a header cut short, its index emptied", [](std::string& dbf) { dbf.resize(20); }, true},
      {"a header longer than the file", [](std::string& dbf) { dbf[8] = dbf[9] = '\xFF'; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty working directory, so PrepareTable copies a fresh template
    // instead of finding the damaged copy left by the previous case.
    fs::remove_all(module_.project().work_dir);
    fs::create_directories(module_.project().work_dir);
    ASSERT_TRUE(PrepareTable(module_, "EMST10.DBF", "F", "Y"));
    AddItem(module_.Main("EMST10"), "01", 1, "K1");
    module_.Main("EMST10").Close();
    std::string dbf = testing::ReadFile(Work("EMST10.DBF"));
    c.spoil_table(dbf);
    testing::WriteFile(Work("EMST10.DBF"), dbf);
    if (c.spoil_index) testing::WriteFile(Work("EMST10.CDX"), "");
    interaction_.shown.clear();
    EXPECT_FALSE(PrepareTable(module_, "EMST10.DBF", "F", "Y"));
    EXPECT_EQ(interaction_.Texts(), (std::vector<std::string>{"File Open Error\r\r( " +
                                                              Work("EMST10.DBF").string() + " )"}));
    EXPECT_FALSE(module_.Main("EMST10").IsActive());
    EXPECT_TRUE(testing::ReadFile(Work("EMST10.DBF")) == dbf) << "the table is left as it was";
  }
}

TEST_F(PreparationTest, AMissingTemplateFailsWithTheOpenMessage) {
  fs::remove(program_ / "_MASTER" / "_STROOM" / "EMST12.DBF");
  EXPECT_FALSE(PrepareTable(module_, "EMST12.DBF", "F", "Y"));
  ASSERT_EQ(interaction_.Texts().size(), 1u);
  // The message names the working path, not the template path that is missing.
  EXPECT_EQ(interaction_.Texts()[0], "File Open Error\r\r( " + Work("EMST12.DBF").string() + " )");
}

}  // namespace
}  // namespace tavrel::data
