// Tests of `tavrel-cli recalc` and `apply-prices` end to end on the bundled
// sample project, with the totals worked out by hand.
#include "cli/RecalcCommands.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "cli/CapturedOutput.h"
#include "app/ProjectGuard.h"
#include "cli/OpenedProject.h"
#include "cli/ProgramDirectoryTest.h"
#include "cli/ProjectCommands.h"
#include "data/MasterTemplates.h"
#include "support/TempDir.h"

namespace tavrel::cli {
namespace {

namespace fs = std::filesystem;

class RecalcCommands : public ProgramDirectoryTest {
 protected:
  void SetUp() override {
    ProgramDirectoryTest::SetUp();
    fs::copy_file(TAVREL_SAMPLE_ARCHIVE, project_);
  }

  using Command = int (*)(const std::vector<std::string>&, CliInteraction&, std::FILE*, std::FILE*);
  CapturedOutput Run(Command command, std::vector<std::string> args) {
    return Capture([&](std::FILE* out, std::FILE* err) {
      CliInteraction interaction(err, std::nullopt);
      return command(args, interaction, out, err);
    });
  }

  static std::string Line(const std::string& output, const std::string& code) {
    size_t at = output.find("{\"CODE\":\"" + code + "\"");
    if (at == std::string::npos) return "";
    return output.substr(at, output.find('\n', at) - at);
  }

  testing::TempDir files_;
  fs::path project_ = files_ / "sample.Tav";
};

TEST_F(RecalcCommands, RecalculatesTheSampleProject) {
  CapturedOutput run = Run(RunRecalcCommand, {project_.string()});
  ASSERT_EQ(run.code, 0) << run.err;
  // 010101: 185 m × 32,500 + 14 months × 450,000 = 12,312,500 material,
  //         185 × 12,800 = 2,368,000 labour.
  // 010102: 1,260 m2 × 4,200 = 5,292,000; × 9,850 = 12,411,000.
  // 010202: 212.5 ton × 485,000 = 103,062,500 labour.
  // 010201 and 0201 are priced by analyses whose prices are not applied by a
  // plain recalculation: their items stay at 0.
  EXPECT_EQ(Line(run.out, "010101"),
            "{\"CODE\":\"010101\",\"NAME\":\"공통가설공사\",\"SU\":1,\"CST\":12312500,\"LABOR\":2368000,"
            "\"EXPEN\":0,\"HAB\":14680500}");
  EXPECT_EQ(Line(run.out, "0101"),
            "{\"CODE\":\"0101\",\"NAME\":\"가설공사\",\"SU\":1,\"CST\":17604500,\"LABOR\":14779000,"
            "\"EXPEN\":0,\"HAB\":32383500}");
  EXPECT_EQ(Line(run.out, "01"),
            "{\"CODE\":\"01\",\"NAME\":\"건축공사\",\"SU\":1,\"CST\":17604500,\"LABOR\":117841500,"
            "\"EXPEN\":0,\"HAB\":135446000}");
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 9);
}

TEST_F(RecalcCommands, AppliesPricesThroughAnalysesAndSentencesAndSaves) {
  fs::path prices = files_ / "prices.csv";
  std::ofstream(prices, std::ios::binary) << "CODE,CST,LABOR,EXPEN\r\n"
                                             "A2010001,9000,0,0\r\n"
                                             "A3010001,0,250000,0\r\n"
                                             "A0110202001,0,500000,0\r\n"
                                             "NOSUCH,1,1,1\r\n";
  CapturedOutput run = Run(RunApplyPricesCommand, {project_.string(), prices.string(), "--save"});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.err.find("NOSUCH is not in the material list"), std::string::npos) << run.err;
  // Analysis 5691001 (ILDEC 2, cut): plywood 0.4 × 9,000 = 3,600 material,
  // carpenter 0.12 × 250,000 = 30,000 labour; 2,840 m2 of it give
  // 10,224,000 and 85,200,000.
  EXPECT_EQ(Line(run.out, "010201"),
            "{\"CODE\":\"010201\",\"NAME\":\"거푸집공사\",\"SU\":1,\"CST\":10224000,\"LABOR\":85200000,"
            "\"EXPEN\":0,\"HAB\":95424000}");
  // Rebar 212.5 × 500,000 = 106,250,000 labour, straight from the list.
  EXPECT_EQ(Line(run.out, "010202"),
            "{\"CODE\":\"010202\",\"NAME\":\"철근공사\",\"SU\":1,\"CST\":0,\"LABOR\":106250000,"
            "\"EXPEN\":0,\"HAB\":106250000}");
  // Analysis 5691002 uses sentence 5699001: Q = 0.7 × 1.1 × 0.85 × 3600 / 22
  // = 107.1; fuel 1,650 × 14 / 107.1 = 215.68 → 215.6 → 215 material;
  // operator 265,000 / 8 / 107.1 = 309.29 → 309.2 → 309 labour. 3,650 m3:
  // 784,750 and 1,127,850.
  EXPECT_EQ(Line(run.out, "0201"),
            "{\"CODE\":\"0201\",\"NAME\":\"토공사\",\"SU\":1,\"CST\":784750,\"LABOR\":1127850,"
            "\"EXPEN\":0,\"HAB\":1912600}");
  // 01 = 0101 (17,604,500 / 14,779,000) + 0102 (10,224,000 / 191,450,000).
  EXPECT_EQ(Line(run.out, "01"),
            "{\"CODE\":\"01\",\"NAME\":\"건축공사\",\"SU\":1,\"CST\":27828500,\"LABOR\":206229000,"
            "\"EXPEN\":0,\"HAB\":234057500}");

