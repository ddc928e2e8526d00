// Tests of the text export on a real working set: the staging of percentage
// rows into groups and "A" codes, the columns of every file (read back by the
// readers' column rules), progress, and every way the export can fail.
#include "textio/TextExport.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "../calc/WorkingSetFixture.h"
#include "data/Interaction.h"
#include "data/TextRules.h"
#include "support/FaultyFileSystem.h"
#include "support/TempDir.h"
#include "textio/ProcurementCodes.h"
#include "textio/TextColumns.h"
#include "textio/TextFileWriter.h"
#include "textio/TextImport.h"
#include "xbase/Blanks.h"
#include "xbase/Cp949.h"

namespace tavrel::textio {
namespace {

using calc::Fields;
using data::Cp949Text;

// A MAINPART.TXT or UNITPART.TXT line as the reader takes it apart.
struct RowColumns {
  // `code` is the category code in MAINPART.TXT and the analysis code in UNITPART.TXT; `code1` is
  // the row's own code.
  std::string code, code1, name, stad, unit, quan, remark, soksung;
  double cst = 0, labor = 0, expen = 0;
  // These are empty when the column does not parse, as ReadOption and ReadRate return.
  std::optional<double> sonjuk, sonsave, rate;
  bool supplied = false;
};

// `first` is where CODE1 starts: 13 in MAINPART.TXT, 12 in UNITPART.TXT.
RowColumns ReadRow(std::string_view line, int first) {
  RowColumns row;
  // Later columns are counted from the start of CODE1. NAME at at + 12 is position 24 in
  // UNITPART.TXT (at = 11) and 25 in MAINPART.TXT (at = 12).
  int at = first - 1;  // the shift of every later column against UNITPART.TXT
  // MAINPART.TXT holds a 12-digit zero-filled category column to restore; UNITPART.TXT holds an
  // 11-character analysis code to trim.
  row.code = first == 13 ? RestoreCategoryCode(Column(line, 1, 12))
                         : std::string(xbase::TrimTrailingBlanks(Column(line, 1, 11)));
  row.code1 = xbase::TrimTrailingBlanks(Column(line, at + 1, 11));
  row.name = xbase::TrimTrailingBlanks(Column(line, at + 12, 30));
  row.stad = xbase::TrimTrailingBlanks(Column(line, at + 42, 30));
  row.unit = xbase::TrimTrailingBlanks(Column(line, at + 72, 6));
  // The quantity is kept as text with blanks removed, so a non-number such as "1식" comes back
  // whole.
  row.quan = data::RemoveBlanks(Column(line, at + 78, 10));
  row.cst = ReadAmount(Column(line, at + 88, 12));
  row.labor = ReadAmount(Column(line, at + 100, 12));
  row.expen = ReadAmount(Column(line, at + 112, 12));
  row.remark = xbase::TrimTrailingBlanks(Column(line, at + 124, 12));
  row.soksung = Column(line, at + 136, 2);
  row.sonjuk = ReadOption(Column(line, at + 138, 1));
  row.sonsave = ReadOption(Column(line, at + 139, 1));
  row.rate = ReadRate(Column(line, at + 140, 6));
  // The last column is at at + 146: position 158 in MAINPART.TXT and 157 in UNITPART.TXT, the line
  // lengths Items and Components check.
  row.supplied = Column(line, at + 146, 1) == "1";
  return row;
}

class TextExportTest : public calc::WorkingSetFixture {
 protected:
  void SetUp() override {
    WorkingSetFixture::SetUp();
    // Nothing is added to a working set whose setup already failed.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(data::PrepareTable(module_, "GCOD11.DBF", "F", "Y"));
    // This project row supplies the code, name and procurement kind that MAIN.TXT is expected to
    // carry.
    Add("GCOD11", {{"CODE", "P1"}, {"NAME", "시험 공사"}, {"JODALGUB", "토목"}});
  }

  // This writes into the real temporary directory. The failure test calls the overload that takes
  // a file system.
  bool Export() { return ExportTextProject(module_, out_.path(), progress_); }

  // The file's lines without their CR LF; every line must end with one.
  std::vector<std::string> Lines(const std::string& file) {
    // A missing file reads as empty and gives no lines. A trailing piece without CR LF is reported
    // and dropped.
    std::string bytes = testing::ReadFile(out_ / file);
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < bytes.size()) {
      size_t end = bytes.find("\r\n", start);
      EXPECT_NE(end, std::string::npos) << file << " ends without CR LF";
      if (end == std::string::npos) break;
      lines.push_back(bytes.substr(start, end - start));
      start = end + 2;
    }
    return lines;
  }

  std::vector<RowColumns> Items() {
    std::vector<RowColumns> rows;
    for (const std::string& line : Lines("MAINPART.TXT")) {
      // One byte longer than a UNITPART.TXT line, because the leading code column is 12 wide here
      // against 11 there.
      EXPECT_EQ(line.size(), 158u) << line;
      rows.push_back(ReadRow(line, 13));
    }
    return rows;
  }
  std::vector<RowColumns> Components() {
    std::vector<RowColumns> rows;
    for (const std::string& line : Lines("UNITPART.TXT")) {
      EXPECT_EQ(line.size(), 157u) << line;
      rows.push_back(ReadRow(line, 12));
    }
    return rows;
  }
  // The written row whose NAME is `name`.
  RowColumns ItemNamed(const std::string& name) {
    // The whole file is read again on each call. With no match, a failure is recorded and an empty
    // row is returned so the test can go on.
    for (const RowColumns& row : Items()) {
      if (row.name == name) return row;
    }
    ADD_FAILURE() << "MAINPART.TXT has no " << name;
    return {};
  }

