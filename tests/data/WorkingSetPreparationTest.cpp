// Tests of working-set preparation: templates, index builds that are kept,
// the category clean-up and the summary migration.
#include "data/WorkingSetPreparation.h"

#include <gtest/gtest.h>

#include "data/MasterTemplates.h"
#include "support/RecordingInteraction.h"
#include "support/TempDir.h"

namespace tavrel::data {
namespace {

namespace fs = std::filesystem;
using testing::RecordingInteraction;
using testing::TempDir;

class PreparationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(WriteProgramDirectory(program_.path()).ok());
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
  EXPECT_TRUE(fs::exists(Work("GCOD11.DBF"))) << "made from ECOD11.DBF";
  EXPECT_TRUE(module_.Main("GCOD11").IsActive());
  EXPECT_TRUE(PrepareTable(module_, "ECOD90.DBF", "F", "Y"));
  EXPECT_TRUE(fs::exists(Work("ECOD90.DBF")));
  EXPECT_TRUE(fs::exists(Work("ECOD90.DBT")));
  EXPECT_TRUE(module_.Second("ECOD90").IsActive()) << "prepared on its second handle";
  EXPECT_EQ(module_.Second("ECOD90").Order(), "CODE");
  EXPECT_TRUE(PrepareTable(module_, "UNKNOWN.DBF", "F", "Y")) << "other names only get a copy";
  EXPECT_TRUE(interaction_.shown.empty());
}

TEST_F(PreparationTest, BuildsTheItemTagsOnceAndKeepsThem) {
  ASSERT_TRUE(PrepareTable(module_, "EMST10.DBF", "T", "Y"));
  xbase::Table& items = module_.Main("EMST10");
  EXPECT_FALSE(items.IsExclusive()) << "the item table always opens shared";
  EXPECT_EQ(items.TagNames(), (std::vector<std::string>{"CODE", "CODE1", "CODE2", "CODE3"}));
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
  ASSERT_TRUE(items.First().ok());
  EXPECT_EQ(items.GetText("CODE"), "01");
}

TEST_F(PreparationTest, RebuildsAMissingIndexWhateverOrderTheHandleHeld) {
  ASSERT_TRUE(PrepareTable(module_, "EMST10.DBF", "F", "Y"));
  module_.Main("EMST10").Close();
  fs::remove(Work("EMST10.CDX"));  // a project reopened from its archive has no index files
  EXPECT_TRUE(PrepareTable(module_, "EMST10.DBF", "F", "Y")) << interaction_.Texts().back();
  EXPECT_EQ(module_.Main("EMST10").Order(), "CODE");
}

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

TEST_F(PreparationTest, MigratesASummaryOfTheOlderLayout) {
  ASSERT_TRUE(xbase::DbfFile::Create(*xbase::FileSystem::Default(), Work("ECODW0.DBF"),
                                     {{"SEQ", 'N', 3, 0}, {"CODE", 'C', 2, 0}, {"NAME", 'C', 40, 0},
                                      {"SANKUM", 'N', 15, 2}, {"GONE", 'C', 5, 0}})
                  .ok());
  {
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
  for (const auto& entry : fs::directory_iterator(module_.project().work_dir)) {
    EXPECT_NE(entry.path().filename().string().rfind("~ECODW0", 0), 0u) << entry.path();
  }
}

TEST_F(PreparationTest, AMissingTemplateFailsWithTheOpenMessage) {
  fs::remove(program_ / "_MASTER" / "_STROOM" / "EMST12.DBF");
  EXPECT_FALSE(PrepareTable(module_, "EMST12.DBF", "F", "Y"));
  ASSERT_EQ(interaction_.Texts().size(), 1u);
  EXPECT_EQ(interaction_.Texts()[0], "File Open Error\r\r( " + Work("EMST12.DBF").string() + " )");
}

}  // namespace
}  // namespace tavrel::data
