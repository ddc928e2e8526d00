// Tests of the text import: the five files of a text project, written here
// column by column, read into a fresh working set.
#include "textio/TextImport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "data/Interaction.h"
#include "data/MasterTemplates.h"
#include "support/RecordingInteraction.h"
#include "support/TempDir.h"
#include "xbase/Table.h"

namespace tavrel::textio {
namespace {

namespace fs = std::filesystem;

// `text` (UTF-8) as code page 949, padded with blanks to `width` bytes on
// the right (or on the left when `right`).
std::string Col(const std::string& text, size_t width, bool right = false) {
  // Converting before padding makes `width` count code-page bytes rather than UTF-8 bytes. When
  // the text is already at least `width` bytes the pad is empty and nothing is cut, so an
  // over-long value would shift every later column of the line.
  std::string cp949 = data::Cp949Text(text);
  std::string pad(width > cp949.size() ? width - cp949.size() : 0, ' ');
  return right ? pad + cp949 : cp949 + pad;
}

// One MAINPART.TXT line as UTF-8 values; ItemLine gives each its fixed width, and an empty value
// becomes an all-blank column.
struct Row {
  std::string code;  // the code column as written (12 or 11 wide)
  std::string item;
  std::string name;
  std::string quantity;
  std::string cst, labor, expen;
  std::string group, sonjuk, sonsave, rate, supplied;
};

// Lays out the fixed columns in order: code as given and unpadded, so callers pass it at full
// width; item 11, name 30, a fixed spec 30, unit 6, quantity 10, three prices of 12, a blank 12,
// group 2, sonjuk 1, sonsave 1, rate 6 and supplied 1. Numeric columns are right-aligned. The
// group is right-aligned too, so "01" fills its 2 bytes.
std::string ItemLine(const Row& r) {
  return r.code + Col(r.item, 11) + Col(r.name, 30) + Col("규격", 30) + Col("M3", 6) + Col(r.quantity, 10, true) +
         Col(r.cst, 12, true) + Col(r.labor, 12, true) + Col(r.expen, 12, true) + Col("", 12) +
         Col(r.group, 2, true) + Col(r.sonjuk, 1) + Col(r.sonsave, 1) + Col(r.rate, 6, true) + Col(r.supplied, 1);
}

// Each test gets its own program and source directories. SetUp points the project at the source
// directory, so an import reads whatever Write put there and builds its working set under the
// program directory.
class TextImportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // ASSERT in SetUp ends the test here, so no test body runs against a program directory that
    // failed to be written.
    ASSERT_TRUE(data::WriteProgramDirectory(program_.path()).ok());
    module_.project().program_dir = program_.path();
    module_.project().project_dir = source_.path();
    module_.project().project_path = source_ / "MAIN.TXT";
  }

  void Write(const std::string& name, const std::vector<std::string>& lines) {
    // Each call replaces the whole file. Binary mode keeps the CR LF endings exactly as written,
    // and an empty vector leaves an empty file.
    std::ofstream out(source_ / name, std::ios::binary);
    for (const std::string& line : lines) out << line << "\r\n";
  }

  void WriteMain(const std::string& code = "P2026-07", const std::string& kind = "02") {
    // Code padded to 10 bytes, name to 80, then the two-character kind, all on a single line.
    Write("MAIN.TXT", {Col(code, 10) + Col("행복시 도로 확장공사", 80) + kind});
  }

  bool Import() {
    // Each call of the switch callback is appended, so a test can check the order of off/on calls.
    return ImportTextProject(module_, progress_, [this](bool on) { handler_switches_.push_back(on); });
  }

  // Every row of a working table, in record order: field → text.
  std::vector<std::map<std::string, std::string>> Rows(const std::string& table,
                                                      const std::vector<std::string>& fields) {
    xbase::Table t;
    // EXPECT rather than ASSERT, because gtest's fatal assertions need a void function. A failed
    // open still names the table.
    EXPECT_TRUE(t.Open(module_.project().work_dir / (table + ".DBF")).ok()) << table;
    std::vector<std::map<std::string, std::string>> rows;
    // The loop ends on a failing status, at end of file, or when RecNo is 0, so it can also stop
    // before reading any row.
    for (Status s = t.First(); s.ok() && t.RecNo() != 0 && !t.Eof(); s = t.Next()) {
      std::map<std::string, std::string> row;
      for (const std::string& field : fields) row[field] = t.GetText(field);
      rows.push_back(row);
    }
    return rows;
  }