  // An item whose NAME is its code, so a changed code can still be found.
  void Marked(const std::string& category, int seq, const std::string& code, Fields more = {}) {
    // The name is set to the code so ItemNamed finds the row even when the export writes an "A"
    // code in place of CODE1. Items get the quantity "1".
    more.insert(more.begin(), {"NAME", code});
    Item(category, seq, code, "1", more);
  }
  void Analysis(const std::string& code, Fields more = {}) {
    more.insert(more.begin(), {"CODE", code});
    Add("ECOD30", more);
  }
  void Component(const std::string& analysis, int seq, const std::string& code, Fields more = {}) {
    // The component's name is its own code, as Marked does for items.
    Fields fields = {
        {"CODE", analysis}, {"SEQ", std::to_string(seq)}, {"CODE1", code}, {"NAME", code}};
    fields.insert(fields.end(), more.begin(), more.end());
    Add("ECOD40", fields);
  }

  // The rows of a pattern table: code, pattern, group number.
  std::vector<std::tuple<std::string, std::string, int>> Patterns(const std::string& table) {
    xbase::Table t;
    (void)t.SetOrder("CODE");
    EXPECT_TRUE(t.Open(module_.project().work_dir / (table + ".DBF")).ok());
    std::vector<std::tuple<std::string, std::string, int>> rows;
    for (Status s = t.First(); s.ok() && !t.Eof() && t.RecNo() != 0; s = t.Next()) {
      rows.emplace_back(t.GetText("CODE"), t.GetText("JUKCODE"),
                        static_cast<int>(t.GetInteger("NO")));
    }
    return rows;
  }

  // Every row of a working table in record order: field → text, the JUK
  // marks as one pattern of "0" and "1". The files write every price, so an
  // empty price is taken as the 0 it comes back as.
  static std::vector<std::map<std::string, std::string>> Rows(
      const std::filesystem::path& work, const std::string& table,
      const std::vector<std::string>& fields) {
    // No order is set, so rows come in record order and the before and after sets line up row by
    // row.
    xbase::Table t;
    EXPECT_TRUE(t.Open(work / (table + ".DBF")).ok()) << table;
    std::vector<std::map<std::string, std::string>> rows;
    for (Status s = t.First(); s.ok() && !t.Eof() && t.RecNo() != 0; s = t.Next()) {
      std::map<std::string, std::string> row;
      for (const std::string& field : fields) row[field] = t.GetText(field);
      for (const char* price : {"CST", "LABOR", "EXPEN", "CST1", "LABOR1", "EXPEN1"}) {
        if (row.count(price) && row[price].empty()) row[price] = "0";
      }
      if (t.FindField("JUK1") >= 0) {
        // For example, JUK1 and JUK2 set gives "11000000". Only whether each mark is set is
        // compared, not the digit stored.
        for (int n = 1; n <= 8; ++n)
          row["JUK"] += t.GetText("JUK" + std::to_string(n)).empty() ? "0" : "1";
      }
      rows.push_back(row);
    }
    return rows;
  }

  std::vector<std::string> Messages() { return interaction_.Texts(); }

  testing::TempDir out_;
  calc::RecordingProgress progress_;
};

using PatternRows = std::vector<std::tuple<std::string, std::string, int>>;

// --- Groups and "A" codes ---------------------------------------------------------

TEST_F(TextExportTest, GivesEachMarkPatternAGroupAndEachPercentageRowItsGroups) {
  Category("01");
  Category("02");
  // Pattern 10000000 (R1 to R3) becomes group 1 and 11000000 (R4, R5) group 2, as the EMST13 rows
  // expect. SOKSUNG carries the group as two digits and is blank on percentage rows.
  for (int seq = 1; seq <= 3; ++seq) Marked("01", seq, "R" + std::to_string(seq), {{"JUK1", "1"}});
  for (int seq = 4; seq <= 5; ++seq) {
    Marked("01", seq, "R" + std::to_string(seq), {{"JUK1", "1"}, {"JUK2", "1"}});
  }
  // As the expected codes show, PPS00000001 takes the groups of rows marked JUK1 (01 and 02), and
  // PPS00000002 those marked JUK2 (02 here, and 01 in category 02, where S1 is group 1). "A" is
  // followed by two digits per group, filled with zeros to eleven characters.
  Marked("01", 6, "PPS00000001", {{"JUKYULL", "3"}});
  Marked("01", 7, "PPS00000002", {{"JUKYULL", "5"}});
  // Another category numbers its groups from 1 again.
  Marked("02", 1, "S1", {{"JUK2", "1"}});
  Marked("02", 2, "PPS00000002", {{"JUKYULL", "2"}});
  ASSERT_TRUE(Export()) << ::testing::PrintToString(Messages());

  EXPECT_EQ(Patterns("EMST13"),
            (PatternRows{{"01", "10000000", 1}, {"01", "11000000", 2}, {"02", "01000000", 1}}));
  std::vector<std::pair<std::string, std::string>> written;  // CODE1, SOKSUNG
  for (const RowColumns& row : Items()) written.emplace_back(row.code1, row.soksung);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"R1", "01"},          {"R2", "01"}, {"R3", "01"},
      {"R4", "02"},          {"R5", "02"}, {"A0102000000", "  "},
      {"A0200000000", "  "}, {"S1", "01"}, {"A0100000000", "  "}};
  EXPECT_EQ(written, expected);
}

