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
  // The sample ships priced and recalculated: recalculating it again finds
  // the totals it holds. The project rounds analysis lines at one decimal
  // (ILDEC 2, 버림); analysis prices and item amounts are whole.
  CapturedOutput run = Run(RunRecalcCommand, {project_.string()});
  ASSERT_EQ(run.code, 0) << run.err;
  // 010101: 185 m × 32,500 + 14 months × 450,000 + 1,200,000 = 13,512,500
  //         material; 185 × 12,800 + 800,000 + 1,850 m2 × 1,200 = 5,388,000
  //         labour; 350,000 expense.
  EXPECT_EQ(Line(run.out, "010101"),
            "{\"CODE\":\"010101\",\"NAME\":\"공통가설공사\",\"SU\":1,\"CST\":13512500,\"LABOR\":5388000,"
            "\"EXPEN\":350000,\"HAB\":19250500}");
  // 010201, by analysis 5691001 (per m2): plywood 0.4 × 8,450 = 3,380;
  // carpenter 0.12 × 238,000 = 28,560 and labourer 0.05 × 165,000 = 8,250,
  // labour 36,810; tool wear 3 % of that labour = 1,104.3 as expense, 1,104
  // in the heading. 2,840 m2: 9,599,200 / 104,540,400 / 3,135,360; with the
  // props (1,950 × 2,100 and × 5,400): 13,694,200 / 115,070,400 / 3,135,360.
  EXPECT_EQ(Line(run.out, "010201"),
            "{\"CODE\":\"010201\",\"NAME\":\"거푸집공사\",\"SU\":1,\"CST\":13694200,\"LABOR\":115070400,"
            "\"EXPEN\":3135360,\"HAB\":131899960}");
  // 010301: brickwork by analysis 5691004, which uses the mortar mix 5691003
  // (510 kg × 130 + 1.1 m3 × 28,000 = 97,100 material, 165,000 labour per
  // m3): bricks 1,000 × 90 + mortar 0.25 × 97,100 = 114,275 material;
  // mortar 0.25 × 165,000 + bricklayer 1.6 × 230,000 + labourer 0.9 ×
  // 165,000 = 557,750 labour per thousand. 18.6 thousand: 2,125,515 and
  // 10,374,150; carrying 18.6 × 32,000 = 595,200 labour; sundries 2 % of the
  // brickwork's material, T(42,510.3) = 42,510.
  EXPECT_EQ(Line(run.out, "010301"),
            "{\"CODE\":\"010301\",\"NAME\":\"조적공사\",\"SU\":1,\"CST\":2168025,\"LABOR\":10969350,"
            "\"EXPEN\":0,\"HAB\":13137375}");
  // 0103 adds 010302: plaster 5691005 per m2 = mortar 0.02 × 97,100 = 1,942
  // material; 0.02 × 165,000 + plasterer 0.1 × 240,000 + labourer 0.03 ×
  // 165,000 = 32,250 labour; tool wear 3 % of 28,950 = 868.5 → 868. 1,240
  // m2: 2,408,080 / 39,990,000 / 1,076,320; floors 860 × 3,100 and × 9,800,
  // corner beads 420 × 1,150 and × 1,900: 5,557,080 / 49,216,000 /
  // 1,076,320.
  EXPECT_EQ(Line(run.out, "0103"),
            "{\"CODE\":\"0103\",\"NAME\":\"조적 및 미장공사\",\"SU\":1,\"CST\":7725105,\"LABOR\":60185350,"
            "\"EXPEN\":1076320,\"HAB\":68986775}");
  // The agency's materials (division 1): 1,420 × 85,000 + 164 × 950,000 +
  // 48.5 × 955,000 = 322,817,500, summed apart.
  EXPECT_EQ(Line(run.out, "0104"),
            "{\"CODE\":\"0104\",\"NAME\":\"관급자재\",\"SU\":1,\"CST\":322817500,\"LABOR\":0,"
            "\"EXPEN\":0,\"HAB\":322817500}");
  // 01 = 0101 (21,676,500 / 19,975,000 / 350,000) + 0102 (14,078,200 /
  // 276,927,900 / 13,785,360: 010202 212.5 t × 485,000 + × 28,000 labour;
  // 010203 concrete 5691006 per m3 0.11 × 235,000 + 0.06 × 165,000 = 35,750
  // labour, pump 0.05 h × 150,000 = 7,500 expense, × 1,420, curing 3,200 ×
  // 120 and × 650) + 0103; without 0104.
  EXPECT_EQ(Line(run.out, "01"),
            "{\"CODE\":\"01\",\"NAME\":\"건축공사\",\"SU\":1,\"CST\":43479805,\"LABOR\":357088250,"
            "\"EXPEN\":15211680,\"HAB\":415779735}");
  // 020101: excavation 5691002 by sentence 5699001: Q = 0.7 × 1.1 × 0.85 ×
  // 3600 / 22 = 107.1; fuel 1,650 × 14 / 107.1 = 215.68 → 215 material;
  // operator 265,000 / 8 / 107.1 = 309.29 → 309 labour; 3,650 m3: 784,750
  // and 1,127,850. By hand 180 × 41,250; shoring 420 × 38,000, × 21,000 and
  // × 9,500.
  EXPECT_EQ(Line(run.out, "020101"),
            "{\"CODE\":\"020101\",\"NAME\":\"터파기\",\"SU\":1,\"CST\":16744750,\"LABOR\":17372850,"
            "\"EXPEN\":3990000,\"HAB\":38107600}");
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 18);
}