  testing::TempDir program_;
  testing::TempDir source_;
  // Holds the messages an import shows. Tests read them through Texts() and reset them by clearing
  // `shown`.
  testing::RecordingInteraction interaction_;
  data::SilentProgress progress_;
  // Declared after program_ and interaction_, so member initialization order hands it an existing
  // path and interaction.
  data::DataModuleTav10 module_{program_.path(), interaction_};
  std::vector<bool> handler_switches_;
};

TEST_F(TextImportTest, ReadsTheSettingsAndTheCategoryTree) {
  WriteMain();
  // Each category line is a 12-byte code, a 30-byte name and a 4-byte count. The expected rows
  // show trailing "00" pairs dropped from the code ("010200000000" becomes "0102") and blanks
  // removed from the count (" 1 2" becomes "12", all blanks become "0").
  Write("GONGJONG.TXT", {"010000000000" + Col("토목공사", 30) + "   1", "010200000000" + Col("토공", 30) + " 1 2",
                         "  0300000000" + Col("skipped", 30) + "   1", "010203040506" + Col("깊은공종", 30) + "    ",
                         "", "020000000000" + Col("after the end", 30) + "   1"});
  Write("MAINPART.TXT", {});
  // On failure the first shown message, if any, explains the refusal.
  ASSERT_TRUE(Import()) << (interaction_.Texts().empty() ? "" : interaction_.Texts()[0]);
  const data::ProjectState& project = module_.project();
  EXPECT_EQ(project.project_code, "P2026-07");
  EXPECT_EQ(project.project_name, data::Cp949Text("행복시 도로 확장공사"));
  // The working and temporary directories are both named after the project code read from
  // MAIN.TXT.
  EXPECT_EQ(project.work_dir, program_ / "_USER" / "P2026-07");
  EXPECT_EQ(project.temp_dir, program_ / "_MASTER" / "_TMP" / "P2026-07");
  EXPECT_EQ(project.rounding.digits, 2);
  EXPECT_EQ(project.rounding.mode, 'C');
  EXPECT_EQ(project.quan_edit_mode, ".");
  auto settings = Rows("GCOD11", {"CODE", "JAGUB", "JODALGUB", "ILCUT", "CSTJUK", "SILJUKNO", "NEYUKSET"});
  ASSERT_EQ(settings.size(), 1u);
  // The kind "02" from MAIN.TXT is stored as JAGUB and decides the JODALGUB text.
  EXPECT_EQ(settings[0]["JAGUB"], "02");
  EXPECT_EQ(settings[0]["JODALGUB"], data::Cp949Text("토목"));
  EXPECT_EQ(settings[0]["ILCUT"], data::Cp949Text("버림"));
  EXPECT_EQ(settings[0]["CSTJUK"], data::Cp949Text("최저단가"));
  EXPECT_EQ(settings[0]["SILJUKNO"], "3");
  auto categories = Rows("EKOG10", {"CODE", "SU"});
  ASSERT_EQ(categories.size(), 3u) << "a blank code is skipped; an empty line ends the file";
  EXPECT_EQ(categories[0]["CODE"], "01");
  EXPECT_EQ(categories[1]["CODE"], "0102");
  EXPECT_EQ(categories[1]["SU"], "12");
  EXPECT_EQ(categories[2]["CODE"], "010203040506");
  EXPECT_EQ(categories[2]["SU"], "0");
}