TEST_F(TextExportTest, APercentageRowNamesItsFirstFourGroupsInTheOrderTheyAppear) {
  Category("01");
  // Patterns in order of the rows: 11000000, 10000000, 10100000, 10010000,
  // 10001000 — numbered by pattern: 05, 01, 04, 03, 02.
  Marked("01", 1, "R1", {{"JUK1", "1"}, {"JUK2", "1"}});
  Marked("01", 2, "R2", {{"JUK1", "1"}});
  Marked("01", 3, "R3", {{"JUK1", "1"}, {"JUK3", "1"}});
  Marked("01", 4, "R4", {{"JUK1", "1"}, {"JUK4", "1"}});
  Marked("01", 5, "R5", {{"JUK1", "1"}, {"JUK5", "1"}});
  Marked("01", 6, "PPS00000001", {{"JUKYULL", "3"}});
  ASSERT_TRUE(Export());
  // Groups are numbered by sorting the patterns in ascending order: 10000000 is 01 and 10001000 is
  // 02.
  EXPECT_EQ(ItemNamed("R5").soksung, "02");
  // All five rows carry JUK1. Their groups in row order are 05, 01, 04, 03, 02, and only the first
  // four are written.
  EXPECT_EQ(ItemNamed("PPS00000001").code1, "A0501040300");
}

TEST_F(TextExportTest, AnalysisComponentsAreGroupedPerAnalysis) {
  Analysis("5691000001");
  Analysis("5691000002");
  // Each analysis numbers its groups from 1, so both percentage components become A01 even though
  // their analyses' patterns differ.
  Component("5691000001", 1, "C1", {{"JUK1", "1"}});
  Component("5691000001", 2, "PPS00000001", {{"JUKYULL", "10"}});
  Component("5691000002", 1, "C2", {{"JUK1", "1"}, {"JUK3", "1"}});
  Component("5691000002", 2, "PPS00000001", {{"JUKYULL", "10"}});
  ASSERT_TRUE(Export());
  EXPECT_EQ(Patterns("ECOD43"),
            (PatternRows{{"5691000001", "10000000", 1}, {"5691000002", "10100000", 1}}));
  std::vector<std::tuple<std::string, std::string, std::string>> written;  // CODE, CODE1, SOKSUNG
  for (const RowColumns& row : Components()) written.emplace_back(row.code, row.code1, row.soksung);
  const std::vector<std::tuple<std::string, std::string, std::string>> expected = {
      {"5691000001", "C1", "01"},
      {"5691000001", "A0100000000", "  "},
      {"5691000002", "C2", "01"},
      {"5691000002", "A0100000000", "  "}};
  EXPECT_EQ(written, expected);
}

// --- Percentage rows, rates, options, left-out rows -----------------------------------

TEST_F(TextExportTest, WritesRatesOptionsAndMarksOfEachKindOfRow) {
  struct Case {
    const char* code;
    Fields fields;
    // At 13 past the start of CODE1, within the at + 138 to at + 146 range of ReadRow.
    const char* columns_150_to_158;  // SONJUK, SONSAVE, JUKYULL, JIGUPJAJE
  };
  // An option is written as its value plus one, and a value the expected columns show as blank is
  // left blank (SONJUK 4, SONSAVE 3). Empty options read as 0 and are written as 1. A rate of 3 is
  // written as the fraction "  0.03" and a rate of 0 as blanks. Both JIGUPJAJE values give the
  // mark 1.
  const Case cases[] = {
      // A percentage row that marks no row keeps its code.
      {"PPS00000003", {{"JUKYULL", "3"}, {"SONJUK", "0"}, {"SONSAVE", "2"}}, "13  0.03 "},
      {"PPS00000004", {{"JUKYULL", "0"}, {"SONJUK", "3"}, {"SONSAVE", "1"}}, "42       "},
      {"PPS00000005", {{"JUKYULL", "12.5"}, {"SONJUK", "4"}, {"SONSAVE", "3"}}, "   0.125 "},
      {"PPS00000006", {}, "11       "},
      // Only percentage rows carry options; any row carries its rate.
      {"R1", {{"JUKYULL", "150"}, {"SONJUK", "2"}, {"SONSAVE", "1"}}, "     1.5 "},
      {"R2", {{"JIGUPJAJE", "관급자재"}}, "        1"},
      {"R3", {{"JIGUPJAJE", "x"}}, "        1"},
  };
  Category("01");
  int seq = 0;
  for (const Case& c : cases) Marked("01", ++seq, c.code, c.fields);
  Marked("01", ++seq, "ZZTM0000001");
  ASSERT_TRUE(Export());
  std::vector<std::string> lines = Lines("MAINPART.TXT");
  ASSERT_EQ(lines.size(), std::size(cases)) << "the ZZTM row is left out";
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(xbase::TrimTrailingBlanks(Column(lines[i], 13, 11)), cases[i].code);
    EXPECT_EQ(Column(lines[i], 150, 9), cases[i].columns_150_to_158) << cases[i].code;
  }
}

