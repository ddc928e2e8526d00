// End-to-end tests of the bid reports: the sample project printed with the
// shipped forms through `tavrel-cli print`, the PDF read back with
// pdftotext, and every total on it checked against the amounts `recalc`
// and `dump` give for the same project.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "cli/CapturedOutput.h"
#include "cli/OpenedProject.h"
#include "cli/PrintCommand.h"
#include "cli/ProgramDirectoryTest.h"
#include "cli/ProjectCommands.h"
#include "cli/RecalcCommands.h"
#include "data/WorkingSetPreparation.h"
#include "support/CommandOutput.h"
#include "support/TempDir.h"

namespace tavrel::cli {
namespace {

namespace fs = std::filesystem;

// Material, labour, expense and their sum.
using Amounts = std::vector<long long>;

std::string Output(const std::string& command) { return testing::CommandOutput(command); }

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The figures of a line of text, in order ("1,234" is 1234).
Amounts Figures(const std::string& line) {
  static const std::regex kFigure("-?[0-9][0-9,]*");
  Amounts figures;
  for (auto it = std::sregex_iterator(line.begin(), line.end(), kFigure); it != std::sregex_iterator(); ++it) {
    std::string digits = it->str();
    digits.erase(std::remove(digits.begin(), digits.end(), ','), digits.end());
    figures.push_back(std::stoll(digits));
  }
  return figures;
}

// A number of a JSON object line ("CST":123).
long long JsonNumber(const std::string& line, const std::string& key) {
  size_t at = line.find("\"" + key + "\":");
  return at == std::string::npos ? -1 : std::stoll(line.substr(at + key.size() + 3));
}

std::string JsonText(const std::string& line, const std::string& key) {
  size_t at = line.find("\"" + key + "\":\"");
  if (at == std::string::npos) return {};
  size_t start = at + key.size() + 4;
  return line.substr(start, line.find('"', start) - start);
}

class PrintReports : public ProgramDirectoryTest {
 protected:
  void SetUp() override {
    ProgramDirectoryTest::SetUp();
    fs::copy_file(TAVREL_SAMPLE_ARCHIVE, project_);
    for (const auto& entry : fs::directory_iterator(fs::path(TAVREL_STAGE_DIR) / "_MASTER" / "_RPTFORM")) {
      fs::copy_file(entry.path(), program_ / "_MASTER" / "_RPTFORM" / entry.path().filename());
    }
  }

  // The report's PDF as text, or the command's error.
  std::string Print(const std::string& report, std::vector<std::string> options = {}) {
    std::vector<std::string> args = {project_.string(), report, "--pdf", pdf_.string()};
    args.insert(args.end(), options.begin(), options.end());
    CapturedOutput run = Capture([&](std::FILE* out, std::FILE* err) {
      CliInteraction interaction(err, std::nullopt);
      return RunPrintCommand(args, interaction, out, err);
    });
    if (run.code != 0) return "failed: " + run.err;
    return Output("pdftotext -layout " + pdf_.string() + " -");
  }

  // The output lines of another tavrel-cli command.
  std::vector<std::string> Run(int (*command)(const std::vector<std::string>&, CliInteraction&, std::FILE*, std::FILE*),
                               std::vector<std::string> args) {
    CapturedOutput run = Capture([&](std::FILE* out, std::FILE* err) {
      CliInteraction interaction(err, std::nullopt);
      return command(args, interaction, out, err);
    });
    EXPECT_EQ(run.code, 0) << run.err;
    return Lines(run.out);
  }

  // Every category's amounts in code order, from `recalc`.
  std::vector<std::pair<std::string, Amounts>> Categories() {
    std::vector<std::pair<std::string, Amounts>> categories;
    for (const std::string& line : Run(RunRecalcCommand, {project_.string()})) {
      categories.emplace_back(JsonText(line, "CODE"), Amounts{JsonNumber(line, "CST"), JsonNumber(line, "LABOR"),
                                                              JsonNumber(line, "EXPEN"), JsonNumber(line, "HAB")});
    }
    return categories;
  }