TEST_F(TextImportTest, ReadsItemsNumbersThemAndLinksPercentageRows) {
  WriteMain();
  Write("GONGJONG.TXT", {"010000000000" + Col("토목", 30) + "   1"});
  auto code = [](const char* c) { return std::string(c); };
  // Rows are written in file order; the blank-code line and the line after the empty line are
  // expected to vanish.
  Write("MAINPART.TXT",
        {ItemLine({code("010100000000"), "A1", "레미콘", " 1 2.5", "1234.5", "-5", "12.3.4", "01", "", "", "", ""}),
         ItemLine({code("010100000000"), "", "무코드", "3", "1", "2", "3", "02", "", "", "", "1"}),
         ItemLine({code("  0100000000"), "SKIPPED", "", "", "", "", "", "", "", "", "", ""}),
         ItemLine({code("010100000000"), "A0102000000", "할증1", "1", "", "", "", "", "1", "2", "0.03", ""}),
         ItemLine({code("010100000000"), "A02", "할증2", "1", "", "", "", "", "4", "3", "0.1", ""}),
         ItemLine({code("010100000000"), "A0100000000", "무율", "1", "", "", "", "", "", "", "", ""}),
         ItemLine({code("010200000000"), "0000000000", "다른공종", "1", "", "", "", "01", "0", " ", "x", ""}),
         ItemLine({code("010100000000"), "B1", "돌아옴", "1", "", "", "", "", "", "", "", ""}),
         "", ItemLine({code("010100000000"), "LOST", "", "", "", "", "", "", "", "", "", ""})});
  ASSERT_TRUE(Import());
  auto items = Rows("EMST10", {"CODE", "SEQ", "CODE1", "QUAN", "JUNQUAN", "CST", "LABOR", "EXPEN", "JUK1",
                               "JUK2", "SONJUK", "SONSAVE", "JUKYULL", "JIGUPJAJE"});
  // Nine lines before the empty one, less the blank-code line, gives seven records.
  ASSERT_EQ(items.size(), 7u) << "the empty line ends the items";
  std::vector<std::string> order;
  std::map<std::string, std::map<std::string, std::string>> by_code;
  for (auto& item : items) {
    // Each entry reads category/sequence followed by the stored item code.
    order.push_back(item["CODE"] + "/" + item["SEQ"] + " " + item["CODE1"]);
    by_code[item["CODE1"]] = item;
  }
  // The skipped line counts in its run; a change of category restarts it,
  // also when the first category comes back.
  EXPECT_EQ(order, (std::vector<std::string>{"0101/1 A1", "0101/1 B1", "0101/2 Z0000000001", "0101/4 PPS00000001",
                                             "0101/5 PPS00000002", "0101/6 A0100000000", "0102/1 Z0000000002"}));
  auto& a1 = by_code["A1"];
  auto& z1 = by_code["Z0000000001"];
  auto& rate1 = by_code["PPS00000001"];
  auto& rate2 = by_code["PPS00000002"];
  // The quantity " 1 2.5" loses its blanks and becomes 12.5. "-5" is kept, while "12.3.4" is no
  // number and is expected as 0.
  EXPECT_EQ(a1["QUAN"], "12.5");
  EXPECT_EQ(a1["JUNQUAN"], "12.5");
  EXPECT_EQ(a1["CST"], "1234.5");
  EXPECT_EQ(a1["LABOR"], "-5");
  EXPECT_EQ(a1["EXPEN"], "0");
  // A blank item code gets a generated Z code, and a supplied flag of "1" fills JIGUPJAJE.
  EXPECT_EQ(z1["JIGUPJAJE"], data::Cp949Text("관급자재"));
  // Groups 01 and 02 are the base of the first percentage row, group 02 of
  // the second; neither row is its own base.
  EXPECT_EQ(a1["JUK1"], "1");
  EXPECT_EQ(a1["JUK2"], "");
  EXPECT_EQ(z1["JUK1"], "1");
  EXPECT_EQ(z1["JUK2"], "2");
  EXPECT_EQ(rate1["JUK1"], "");
  // A rate of 0.03 is stored as 3 (percent). The written sonjuk 1 and sonsave 2 are stored one
  // lower, as 0 and 1; likewise sonjuk 4 becomes 3 and 0.1 becomes 10.
  EXPECT_EQ(rate1["JUKYULL"], "3");
  EXPECT_EQ(rate1["SONJUK"], "0");
  EXPECT_EQ(rate1["SONSAVE"], "1");
  EXPECT_EQ(rate2["SONJUK"], "3");
  EXPECT_EQ(rate2["JUKYULL"], "10");
  EXPECT_EQ(by_code["A0100000000"]["JUKYULL"], "") << "no rate: keeps its code, marks nothing";
  auto& other = by_code["Z0000000002"];
  EXPECT_EQ(other["JUK1"], "") << "another category's group 01 is not a base";
  EXPECT_EQ(other["SONJUK"], "");
  EXPECT_EQ(other["SONSAVE"], "");
  EXPECT_EQ(other["JUKYULL"], "") << "a rate that is no number leaves the field empty";
  // The handler is expected off during the import and back on at its end.
  EXPECT_EQ(handler_switches_, (std::vector<bool>{false, true}));
}