// --- Columns, byte for byte ------------------------------------------------------------

TEST_F(TextExportTest, WritesEveryColumnAtItsPlace) {
  // Closing the main GCOD11 table makes the export read the settings edited in the file below.
  module_.Main("GCOD11").Close();  // read from the file, as a project saved before
  {
    xbase::Table settings;
    ASSERT_TRUE(settings.Open(module_.project().work_dir / "GCOD11.DBF").ok());
    ASSERT_TRUE(settings.Edit().ok());
    // The code is longer than MAIN.TXT's 10-character column, so only "PRJ-0001-A" is written.
    ASSERT_TRUE(settings.SetText("CODE", "PRJ-0001-ABCDEF").ok());
    ASSERT_TRUE(settings.Post().ok());
  }
  Category("0102", {{"NAME", "철근콘크리트공사"}, {"SU", "2"}});
  Item("0102", 1, "R1", "1.5",
       {{"NAME", "철근"},
        {"STAD", "D13"},
        {"UNIT", "TON"},
        {"CST", "1234.5"},
        {"LABOR", "100"},
        {"REMARK", "비고"},
        {"JIGUPJAJE", "관급자재"}});
  Analysis("5691000001", {{"NAME", "거푸집"},
                          {"UNIT", "M2"},
                          {"CST1", "0"},
                          {"CSTLOW", "1500"},
                          {"LABOR1", "200"},
                          {"LABORLOW", "100"},
                          {"EXPENLOW", "7"}});
  Component("5691000001", 1, "5690001",
            {{"UNIT", "M3"},
             {"QUAN", "0.50"},
             {"CST1", "0"},
             {"CSTLOW", "700"},
             {"LABOR1", "30"},
             {"GUB1", "2"},
             {"REMARK", "A234567890BC"}});
  ASSERT_TRUE(Export()) << ::testing::PrintToString(Messages());

  // The text is converted to code page 949 before padding, so widths count bytes, not characters.
  // The width must not be smaller than the text.
  auto pad = [](const std::string& utf8, size_t width) {
    std::string text = Cp949Text(utf8);
    return text + std::string(width - text.size(), ' ');
  };
  auto right = [](const std::string& text, size_t width) {
    return std::string(width - text.size(), ' ') + text;
  };
  // Code (10), name (80), then the procurement code, "02" for 토목.
  EXPECT_EQ(testing::ReadFile(out_ / "MAIN.TXT"), "PRJ-0001-A" + pad("시험 공사", 80) + "02\r\n");
  EXPECT_EQ(testing::ReadFile(out_ / "GONGJONG.TXT"),
            "010200000000" + pad("철근콘크리트공사", 30) + "   2\r\n");
  // The empty EXPEN is written as 0. SOKSUNG, the options and the rate are blank for an unmarked
  // row that is not a percentage row. 관급자재 gives the final 1.
  EXPECT_EQ(testing::ReadFile(out_ / "MAINPART.TXT"),
            "010200000000" + pad("R1", 11) + pad("철근", 30) + pad("D13", 30) + pad("TON", 6) +
                right("1.5", 10) + right("1234.5", 12) + right("100", 12) + right("0", 12) +
                pad("비고", 12) + "  " + " " + " " + right("", 6) + "1\r\n");
  // UNIT.TXT takes the lowest price where the first is 0; UNITPART.TXT does not.
  EXPECT_EQ(testing::ReadFile(out_ / "UNIT.TXT"),
            pad("5691000001", 11) + pad("거푸집", 30) + pad("", 30) + pad("M2", 6) +
                right("1500", 12) + right("200", 12) + right("7", 12) + "\r\n");
  // QUAN "0.50" is written as "0.5", and the 12-character REMARK fills its column exactly. GUB1 of
  // 2 is expected to give the final supplied mark 1.
  EXPECT_EQ(testing::ReadFile(out_ / "UNITPART.TXT"),
            pad("5691000001", 11) + pad("5690001", 11) + pad("5690001", 30) + pad("", 30) +
                pad("M3", 6) + right("0.5", 10) + right("0", 12) + right("30", 12) +
                right("0", 12) + "A234567890BC" + "  " + "  " + right("", 6) + "1\r\n");
}