  // The figures of every line holding a total ("[ 합    계 ]").
  static std::vector<Amounts> Totals(const std::string& text) {
    static const std::regex kTotal("\\[ 합 +계 \\]");
    std::vector<Amounts> totals;
    for (const std::string& line : Lines(text)) {
      if (std::regex_search(line, kTotal)) totals.push_back(Figures(line));
    }
    return totals;
  }

  // The report written as a spreadsheet, read back by openpyxl: a first
  // line with the sheet's name, frozen cell, orientation, paper and number
  // of formulas, then a line per row, its cells tab-separated ("n:" a
  // number and its format, "s:" a text, empty a blank).
  std::vector<std::string> Spreadsheet(const std::string& report, std::vector<std::string> options = {}) {
    std::vector<std::string> args = {project_.string(), report, "--xlsx", xlsx_.string()};
    args.insert(args.end(), options.begin(), options.end());
    CapturedOutput run = Capture([&](std::FILE* out, std::FILE* err) {
      CliInteraction interaction(err, std::nullopt);
      return RunPrintCommand(args, interaction, out, err);
    });
    EXPECT_EQ(run.code, 0) << run.err;
    fs::path script = files_ / "read.py";
    std::FILE* file = std::fopen(script.c_str(), "w");
    std::fputs(
        "import sys, openpyxl\n"
        "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
        "formulas = sum(1 for row in ws.iter_rows() for c in row if c.data_type == 'f')\n"
        "print('\\t'.join([ws.title, str(ws.freeze_panes), ws.page_setup.orientation,\n"
        "                 str(ws.page_setup.paperSize), str(formulas)]))\n"
        "for row in ws.iter_rows():\n"
        "    cells = []\n"
        "    for c in row:\n"
        "        if isinstance(c.value, (int, float)): cells.append('n:%r %s' % (c.value, c.number_format))\n"
        "        elif c.value is None: cells.append('')\n"
        "        else: cells.append('s:' + str(c.value))\n"
        "    print('\\t'.join(cells))\n",
        file);
    std::fclose(file);
    // Debian's interpreter, where python3-openpyxl is installed.
    return Lines(Output("/usr/bin/python3 " + script.string() + " " + xlsx_.string()));
  }

  // The numbers of every total row of a sheet read back, and their formats.
  static std::vector<Amounts> SheetTotals(const std::vector<std::string>& rows, std::set<std::string>& formats) {
    std::vector<Amounts> totals;
    for (const std::string& row : rows) {
      if (row.rfind("s:[ 합", 0) != 0) continue;
      Amounts amounts;
      std::istringstream cells(row);
      for (std::string cell; std::getline(cells, cell, '\t');) {
        if (cell.rfind("n:", 0) != 0) continue;
        size_t space = cell.find(' ');
        amounts.push_back(std::llround(std::stod(cell.substr(2, space - 2))));
        formats.insert(cell.substr(space + 1));
      }
      totals.push_back(amounts);
    }
    return totals;
  }