TEST_F(TextImportTest, ReadsAnalysesAndTheirComponents) {
  WriteMain();
  Write("GONGJONG.TXT", {});
  Write("MAINPART.TXT", {});
  // Analysis heading: code 11, name 30, spec 30, unit 6, then three 12-byte prices. "x" is no
  // number, so EXPEN1 is expected as 0.
  Write("UNIT.TXT", {Col("5691001", 11) + Col("거푸집", 30) + Col("합판", 30) + Col("M2", 6) + Col("1500", 12, true) +
                     Col("2000.5", 12, true) + Col("x", 12, true)});
  auto component = [](const std::string& analysis, const std::string& item, const std::string& group,
                      const std::string& rate, const std::string& supplied) {
    // Component line: analysis code, item code, then the same column widths as an item line. Here
    // the group is left-aligned, so "01" still fills its 2 bytes.
    return Col(analysis, 11) + Col(item, 11) + Col("자재", 30) + Col("", 30) + Col("M2", 6) + Col("0.5", 10, true) +
           Col("100", 12, true) + Col("20", 12, true) + Col("3", 12, true) + Col("", 12) + Col(group, 2) + Col("", 1) +
           Col("", 1) + Col(rate, 6, true) + Col(supplied, 1);
  };
  Write("UNITPART.TXT", {component("5691001", "A2010001", "01", "", "1"), component("5691001", "", "", "", ""),
                         component("5691001", "A01", "", "0.05", "")});
  ASSERT_TRUE(Import());
  auto headings = Rows("ECOD30", {"CODE", "CST1", "CST5", "CSTHIGH", "LABOR1", "LABORHIGH", "LABOR2", "EXPEN1"});
  ASSERT_EQ(headings.size(), 1u);
  EXPECT_EQ(headings[0]["CST5"], "1500");
  EXPECT_EQ(headings[0]["CSTHIGH"], "1500");
  EXPECT_EQ(headings[0]["LABORHIGH"], "2000.5");
  EXPECT_EQ(headings[0]["LABOR2"], "") << "never filled";
  EXPECT_EQ(headings[0]["EXPEN1"], "0");
  auto lines = Rows("ECOD40", {"CODE", "SEQ", "CODE1", "QUAN", "SQUAN", "CST1", "CSTLOW", "LABOR1", "EXPEN5",
                               "GUB1", "JUK1", "JUKYULL"});
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["CSTLOW"], "100");
  EXPECT_EQ(lines[0]["EXPEN5"], "3");
  // A supplied flag of "1" on a component is stored as GUB1 "2".
  EXPECT_EQ(lines[0]["GUB1"], "2") << "supplied by the agency";
  EXPECT_EQ(lines[0]["JUK1"], "1");
  EXPECT_EQ(lines[0]["SQUAN"], "0.5");
  EXPECT_EQ(lines[1]["CODE1"], "Z0000000001");
  // As with items, a blank component code gets a Z code and a rated component gets a PPS code,
  // with 0.05 stored as 5.
  EXPECT_EQ(lines[2]["CODE1"], "PPS00000001");
  EXPECT_EQ(lines[2]["JUKYULL"], "5");
}

TEST_F(TextImportTest, WithoutAnalysisFilesThereAreNoAnalyses) {
  WriteMain();
  Write("GONGJONG.TXT", {"010000000000" + Col("토목", 30) + "   1"});
  Write("MAINPART.TXT", {});
  ASSERT_TRUE(Import());
  // No UNIT.TXT or UNITPART.TXT is written, so neither analysis table is expected in the working
  // directory.
  EXPECT_FALSE(fs::exists(module_.project().work_dir / "ECOD30.DBF"));
  EXPECT_FALSE(fs::exists(module_.project().work_dir / "ECOD40.DBF"));
}

TEST_F(TextImportTest, TwoImportsOfOneCodeGetTwoDirectories) {
  WriteMain();
  Write("GONGJONG.TXT", {});
  Write("MAINPART.TXT", {});
  // Extra files in the source directory, such as this one, are expected to be copied into the
  // working directory.
  std::ofstream(source_ / "Layout.Ini") << "[x]\r\n";
  ASSERT_TRUE(Import());
  EXPECT_TRUE(fs::exists(module_.project().work_dir / "Layout.Ini"));
  ASSERT_TRUE(Import());
  // The second import with the same code must not reuse the first directory, so "(1)" is appended.
  EXPECT_EQ(module_.project().work_dir, program_ / "_USER" / "P2026-07(1)");
}

TEST_F(TextImportTest, RefusesAProjectWithoutACode) {
  WriteMain("", "01");
  Write("GONGJONG.TXT", {});
  Write("MAINPART.TXT", {});
  EXPECT_FALSE(Import());
  ASSERT_EQ(interaction_.Texts().size(), 1u);
  EXPECT_NE(interaction_.Texts()[0].find("공사코드"), std::string::npos);
  // A refusal leaves `_USER` empty, so no working directory survives it.
  EXPECT_TRUE(fs::is_empty(program_ / "_USER"));
}