// Each line read back by the readers' column rules gives the row it came from.
TEST_F(TextExportTest, LinesReadBackToTheirRows) {
  Category("01", {{"NAME", "가설공사"}, {"SU", "1"}});
  // A leading blank in a name does not come back when the column is read. SU 9999 fills the 4-wide
  // column.
  Category("010203040506", {{"NAME", " 여백 있는 이름"}, {"SU", "9999"}});
  // LABOR 999999999999 fills its 12-wide column exactly. A negative CST and a four-decimal EXPEN
  // must read back unchanged.
  Marked("01", 1, "R1",
         {{"STAD", "규격 12"},
          {"UNIT", "개"},
          {"QUAN", "12.25"},
          {"CST", "-5"},
          {"LABOR", "999999999999"},
          {"EXPEN", "0.1234"},
          {"REMARK", "비고 비고"}});
  Marked("010203040506", 1, "R2", {{"QUAN", "1식"}, {"JUK1", "1"}, {"JIGUPJAJE", "관급자재"}});
  Marked("010203040506", 2, "PPS00000001", {{"JUKYULL", "3.5"}, {"SONJUK", "2"}, {"SONSAVE", "0"}});
  ASSERT_TRUE(Export()) << ::testing::PrintToString(Messages());

  std::vector<std::string> main_lines = Lines("MAIN.TXT");
  ASSERT_EQ(main_lines.size(), 1u);
  // MAIN.TXT's code and name are trimmed on both sides before comparing.
  EXPECT_EQ(xbase::TrimBlanks(Column(main_lines[0], 1, 10)), "P1");
  EXPECT_EQ(xbase::TrimBlanks(Column(main_lines[0], 11, 80)), Cp949Text("시험 공사"));
  EXPECT_EQ(ProcurementName(Column(main_lines[0], 91, 2)), Cp949Text("토목"));

  std::vector<std::string> categories = Lines("GONGJONG.TXT");
  ASSERT_EQ(categories.size(), 2u);
  EXPECT_EQ(RestoreCategoryCode(Column(categories[0], 1, 12)), "01");
  EXPECT_EQ(xbase::TrimTrailingBlanks(Column(categories[0], 13, 30)), Cp949Text("가설공사"));
  EXPECT_EQ(ReadCategoryQuantity(Column(categories[0], 43, 4)), 1);
  EXPECT_EQ(RestoreCategoryCode(Column(categories[1], 1, 12)), "010203040506");
  EXPECT_EQ(xbase::TrimTrailingBlanks(Column(categories[1], 13, 30)), Cp949Text("여백 있는 이름"));
  EXPECT_EQ(ReadCategoryQuantity(Column(categories[1], 43, 4)), 9999);

  std::vector<RowColumns> items = Items();
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].code, "01");
  EXPECT_EQ(items[0].stad, Cp949Text("규격 12"));
  EXPECT_EQ(items[0].unit, Cp949Text("개"));
  EXPECT_EQ(items[0].quan, "12.25");
  EXPECT_EQ(items[0].cst, -5);
  EXPECT_EQ(items[0].labor, 999999999999);
  EXPECT_DOUBLE_EQ(items[0].expen, 0.1234);
  EXPECT_EQ(items[0].remark, Cp949Text("비고 비고"));
  EXPECT_FALSE(items[0].supplied);
  EXPECT_FALSE(items[0].rate);
  EXPECT_EQ(items[1].code, "010203040506");
  EXPECT_EQ(items[1].quan, Cp949Text("1식"));
  EXPECT_TRUE(items[1].supplied);
  // The percentage row comes back under its "A" code, the one group of R2's JUK1 mark.
  EXPECT_EQ(items[2].code1, "A0100000000");
  ASSERT_TRUE(items[2].rate);
  EXPECT_DOUBLE_EQ(*items[2].rate, 3.5);
  EXPECT_EQ(items[2].sonjuk, 2);
  EXPECT_EQ(items[2].sonsave, 0);
}

// Importing what the export wrote gives back the rows: codes, texts,
// prices, rates, options, supplied marks and which rows each percentage row
// applies to (JUK marks compared as marked or not: the import writes the
// digit n into JUKn).
TEST_F(TextExportTest, AnImportOfTheExportGivesBackTheRows) {
  Category("01", {{"NAME", "가설공사"}, {"SU", "1"}});
  Category("0102", {{"NAME", "토공"}, {"SU", "3"}});
  Marked("01", 1, "R1",
         {{"STAD", "규격"},
          {"UNIT", "M3"},
          {"QUAN", "2.5"},
          {"CST", "1000"},
          {"LABOR", "20.5"},
          {"REMARK", "비고"},
          {"JUK1", "1"},
          {"JUK2", "1"}});
  Marked("01", 2, "R2", {{"CST", "7"}, {"JUK1", "1"}, {"JIGUPJAJE", "관급자재"}, {"JUKYULL", "4"}});
  Marked("01", 3, "PPS00000001", {{"JUKYULL", "3"}, {"SONJUK", "1"}, {"SONSAVE", "2"}});
  Marked("01", 4, "PPS00000002", {{"JUKYULL", "2.5"}, {"SONJUK", "0"}, {"SONSAVE", "0"}});
  Marked("0102", 1, "5691000001", {{"QUAN", "1식"}});
  Analysis("5691000001", {{"NAME", "거푸집"},
                          {"CST1", "1500"},
                          {"LABOR1", "0"},
                          {"LABORLOW", "300"},
                          {"EXPEN1", "5"}});
  Component("5691000001", 1, "C1",
            {{"QUAN", "0.5"}, {"CST1", "100"}, {"JUK1", "1"}, {"GUB1", "2"}});
  Component("5691000001", 2, "PPS00000001",
            {{"QUAN", "1"}, {"JUKYULL", "10"}, {"SONJUK", "2"}, {"SONSAVE", "1"}});
  ASSERT_TRUE(Export()) << ::testing::PrintToString(Messages());

  const std::vector<std::string> item_fields = {
      "CODE",  "SEQ",   "CODE1",  "NAME",      "STAD",   "UNIT",    "QUAN",   "CST",
      "LABOR", "EXPEN", "REMARK", "JIGUPJAJE", "SONJUK", "SONSAVE", "JUKYULL"};
  const std::vector<std::string> component_fields = {"CODE",   "SEQ",     "CODE1",  "QUAN",
                                                     "CST1",   "LABOR1",  "EXPEN1", "GUB1",
                                                     "SONJUK", "SONSAVE", "JUKYULL"};
  auto exported = [&](const std::filesystem::path& work) {
    // Each table is read in record order with the fields the import is expected to restore.
    return std::make_tuple(Rows(work, "EKOG10", {"CODE", "NAME", "SU"}),
                           Rows(work, "EMST10", item_fields),
                           Rows(work, "ECOD30", {"CODE", "NAME", "CST1", "LABOR1", "EXPEN1"}),
                           Rows(work, "ECOD40", component_fields));
  };
  auto before = exported(module_.project().work_dir);
  // The analysis's first labour price was 0: the file carries the lowest.
  std::get<2>(before)[0]["LABOR1"] = "300";

  testing::RecordingInteraction interaction;
  data::SilentProgress progress;
  // A second module on the same program directory, pointed at the export's folder, so the import
  // reads the files just written.
  data::DataModuleTav10 imported(program_.path(), interaction);
  imported.project().project_dir = out_.path();
  imported.project().project_path = out_ / "MAIN.TXT";
  ASSERT_TRUE(ImportTextProject(imported, progress, [](bool) {}))
      << ::testing::PrintToString(interaction.Texts());
  EXPECT_EQ(imported.project().project_code, "P1");
  EXPECT_EQ(imported.project().project_name, Cp949Text("시험 공사"));
  auto after = exported(imported.project().work_dir);
  EXPECT_EQ(std::get<0>(after), std::get<0>(before));
  EXPECT_EQ(std::get<1>(after), std::get<1>(before));
  EXPECT_EQ(std::get<2>(after), std::get<2>(before));
  EXPECT_EQ(std::get<3>(after), std::get<3>(before));
}

