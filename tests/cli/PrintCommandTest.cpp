// Tests of `tavrel-cli print` end to end: the sample project's cover printed
// to a PDF with the shipped form, read back with pdftotext and pdffonts;
// and every refusal leaving no file and the project as it was.
#include "cli/PrintCommand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "cli/CapturedOutput.h"
#include "cli/ProgramDirectoryTest.h"
#include "support/TempDir.h"

namespace tavrel::cli {
namespace {

namespace fs = std::filesystem;

// Output runs a shell command through popen and returns its standard output, read in 4096-byte
// chunks until fread returns 0. If the pipe cannot be opened the result is empty.
std::string Output(const std::string& command) {
  std::string output;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return output;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  pclose(pipe);
  return output;
}

// The PDF's text with runs of blanks made one.
std::string TextOf(const fs::path& pdf) {
  // With -layout the spaced headings keep their blanks. Folding each run into one blank lets
  // expected text such as "공 사 명 : …" match whatever the spacing on the form.
  std::string text = Output("pdftotext -layout " + pdf.string() + " -");
  std::string folded;
  for (char c : text) {
    if (!(c == ' ' && !folded.empty() && folded.back() == ' ')) folded.push_back(c);
  }
  return folded;
}

class PrintCommand : public ProgramDirectoryTest {
 protected:
  void SetUp() override {
    ProgramDirectoryTest::SetUp();
    // Every test gets a fresh copy of the sample archive. Only the forms whose names begin with
    // ETRGA are copied; an rfind at position 0 is a prefix test.
    fs::copy_file(TAVREL_SAMPLE_ARCHIVE, project_);
    fs::path forms = fs::path(TAVREL_STAGE_DIR) / "_MASTER" / "_RPTFORM";
    for (const auto& entry : fs::directory_iterator(forms)) {
      if (entry.path().filename().string().rfind("ETRGA", 0) == 0) {
        fs::copy_file(entry.path(), program_ / "_MASTER" / "_RPTFORM" / entry.path().filename());
      }
    }
  }

  CapturedOutput Print(std::vector<std::string> more) {
    // Each call prints the cover of the copied project to pdf_, with the test's options added
    // after the fixed arguments.
    std::vector<std::string> args = {project_.string(), "cover", "--pdf", pdf_.string()};
    args.insert(args.end(), more.begin(), more.end());
    return Capture([&](std::FILE* out, std::FILE* err) {
      // With no forced answer, any question the program asks takes its default.
      CliInteraction interaction(err, std::nullopt);
      return RunPrintCommand(args, interaction, out, err);
    });
  }