  CapturedOutput reopened = Run(RunRecalcCommand, {project_.string()});
  ASSERT_EQ(reopened.code, 0) << reopened.err;
  EXPECT_EQ(Line(reopened.out, "01"), Line(run.out, "01")) << "the saved project keeps the prices";
  EXPECT_TRUE(fs::is_empty(program_ / "_USER"));
}

TEST_F(RecalcCommands, RefusesABadPriceFileNamingWhatIsWrong) {
  struct Case {
    const char* csv;
    const char* said;
  };
  const Case cases[] = {
      {"CODE;CST\nA1;2\n", "must begin with the line CODE,CST,LABOR,EXPEN"},
      {"CODE,CST,LABOR,EXPEN\nA2010001,1,2\n", "line 2: expected 4 values CODE,CST,LABOR,EXPEN, found 3"},
      {"CODE,CST,LABOR,EXPEN\nA2010001,1,2,3\nA3010001,0,12x5,0\n", "line 3: LABOR \"12x5\" is not a number"},
      {"CODE,CST,LABOR,EXPEN\nA2010001,,0,0\n", "line 2: CST \"\" is not a number"},
  };
  fs::path prices = files_ / "prices.csv";
  for (const Case& c : cases) {
    std::ofstream(prices, std::ios::binary | std::ios::trunc) << c.csv;
    CapturedOutput run = Run(RunApplyPricesCommand, {project_.string(), prices.string()});
    EXPECT_EQ(run.code, 1) << c.csv;
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
  }
  EXPECT_EQ(Run(RunRecalcCommand, {}).code, 2);
}

TEST_F(RecalcCommands, SavesATextProjectBackAsText) {
  fs::path text = files_ / "text";
  CapturedOutput converted = Run(RunConvertCommand, {project_.string(), text.string()});
  ASSERT_EQ(converted.code, 0) << converted.err;
  fs::path prices = files_ / "prices.csv";
  std::ofstream(prices, std::ios::binary) << "CODE,CST,LABOR,EXPEN\nA2010001,9000,0,0\n";
  fs::path main_txt = text / "MAIN.TXT";
  CapturedOutput run = Run(RunApplyPricesCommand, {main_txt.string(), prices.string(), "--save"});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_FALSE(fs::exists(text / "GDATA.ZIP")) << "no archive beside a text project";
  CapturedOutput reopened = Run(RunRecalcCommand, {main_txt.string()});
  ASSERT_EQ(reopened.code, 0) << reopened.err;
  EXPECT_EQ(Line(reopened.out, "01"), Line(run.out, "01")) << "the prices were saved as text";
  CapturedOutput original = Run(RunRecalcCommand, {project_.string()});
  EXPECT_NE(Line(original.out, "01"), Line(run.out, "01")) << "and they changed something";
}

TEST_F(RecalcCommands, AProjectOpenInAnotherProgramIsNeitherReadNorWritten) {
  auto other = app::TakeProjectHold(program_.path(), project_);  // the desktop program has it open
  ASSERT_TRUE(other->taken());
  std::string before = testing::ReadFile(project_);
  CapturedOutput run = Run(RunRecalcCommand, {project_.string(), "--save"});
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find("이미 열려진 파일입니다"), std::string::npos) << run.err;
  EXPECT_EQ(testing::ReadFile(project_), before);

  // Nor is it the target of a conversion.
  fs::path source = files_ / "source.Tav";
  fs::copy_file(project_, source);
  CapturedOutput convert = Run(RunConvertCommand, {source.string(), project_.string()});
  EXPECT_EQ(convert.code, 1);
  EXPECT_EQ(testing::ReadFile(project_), before);

  other->Release();
  EXPECT_EQ(Run(RunRecalcCommand, {project_.string(), "--save"}).code, 0);
  EXPECT_TRUE(fs::is_empty(program_ / "_USER"));
}

TEST_F(RecalcCommands, UnsavedWorkOfAProgramThatEndedIsLeftForTheDesktopOrDiscardedOnRequest) {
  {
    // A program opens the project, changes it and ends without a word.
    CliInteraction quiet(stderr, std::nullopt);
    OpenedProject crashed(program_.path(), quiet);
    ASSERT_TRUE(crashed.Open(project_, stderr));
    xbase::Table& categories = crashed.module().Main("EKOG10");
    ASSERT_TRUE(categories.First().ok());
    ASSERT_TRUE(categories.Edit().ok());
    ASSERT_TRUE(categories.SetText("NAME", "changed").ok());
    ASSERT_TRUE(categories.Post().ok());
    crashed.module().CloseAll();
    for (const auto& lock : crashed.module().project().holds) lock->Release();
    crashed.module().project().project_code.clear();  // nothing runs at its end
  }
  CapturedOutput left = Run(RunRecalcCommand, {project_.string()});
  EXPECT_EQ(left.code, 0) << left.err;
  EXPECT_NE(left.err.find("저장하지 않은 작업이 남아 있습니다"), std::string::npos) << left.err;
  EXPECT_FALSE(fs::is_empty(program_ / "_USER")) << "left for the desktop program";

  CapturedOutput discarded = Capture([&](std::FILE* out, std::FILE* err) {
    CliInteraction interaction(err, std::nullopt, /*discard_recovery=*/true);
    return RunRecalcCommand({project_.string()}, interaction, out, err);
  });
  EXPECT_EQ(discarded.code, 0) << discarded.err;
  EXPECT_EQ(discarded.err.find("저장하지 않은 작업"), std::string::npos) << discarded.err;
  EXPECT_TRUE(fs::is_empty(program_ / "_USER"));
}

}  // namespace
}  // namespace tavrel::cli