// A quantity that parses as a number is written in plain form, and anything else is written as it
// stands, including "1 2", "." and an empty quantity.
TEST_F(TextExportTest, WritesAComponentQuantityAsANumberOrElseAsItStands) {
  const std::pair<const char*, const char*> cases[] = {
      {"0.50", "0.5"},
      {"007", "7"},
      {" 3", "3"},
      {"-1.25", "-1.25"},
      {"1234567890", "1234567890"},
      {"1식", "1식"},
      {"2*3", "2*3"},
      {"1 2", "1 2"},
      {"", ""},
      {".", "."},
  };
  Analysis("5691000001");
  int seq = 0;
  for (auto [quantity, written] : cases) {
    ++seq;
    Component("5691000001", seq, "C" + std::to_string(seq), {{"QUAN", quantity}});
  }
  ASSERT_TRUE(Export()) << ::testing::PrintToString(Messages());
  std::vector<std::string> lines = Lines("UNITPART.TXT");
  ASSERT_EQ(lines.size(), std::size(cases));
  for (size_t i = 0; i < lines.size(); ++i) {
    // Column 89 is QUAN in UNITPART.TXT (at + 78 with at = 11).
    EXPECT_EQ(xbase::TrimBlanks(Column(lines[i], 89, 10)), Cp949Text(cases[i].second)) << cases[i].first;
  }
}

// --- What is read and what is written ------------------------------------------------

TEST_F(TextExportTest, ReadsEveryRowWhateverTheEstimateWindowShows) {
  Category("01");
  Category("02");
  Marked("01", 1, "R1");
  Marked("02", 1, "R2");
  Analysis("5691000001");
  Analysis("5691000002");
  Component("5691000001", 1, "C1");
  Component("5691000002", 1, "C2");
  // The estimate window limits its items to the current category and its
  // components to the current analysis.
  ASSERT_TRUE(module_.Main("EKOG10").First().ok());
  ASSERT_TRUE(module_.Main("EMST10").SetMasterSource(module_.Main("EKOG10"), "CODE").ok());
  ASSERT_TRUE(module_.Main("ECOD30").First().ok());
  ASSERT_TRUE(module_.Main("ECOD40").SetMasterSource(module_.Main("ECOD30"), "CODE").ok());
  ASSERT_TRUE(Export());
  EXPECT_EQ(Items().size(), 2u);
  EXPECT_EQ(Components().size(), 2u);
  EXPECT_EQ(Lines("UNIT.TXT").size(), 2u);
  // The links made above are cleared so they do not carry past this test's checks.
  module_.Main("EMST10").ClearMasterSource();
  module_.Main("ECOD40").ClearMasterSource();
}

TEST_F(TextExportTest, AProjectWithoutAnalysesWritesNoAnalysisFiles) {
  Category("01");
  Marked("01", 1, "R1");
  // With no analyses, UNIT.TXT is neither written nor removed, so this older content must survive.
  testing::WriteFile(out_ / "UNIT.TXT", "older");
  ASSERT_TRUE(Export());
  EXPECT_EQ(Lines("MAINPART.TXT").size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(out_ / "UNITPART.TXT"));
  EXPECT_EQ(testing::ReadFile(out_ / "UNIT.TXT"), "older");
  // The last step reported is the item saving; no analysis step was reached.
  EXPECT_EQ(progress_.labels.back(), Cp949Text("내역 저장중..."));
}