  testing::TempDir files_;
  fs::path project_ = files_ / "sample.Tav";
  fs::path pdf_ = files_ / "cover.pdf";
};

TEST_F(PrintCommand, PrintsTheCoverWithEmbeddedKoreanFonts) {
  // The archive is read first, so the last check can show that printing left the project
  // unchanged.
  std::string before = testing::ReadFile(project_);
  CapturedOutput run = Print({"--mngno", "2024-000123", "--name", "○○초등학교 외벽 보수공사", "--company",
                              "○○건설 주식회사", "--owner", "홍 길 동"});
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out, "{\"report\":\"cover\",\"pdf\":\"" + pdf_.string() + "\",\"pages\":1}\n");
  std::string text = TextOf(pdf_);
  // The bid amount is expected twice: spelled out in Korean words and in figures, 508,574,835 won.
  for (const char* expected : {"산 출 내 역 서", "관 리 번 호 : 2024-000123", "공 사 명 : ○○초등학교 외벽 보수공사",
                               "입 찰 금 액 : 일금 오억팔백오십칠만사천팔백삼십오원정", "(￦508,574,835)",
                               "회 사 명 : ○○건설 주식회사", "대 표 자 : 홍 길 동", "(인)"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected << " not in\n" << text;
  }
  std::string fonts = Output("pdffonts " + pdf_.string());
  std::istringstream rows(fonts);
  int embedded = 0;
  for (std::string row; std::getline(rows, row);) {
    // Only the font rows starting with Nanum are counted. Each one must use the Identity-H
    // encoding and be embedded.
    if (row.rfind("Nanum", 0) != 0) continue;
    EXPECT_NE(row.find("Identity-H       yes"), std::string::npos) << row;
    ++embedded;
  }
  EXPECT_EQ(embedded, 2) << fonts;  // 바탕 for the title, 굴림체 for the rest
  EXPECT_EQ(testing::ReadFile(project_), before);
}

TEST_F(PrintCommand, ATypedSumIsPrintedAndSpelled) {
  // --sum takes the place of the project's amount. Here 1,234,000 must appear in figures and
  // spelled out, and --title replaces the heading.
  CapturedOutput run = Print({"--sum", "1,234,000", "--title", "내 역 서"});
  ASSERT_EQ(run.code, 0) << run.err;
  std::string text = TextOf(pdf_);
  EXPECT_NE(text.find("일금 일백이십삼만사천원정"), std::string::npos) << text;
  EXPECT_NE(text.find("(￦1,234,000)"), std::string::npos) << text;
  // All blanks are removed because a title may be printed letter-spaced. The default title must
  // then be absent.
  text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
  EXPECT_NE(text.find("내역서"), std::string::npos) << text;
  EXPECT_EQ(text.find("산출내역서"), std::string::npos) << text;
}

TEST_F(PrintCommand, RefusalsWriteNothing) {
  // pdf_ already exists, so each refusal must leave an earlier file intact, not merely avoid
  // creating one.
  testing::WriteFile(pdf_, "the old file");
  struct Case {
    std::vector<std::string> options;
    int code;
    const char* message;
  } const cases[] = {
      {{"--sum", "일억"}, 1, "입찰금액을 숫자로 읽을 수 없습니다."},
      {{"--sum", "10,000,000,000,000"}, 1, "입찰금액 10,000,000,000,000원은 한글 금액으로 쓸 수 없습니다."},
      {{"--pages", "2-3"}, 1, "no page lies within 2-3"},
      {{"--form", "7"}, 1, "the cover has no form 7"},
      {{"--pages", "3-2"}, 2, "--pages wants A-B"},
      {{"--pages", "0-2"}, 2, "--pages wants A-B"},
      {{"--colour", "red"}, 2, "unknown option --colour"},
  };
  for (const Case& c : cases) {
    CapturedOutput run = Print(c.options);
    EXPECT_EQ(run.code, c.code) << c.options[0];
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(testing::ReadFile(pdf_), "the old file");
  }
  CapturedOutput unknown = Capture([&](std::FILE* out, std::FILE* err) {
    CliInteraction interaction(err, std::nullopt);
    return RunPrintCommand({project_.string(), "bill", "--pdf", pdf_.string()}, interaction, out, err);
  });
  // An unknown report name is a usage error, and the message lists the reports there are.
  EXPECT_EQ(unknown.code, 2);
  EXPECT_NE(unknown.err.find("no report 'bill' (reports: cover)"), std::string::npos);
}

TEST_F(PrintCommand, MissingFormTablesAreNamed) {
  // ETRGA_F0 is removed first. Then it is restored and ETRGA_S1 is removed, so each missing form
  // table is shown to fail with its own message and no PDF.
  fs::remove(program_ / "_MASTER" / "_RPTFORM" / "ETRGA_F0.DBF");
  CapturedOutput run = Print({});
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find("프린트 Field SetUp File이 존재하지 않습니다."), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(pdf_));
  fs::remove(program_ / "_MASTER" / "_RPTFORM" / "ETRGA_S1.DBF");
  fs::copy_file(fs::path(TAVREL_STAGE_DIR) / "_MASTER" / "_RPTFORM" / "ETRGA_F0.DBF",
                program_ / "_MASTER" / "_RPTFORM" / "ETRGA_F0.DBF");
  run = Print({});
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find("그려진 프린트폼이 없습니다."), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(pdf_));
}

}  // namespace
}  // namespace tavrel::cli