TEST_F(TextImportTest, KeepsAnUnknownProcurementCode) {
  WriteMain("P1", "07");
  Write("GONGJONG.TXT", {});
  Write("MAINPART.TXT", {});
  ASSERT_TRUE(Import());
  auto settings = Rows("GCOD11", {"JAGUB", "JODALGUB"});
  // An unknown kind is kept as written, while its JODALGUB text stays empty.
  EXPECT_EQ(settings[0]["JAGUB"], "07");
  EXPECT_EQ(settings[0]["JODALGUB"], "");
}

TEST_F(TextImportTest, LinksEightPercentageRowsAndReportsTheNinth) {
  WriteMain();
  Write("GONGJONG.TXT", {});
  std::vector<std::string> lines = {
      ItemLine({"010000000000", "R1", "base", "1", "100", "", "", "01", "", "", "", ""})};
  for (int n = 1; n <= 9; ++n) {
    lines.push_back(ItemLine({"010000000000", "A0100000000", "rate", "1", "", "", "", "", "1", "1", "0.1", ""}));
  }
  Write("MAINPART.TXT", lines);
  ASSERT_TRUE(Import());
  auto items = Rows("EMST10", {"CODE1", "JUK8"});
  // items[0] is the base, so items[8] is the eighth rated row, the last one to get a PPS code; the
  // base records that link in JUK8.
  EXPECT_EQ(items[8]["CODE1"], "PPS00000008");
  EXPECT_EQ(items[0]["JUK8"], "8");
  // The ninth rated row keeps its own code, and the single message names its group and code.
  EXPECT_EQ(items[9]["CODE1"], "A0100000000");
  ASSERT_EQ(interaction_.Texts().size(), 1u);
  EXPECT_NE(interaction_.Texts()[0].find("01 A0100000000"), std::string::npos) << interaction_.Texts()[0];
}

TEST_F(TextImportTest, RefusesFilesItCannotTakeWholeAndLeavesNothing) {
  const std::string category = "010000000000" + Col("토목", 30) + "   1";
  const std::string item = ItemLine({"010000000000", "R1", "base", "1", "100", "", "", "", "", "", "", ""});
  // 5000 bytes in one line is meant to exceed whatever line length the reader accepts.
  const std::string long_line(5000, '1');
  struct Case {
    const char* what;
    std::string main;
    std::vector<std::string> categories;
    std::vector<std::string> items;
    const char* said;  // UTF-8
  };
  const std::string main_line = Col("P1", 10) + Col("공사", 80) + "01";
  const Case cases[] = {
      {"one code twice", main_line,
       {category, "010100000000" + Col("토공", 30) + "   1", "010100000000" + Col("토공", 30) + "   1"},
       {item},
       "공종코드가 중복되었습니다: 0101 (GONGJONG.TXT 2, 3행)"},
      {"codes equal once a split character is cut", main_line,
       {category, "01020304050\xB0" + Col("a", 30) + "   1", "01020304050\xC7" + Col("b", 30) + "   1"},
       {item},
       "공종코드가 중복되었습니다: 01020304050 (GONGJONG.TXT 2, 3행)"},
      {"a long MAIN.TXT line", long_line, {category}, {item}, "MAIN.TXT 1행이 너무 깁니다"},
      {"a code that is only half a character", "\xDD", {category}, {item}, "MAIN.TXT에 공사코드가 없습니다"},
      {"a long category line", main_line, {category, long_line}, {item}, "GONGJONG.TXT 2행이 너무 깁니다"},
      {"a long item line", main_line, {category}, {item, item, long_line}, "MAINPART.TXT 3행이 너무 깁니다"},
  };
  for (const Case& c : cases) {
    // Messages are cleared per case so that exactly one message can be checked for each case.
    interaction_.shown.clear();
    Write("MAIN.TXT", {c.main});
    Write("GONGJONG.TXT", c.categories);
    Write("MAINPART.TXT", c.items);
    EXPECT_FALSE(Import()) << c.what;
    ASSERT_EQ(interaction_.Texts().size(), 1u) << c.what;
    EXPECT_NE(interaction_.Texts()[0].find(c.said), std::string::npos) << c.what << ": " << interaction_.Texts()[0];
    // Every refusal must leave both `_USER` and `_MASTER/_TMP` empty and the project closed, even
    // when the failing line comes after good ones.
    EXPECT_TRUE(fs::is_empty(program_ / "_USER")) << c.what;
    EXPECT_TRUE(fs::is_empty(program_ / "_MASTER" / "_TMP")) << c.what;
    EXPECT_FALSE(module_.project().IsOpen()) << c.what;
  }
}

}  // namespace
}  // namespace tavrel::textio