TEST_F(TextExportTest, ExportingTwiceWritesTheSameFiles) {
  Category("01");
  Marked("01", 1, "R1", {{"JUK1", "1"}});
  Marked("01", 2, "PPS00000001", {{"JUKYULL", "3"}});
  Analysis("5691000001");
  Component("5691000001", 1, "C1", {{"JUK2", "1"}});
  Component("5691000001", 2, "PPS00000002", {{"JUKYULL", "3"}});
  ASSERT_TRUE(Export());
  std::vector<std::string> first;
  for (const char* file : {"MAINPART.TXT", "UNITPART.TXT"})
    first.push_back(testing::ReadFile(out_ / file));
  // The staging tables are emptied first, not added to.
  ASSERT_TRUE(Export());
  EXPECT_EQ(testing::ReadFile(out_ / "MAINPART.TXT"), first[0]);
  EXPECT_EQ(testing::ReadFile(out_ / "UNITPART.TXT"), first[1]);
  // Still one pattern row for the single pattern, not two.
  EXPECT_EQ(Patterns("EMST13").size(), 1u);
}

TEST_F(TextExportTest, ShowsTheProgressOfEveryStep) {
  Category("01");
  Category("02");
  Marked("01", 1, "R1");
  Marked("01", 2, "R2");
  Analysis("5691000001");
  Component("5691000001", 1, "C1");
  Component("5691000001", 2, "C2");
  Component("5691000001", 3, "C3");
  ASSERT_TRUE(Export());
  std::vector<std::string> expected;
  for (const char* label :
       {"공종 저장중...", "내역 변환중...", "내역 저장중...", "일위대가 목록 저장중...",
        "일위대가 내역 변환중...", "일위대가 내역 저장중..."}) {
    expected.push_back(Cp949Text(label));
  }
  EXPECT_EQ(progress_.labels, expected);
  // RecordingProgress keeps only the last maximum and position, here those of the last step over
  // its three components.
  EXPECT_EQ(progress_.maximum, 3);
  EXPECT_EQ(progress_.position, 3);
}

// --- Failures --------------------------------------------------------------------------

