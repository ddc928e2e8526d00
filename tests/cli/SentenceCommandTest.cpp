// Tests of `tavrel-cli sentence`: a sentence file in, its prices or error
// lines out as JSON.
#include "cli/SentenceCommand.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "cli/CapturedOutput.h"
#include "cli/ProgramDirectoryTest.h"
#include "data/MasterTemplates.h"
#include "support/TempDir.h"

namespace tavrel::cli {
namespace {

namespace fs = std::filesystem;

// Fixture whose own temp directory holds the sentence file. The program directory comes from
// ProgramDirectoryTest, whose program_ is checked after a project run.
class SentenceCommand : public ProgramDirectoryTest {
 protected:

  // Writes the sentence in binary mode so CRLF endings reach the command untouched. The file path
  // goes first, then any extra arguments. Every call overwrites the same sentence.txt and returns
  // the captured stdout, stderr and exit code.
  CapturedOutput Run(const std::string& utf8_sentence, std::vector<std::string> extra = {}) {
    fs::path file = files_ / "sentence.txt";
    std::ofstream(file, std::ios::binary) << utf8_sentence;
    std::vector<std::string> args{file.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return Capture([&](std::FILE* out, std::FILE* err) {
      CliInteraction interaction(err, std::nullopt);
      return RunSentenceCommand(args, interaction, out, err);
    });
  }

  testing::TempDir files_;
};

TEST_F(SentenceCommand, PrintsPricesOrTheErrorLines) {
  // With A=2, A*3 is 6, and the =?TMA line puts that 6 into material. Labour and expense stay 0,
  // the error list is empty and the exit code is 0.
  CapturedOutput ok = Run("A=2 '계수'\r\nA*3=?TMA\r\n>\r\n");
  EXPECT_EQ(ok.code, 0) << ok.err;
  EXPECT_EQ(ok.out, "{\"ok\":true,\"material\":6,\"labour\":0,\"expense\":0,\"errors\":[]}\n");

  CapturedOutput failed = Run("A=1\n(A)=?TLA\n");
  EXPECT_EQ(failed.code, 1);
  EXPECT_EQ(failed.out,
            "{\"ok\":false,\"material\":0,\"labour\":0,\"expense\":0,"
            "\"errors\":[\"[2 Line] : (A) 문법입력착오.[750]\"]}\n");

  // A tilde code reference has no project to be looked up in, so the run fails with code 1.
  CapturedOutput unpriced = Run("~A2020001.M~=?TMA");
  EXPECT_EQ(unpriced.code, 1) << "without a project no code is found";
}

TEST_F(SentenceCommand, PricesCodeReferencesFromTheProject) {
  // Worked value: Q is 0.7 × 1.1 × 0.85 × 3600 / 22 = 107.1, and both priced lines divide by it.
  CapturedOutput run = Run(
      "[A2020001] ;경유\n"
      "Q = 0.7 * 1.1 * 0.85 * 3600 / 22\n"
      "MA * 14 / Q =?TMA\n"
      "~A3010002.L~ / 8 / Q =?TLA\n"
      ">\n",
      {"--project", TAVREL_SAMPLE_ARCHIVE});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out, "{\"ok\":true,\"material\":215,\"labour\":309,\"expense\":0,\"errors\":[]}\n");
  // The project's working files are gone after the run, so _USER is empty again.
  EXPECT_TRUE(fs::is_empty(program_ / "_USER")) << "the project's working files are gone";
}

// Missing arguments are a usage error with code 2. A sentence path that cannot be read gives code
// 1, the same code as a sentence that fails.
TEST_F(SentenceCommand, RefusesBadUsage) {
  CapturedOutput run = Capture([](std::FILE* out, std::FILE* err) {
    CliInteraction interaction(err, std::nullopt);
    return RunSentenceCommand({}, interaction, out, err);
  });
  EXPECT_EQ(run.code, 2);
  CapturedOutput missing = Capture([](std::FILE* out, std::FILE* err) {
    CliInteraction interaction(err, std::nullopt);
    return RunSentenceCommand({"/nonexistent/sentence.txt"}, interaction, out, err);
  });
  EXPECT_EQ(missing.code, 1);
}

}  // namespace
}  // namespace tavrel::cli