  testing::TempDir files_;
  fs::path project_ = files_ / "sample.Tav";
  fs::path pdf_ = files_ / "report.pdf";
  fs::path xlsx_ = files_ / "report.xlsx";
};

Amounts Sum(const std::vector<std::pair<std::string, Amounts>>& categories, size_t level) {
  Amounts sum(4, 0);
  for (const auto& [code, amounts] : categories) {
    if (code.size() != level) continue;
    for (size_t k = 0; k < 4; ++k) sum[k] += amounts[k];
  }
  return sum;
}

// The bill closes the top-level sheet with the bid total, every parent's
// sheet with the parent's amounts and every category's block with its own:
// each total is the project's amount to the won.
TEST_F(PrintReports, TheBillsTotalsAreTheProjectsAmounts) {
  std::vector<std::pair<std::string, Amounts>> categories = Categories();
  ASSERT_EQ(categories.size(), 18u);
  std::vector<Amounts> expected = {Sum(categories, 2)};
  for (const auto& [code, amounts] : categories) expected.push_back(amounts);
  std::string text = Print("bill", {"--page-per-category"});
  EXPECT_EQ(Totals(text), expected) << text;
  EXPECT_EQ(expected[0][3], 508574835);  // the cover's bid total
  EXPECT_NE(text.find("- 19 -"), std::string::npos);
  // Continuous, without sheets: the blocks of the categories with items
  // (those without sub-categories) alone.
  std::vector<Amounts> blocks;
  for (size_t i = 0; i < categories.size(); ++i) {
    bool parent = i + 1 < categories.size() && categories[i + 1].first.rfind(categories[i].first, 0) == 0;
    if (!parent) blocks.push_back(categories[i].second);
  }
  EXPECT_EQ(Totals(Print("bill", {"--no-summary-sheets"})), blocks);
}

TEST_F(PrintReports, TheCategorySummaryAddsTheTopLevel) {
  std::vector<std::pair<std::string, Amounts>> categories = Categories();
  std::string text = Print("category-summary");
  EXPECT_EQ(Totals(text), std::vector<Amounts>{Sum(categories, 2)}) << text;
  // Each top-level category's row, and the agency's materials as a division.
  std::map<std::string, Amounts> rows;
  for (const std::string& line : Lines(text)) {
    for (const char* name : {"건축공사", "토목공사", "관급자재"}) {
      if (line.find(name) != std::string::npos) rows[name] = Figures(line.substr(line.find(name)));
    }
  }
  EXPECT_EQ(rows["건축공사"], (Amounts{1, 43479805, 357088250, 15211680, 415779735}));
  EXPECT_EQ(rows["토목공사"], (Amounts{1, 37585750, 25388350, 29821000, 92795100}));
  EXPECT_EQ(rows["관급자재"], (Amounts{1, 322817500, 322817500}));
}

TEST_F(PrintReports, TheAnalysisReportsCarryTheAnalysesPrices) {
  std::vector<std::pair<std::string, Amounts>> analyses;
  for (const std::string& line : Run(RunDumpCommand, {project_.string(), "ECOD30", "--order", "CODE"})) {
    long long cst = JsonNumber(line, "CST1"), labor = JsonNumber(line, "LABOR1"), expen = JsonNumber(line, "EXPEN1");
    analyses.emplace_back(JsonText(line, "CODE"), Amounts{cst, labor, expen, cst + labor + expen});
  }
  ASSERT_EQ(analyses.size(), 6u);
  // The list: a row per analysis, its prices (a zero price is left blank).
  std::string list = Print("analysis-list");
  std::vector<std::string> lines = Lines(list);
  for (const auto& [code, amounts] : analyses) {
    auto found = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(code) != std::string::npos; });
    ASSERT_NE(found, lines.end()) << code;
    Amounts shown = Figures(found->substr(found->find(code) + code.size()));
    Amounts nonzero;
    for (long long amount : amounts) {
      if (amount != 0) nonzero.push_back(amount);
    }
    ASSERT_GE(shown.size(), nonzero.size()) << *found;
    EXPECT_EQ(Amounts(shown.end() - static_cast<long>(nonzero.size()), shown.end()), nonzero) << *found;
  }
  // The analyses in full, two of them marked: each closes with its prices.
  std::string detail = Print("analysis-detail", {"--analyses", "5691004,5691001"});
  EXPECT_EQ(Totals(detail), (std::vector<Amounts>{analyses[0].second, analyses[3].second})) << detail;
}

// The summary's amounts as the estimator keeps them: the direct costs of
// the top level from the recalculation, a blank row, the total.
TEST_F(PrintReports, TheOverallSummaryPrintsItsRowsAsKept) {
  Amounts direct = Sum(Categories(), 2);
  std::vector<double> amounts = {static_cast<double>(direct[0]), static_cast<double>(direct[1]),
                                 static_cast<double>(direct[2]), 0, 0, static_cast<double>(direct[3])};
  {
    CliInteraction interaction(stderr, std::nullopt);
    OpenedProject project(program_.path(), interaction);
    ASSERT_TRUE(project.Open(project_, stderr));
    ASSERT_TRUE(data::PrepareTable(project.module(), "ECODW0.DBF", "T", "Y"));
    xbase::Table& summary = project.module().Main("ECODW0");
    ASSERT_TRUE(summary.First().ok());
    for (double amount : amounts) {
      ASSERT_TRUE(summary.Edit().ok());
      ASSERT_TRUE(summary.SetFloat("SANKUM", amount).ok());
      ASSERT_TRUE(summary.Post().ok());
      (void)summary.Next();
    }
    ASSERT_TRUE(project.SaveBack(stderr));
  }
  std::string text = Print("overall-summary");
  std::string folded;
  for (char c : text) {
    if (!(c == ' ' && !folded.empty() && folded.back() == ' ')) folded.push_back(c);
  }
  for (const char* expected : {"총 괄 집 계 표", "[ 행복시 복합민원센터 신축공사 ]", "A1 재료비 81,065,555 원",
                               "A2 노무비 382,476,600 원", "A3 경비 45,032,680 원", "A4 일반관리비\n",
                               "A6 총원가 508,574,835 원", "- 1 -"}) {
    EXPECT_NE(folded.find(expected), std::string::npos) << expected << " not in\n" << folded;
  }
}