// The item staging table cannot be opened again for writing: the user sees
// the table-open message, the export stops and says so, and the program goes
// on — a later export succeeds.
TEST_F(TextExportTest, StopsWhenTheItemStagingTableCannotBeReopened) {
  Category("01");
  Marked("01", 1, "R1");
  Analysis("5691000001");
  // EMST12 is prepared first so there is a file for the holder to open.
  ASSERT_TRUE(data::PrepareTable(module_, "EMST12.DBF", "F", "Y"));
  {
    xbase::Table holder;  // someone else holds the file, so it cannot be taken exclusively
    ASSERT_TRUE(holder.Open(module_.Main("EMST12").path(), xbase::ShareMode::kShared).ok());
    EXPECT_FALSE(Export());
    ASSERT_EQ(interaction_.shown.size(), 1u);
    // The message must begin with this prefix, and the next check looks for the table's file name
    // in it.
    EXPECT_EQ(interaction_.shown[0].text.rfind("File Open Error\r\r( ", 0), 0u);
    EXPECT_NE(interaction_.shown[0].text.find("EMST12.DBF"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(out_ / "MAINPART.TXT"));
    EXPECT_FALSE(std::filesystem::exists(out_ / "UNIT.TXT"));
    // After the failure, no staging table is left open in either set of handles.
    for (const char* table : {"EMST12", "EMST13", "ECOD42", "ECOD43"}) {
      EXPECT_FALSE(module_.Main(table).IsActive()) << table;
      EXPECT_FALSE(module_.Second(table).IsActive()) << table;
    }
  }
  // The holder has been closed at the end of the block, so the export can take the table again.
  EXPECT_TRUE(Export());
  EXPECT_EQ(Items().size(), 1u);
}

TEST_F(TextExportTest, RefusesMoreThan99GroupsInACategory) {
  Category("01");
  Category("02");
  // Patterns 1 to 100 are read as bits of JUK1 to JUK7 (100 < 128, so JUK8 stays unset). That
  // makes 100 distinct patterns and one group more than two digits can number.
  for (int pattern = 1; pattern <= 100; ++pattern) {
    Fields marks;
    for (int n = 1; n <= 8; ++n) {
      if (pattern & (1 << (n - 1))) marks.emplace_back("JUK" + std::to_string(n), "1");
    }
    Marked("02", pattern, "R" + std::to_string(pattern), marks);
  }
  EXPECT_FALSE(Export());
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find("공종 02"), std::string::npos) << Messages()[0];
  EXPECT_NE(Messages()[0].find("99"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(out_ / "MAINPART.TXT"));
}

// A number its column cannot hold stops the export with a message naming the
// row and the column, rather than writing a broken line.
struct TooWide {
  const char* name;
  const char* table;
  Fields fields;
  const char* file;
  const char* named;  // UTF-8
};

class TextExportTooWide : public TextExportTest, public ::testing::WithParamInterface<TooWide> {};

TEST_P(TextExportTooWide, StopsAndNamesTheRow) {
  const TooWide& c = GetParam();
  Category("01");
  Marked("01", 1, "R1");
  Analysis("5691000001");
  Component("5691000001", 1, "C1");
  // The row added here is the one whose number does not fit its column.
  Add(c.table, c.fields);
  EXPECT_FALSE(Export());
  ASSERT_EQ(Messages().size(), 1u);
  const std::string message = Messages()[0];
  EXPECT_NE(message.find(c.file), std::string::npos) << message;
  EXPECT_NE(message.find(c.named), std::string::npos) << message;
  // The file being written when the number failed is not left behind.
  EXPECT_FALSE(std::filesystem::exists(out_ / c.file));
}

// SU 10000 needs 5 characters in a 4-wide column, CST 1000000000000 needs 13 in 12, and JUKYULL
// 100000000 becomes the fraction 1000000, 7 characters in the 6-wide rate column. EXPEN1 with its
// sign needs 13 characters, and LABOR1 needs 14.
INSTANTIATE_TEST_SUITE_P(
    Columns, TextExportTooWide,
    ::testing::Values(
        TooWide{"CategorySets",
                "EKOG10",
                {{"CODE", "02"}, {"SU", "10000"}},
                "GONGJONG.TXT",
                "공종 02\rSU 10000"},
        TooWide{"ItemPrice",
                "EMST10",
                {{"CODE", "01"}, {"SEQ", "2"}, {"CODE1", "R2"}, {"CST", "1000000000000"}},
                "MAINPART.TXT",
                "공종 01, 순번 2, R2\rCST 1000000000000"},
        TooWide{"ItemRate",
                "EMST10",
                {{"CODE", "01"}, {"SEQ", "2"}, {"CODE1", "PPS00000001"}, {"JUKYULL", "100000000"}},
                "MAINPART.TXT",
                "JUKYULL 1000000"},
        TooWide{"AnalysisPrice",
                "ECOD30",
                {{"CODE", "5691000002"}, {"EXPEN1", "-999999999999"}},
                "UNIT.TXT",
                "일위대가 5691000002\rEXPEN -999999999999"},
        TooWide{
            "ComponentPrice",
            "ECOD40",
            {{"CODE", "5691000001"}, {"SEQ", "2"}, {"CODE1", "C2"}, {"LABOR1", "10000000000000"}},
            "UNITPART.TXT",
            "일위대가 5691000001, 순번 2, C2\rLABOR 10000000000000"}),
    [](const ::testing::TestParamInfo<TooWide>& param) { return std::string(param.param.name); });

TEST_F(TextExportTest, AFileThatCannotBeMadeFailsTheExport) {
  Category("01");
  // With a directory under the file's name, the file cannot be created.
  std::filesystem::create_directories(out_ /
                                      "GONGJONG.TXT");  // a directory where the file should go
  EXPECT_FALSE(Export());
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_NE(Messages()[0].find("GONGJONG.TXT"), std::string::npos) << Messages()[0];
  // The export stops at the first file, so later files are never made.
  EXPECT_FALSE(std::filesystem::exists(out_ / "MAINPART.TXT"));
}

// A write that fails at any point fails the export with a message; an export
// that succeeds wrote every file in full.
TEST_F(TextExportTest, AFailedWriteAtAnyFileFailsTheExport) {
  Category("01");
  Marked("01", 1, "R1");
  Analysis("5691000001");
  Component("5691000001", 1, "C1");
  testing::FaultyFileSystem reference;
  // This run has no failure budget (−1), so its files give the bytes each later success must
  // match.
  ASSERT_TRUE(ExportTextProject(module_, "/out", progress_, reference));
  const char* const files[] = {"MAIN.TXT", "GONGJONG.TXT", "MAINPART.TXT", "UNIT.TXT",
                               "UNITPART.TXT"};
  bool succeeded = false;
  // A budget of k lets k counted writes through. The checks expect the failure to fall on
  // files[k], so each file costs one counted write, and a budget of 5 is the first that lets all
  // five files through.
  for (int budget = 0; !succeeded && budget < 10; ++budget) {
    testing::FaultyFileSystem fs;
    fs.FailAfter(budget);
    size_t messages = interaction_.shown.size();
    succeeded = ExportTextProject(module_, "/out", progress_, fs);
    if (succeeded) {
      for (const char* file : files)
        EXPECT_EQ(fs.Bytes(std::string("/out/") + file),
                  reference.Bytes(std::string("/out/") + file))
            << file;
    } else {
      ASSERT_EQ(interaction_.shown.size(), messages + 1) << "budget " << budget;
      EXPECT_NE(interaction_.Texts().back().find("injected write failure"), std::string::npos);
      EXPECT_NE(interaction_.Texts().back().find(files[budget]), std::string::npos);
      // The file whose write failed must not exist afterwards.
      EXPECT_FALSE(fs.Exists(std::string("/out/") + files[budget])) << "a half-written file stays";
    }
  }
  EXPECT_TRUE(succeeded);
}

TEST(TextFileWriter, RefusesAReadOnlyFileAndWritesCrLf) {
  testing::FaultyFileSystem fs;
  fs.SetBytes("/d/UNIT.TXT", "old");
  fs.MakeReadOnly("/d/UNIT.TXT");
  TextFileWriter read_only(fs);
  // The read-only file is refused when it is created, and its old bytes stay.
  EXPECT_FALSE(read_only.Create("/d/UNIT.TXT").ok());
  EXPECT_EQ(fs.Bytes("/d/UNIT.TXT"), "old");

  TextFileWriter writer(fs);
  ASSERT_TRUE(writer.Create("/d/MAIN.TXT").ok());
  ASSERT_TRUE(writer.WriteLine("a").ok());
  ASSERT_TRUE(writer.WriteLine("b").ok());
  ASSERT_TRUE(writer.Finish().ok());
  // Each line ends in CR LF; the bytes are checked after Finish.
  EXPECT_EQ(fs.Bytes("/d/MAIN.TXT"), "a\r\nb\r\n");
}

}  // namespace
}  // namespace tavrel::textio