TEST_F(RecalcCommands, AppliesPricesThroughAnalysesAndSentencesAndSaves) {
  fs::path prices = files_ / "prices.csv";
  std::ofstream(prices, std::ios::binary) << "CODE,CST,LABOR,EXPEN\r\n"
                                             "A2010001,9000,0,0\r\n"
                                             "A3010003,0,170000,0\r\n"
                                             "A0110202001,0,500000,0\r\n"
                                             "NOSUCH,1,1,1\r\n";
  CapturedOutput run = Run(RunApplyPricesCommand, {project_.string(), prices.string(), "--save"});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.err.find("NOSUCH is not in the material list"), std::string::npos) << run.err;
  // Analysis 5691001: plywood 0.4 × 9,000 = 3,600; labour 28,560 + 0.05 ×
  // 170,000 = 37,060; tool wear 3 % = 1,111.8 → 1,111. 2,840 m2 of it give
  // 10,224,000 / 105,250,400 / 3,155,240; the props stay (4,095,000 /
  // 10,530,000).
  EXPECT_EQ(Line(run.out, "010201"),
            "{\"CODE\":\"010201\",\"NAME\":\"거푸집공사\",\"SU\":1,\"CST\":14319000,\"LABOR\":115780400,"
            "\"EXPEN\":3155240,\"HAB\":133254640}");
  // Rebar 212.5 × 500,000 = 106,250,000 labour, straight from the list, and
  // the carrying 5,950,000.
  EXPECT_EQ(Line(run.out, "010202"),
            "{\"CODE\":\"010202\",\"NAME\":\"철근공사\",\"SU\":1,\"CST\":0,\"LABOR\":112200000,"
            "\"EXPEN\":0,\"HAB\":112200000}");
  // The labourer reaches the brickwork through the mortar it nests: mortar
  // labour 170,000 × 0.25 = 42,500, + 368,000 + 0.9 × 170,000 = 563,500 per
  // thousand; 18.6 × 563,500 = 10,481,100, + 595,200. The material and the
  // sundries stay.
  EXPECT_EQ(Line(run.out, "010301"),
            "{\"CODE\":\"010301\",\"NAME\":\"조적공사\",\"SU\":1,\"CST\":2168025,\"LABOR\":11076300,"
            "\"EXPEN\":0,\"HAB\":13244325}");
  // 01: 0101 unchanged (21,676,500 / 19,975,000 / 350,000); 0102: 010201 as
  // above, 010202 as above, 010203 concrete labour 25,850 + 0.06 × 170,000 =
  // 36,050 × 1,420 = 51,191,000 + curing 2,080,000 → 14,703,000 /
  // 281,251,400 / 13,805,240; 0103: plaster labour 3,400 + 24,000 + 5,100 =
  // 32,500, tool wear 3 % of 29,100 = 873, × 1,240 = 40,300,000 and
  // 1,082,520 → 7,725,105 / 60,602,300 / 1,082,520.
  EXPECT_EQ(Line(run.out, "01"),
            "{\"CODE\":\"01\",\"NAME\":\"건축공사\",\"SU\":1,\"CST\":44104605,\"LABOR\":361828700,"
            "\"EXPEN\":15237760,\"HAB\":421171065}");
  // The excavation keeps its sentence's prices (no labourer in it).
  EXPECT_EQ(Line(run.out, "020101"),
            "{\"CODE\":\"020101\",\"NAME\":\"터파기\",\"SU\":1,\"CST\":16744750,\"LABOR\":17372850,"
            "\"EXPEN\":3990000,\"HAB\":38107600}");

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