// The spreadsheet holds the rows of the printed report: its totals are the
// project's amounts, as numbers in the report's formats, never formulas;
// the headings stay frozen above them and the page is A4 landscape.
TEST_F(PrintReports, TheSpreadsheetsHoldTheReportsAmountsAsNumbers) {
  std::vector<std::pair<std::string, Amounts>> categories = Categories();
  std::vector<Amounts> expected = {Sum(categories, 2)};
  for (const auto& [code, amounts] : categories) expected.push_back(amounts);
  std::vector<std::string> bill = Spreadsheet("bill", {"--page-per-category"});
  ASSERT_FALSE(bill.empty());
  EXPECT_EQ(bill[0], "공종별 내역서\tA5\tlandscape\t9\t0");
  std::set<std::string> formats;
  EXPECT_EQ(SheetTotals(bill, formats), expected);
  EXPECT_EQ(formats, std::set<std::string>{"#,##0"});
  // The headings at the top, and again only where the bill's blocks follow
  // a summary sheet or a sheet follows a block, never at a page break.
  EXPECT_EQ(bill[1].substr(0, 10), "s:공  종");
  std::vector<std::string> headings;
  for (const std::string& row : bill) {
    if (row.rfind("s:품      명", 0) == 0 || row.rfind("s:공      종      명", 0) == 0) headings.push_back(row);
  }
  ASSERT_GE(headings.size(), 2u);
  for (size_t i = 1; i < headings.size(); ++i) EXPECT_NE(headings[i], headings[i - 1]);

  std::vector<std::string> summary = Spreadsheet("category-summary");
  formats.clear();
  EXPECT_EQ(SheetTotals(summary, formats), std::vector<Amounts>{Sum(categories, 2)});

  // The analyses: their totals, and their components' amounts with the one
  // decimal the form prints them with.
  std::vector<std::string> analyses = Spreadsheet("analysis-detail", {"--analyses", "5691001"});
  formats.clear();
  std::vector<Amounts> totals = SheetTotals(analyses, formats);
  ASSERT_EQ(totals.size(), 1u);
  EXPECT_EQ(totals[0], (Amounts{3380, 36810, 1104, 41294}));
  auto tools = std::find_if(analyses.begin(), analyses.end(), [](const std::string& row) { return row.rfind("s:공구손료", 0) == 0; });
  ASSERT_NE(tools, analyses.end());
  EXPECT_NE(tools->find("n:1104.3 #,##0.0"), std::string::npos) << *tools;
}

// What cannot be printed says why and leaves neither file behind.
TEST_F(PrintReports, RefusalsWriteNoFile) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  } const cases[] = {
      {{"bill", "--categories", " , "}, "선택된 공종이 없습니다."},
      {{"category-summary", "--categories", ","}, "선택된 공종 리스트가 없습니다."},
      {{"bill", "--xlsx", (files_ / "no such folder" / "bill.xlsx").string()}, "bill.xlsx"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {project_.string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    if (c.args.size() == 3 && c.args[1] != "--xlsx") args.insert(args.end(), {"--xlsx", xlsx_.string()});
    args.insert(args.end(), {"--pdf", pdf_.string()});
    CapturedOutput run = Capture([&](std::FILE* out, std::FILE* err) {
      CliInteraction interaction(err, std::nullopt);
      return RunPrintCommand(args, interaction, out, err);
    });
    EXPECT_EQ(run.code, 1) << c.message;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(xlsx_)) << c.message;
    EXPECT_FALSE(fs::exists(pdf_)) << c.message;
  }
}

}  // namespace
}  // namespace tavrel::cli
