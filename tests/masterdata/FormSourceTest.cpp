// Tests of the print-form sources: the text format read into table records,
// its errors named by line, and every shipped family loading cleanly.
#include "FormSource.h"

#include <gtest/gtest.h>

#include "data/MasterTemplates.h"
#include "reports/FormLoader.h"
#include "reports/ItemColumns.h"
#include "support/RecordingInteraction.h"
#include "support/TempDir.h"
#include "xbase/Cp949.h"

namespace tavrel::masterdata {
namespace {

namespace fs = std::filesystem;

// Returns the value of the first column with that name, or "(none)" when the record has no such
// column, so a test can tell a dropped column from an empty one.
std::string Value(const reports::DefinitionRecord& record, const std::string& column) {
  for (const auto& [name, value] : record) {
    if (name == column) return value;
  }
  return "(none)";
}

TEST(FormSource, TablesRecordsDefaultsAndPackedColumns) {
  const char* text = R"(# a comment
[M0]
FORMNO | FORMNAME | PAPERTYPE
1      | 표지     | 2

[F0]
WSEQNO | WCHKFIELD | WFIELDNAME
1 | * | G-SUM

[S1]
@default AREA=DE FONT=굴림체 SIZE=10
TYPE | X | Y  | H  | W   | STYLE | SIZE | CAPTION
T    | 5 | 10 | 20 | 300 | BU    |      | `  가  나 `
V    | 0 | 0  | 0  | 0   |       | 12.5 | #,##0
)";
  // The prefix "ETEST" names the form family; [M0], [F0] and [S1] fill main, fields and
  // items["1"].
  auto source = ParseFormSource("ETEST", text);
  ASSERT_TRUE(source.ok()) << source.status().message();
  ASSERT_EQ(source->main.size(), 1u);
  EXPECT_EQ(Cp949ToUtf8(Value(source->main[0], "FORMNAME")), "표지");
  ASSERT_EQ(source->fields.size(), 1u);
  ASSERT_EQ(source->items["1"].size(), 2u);
  const reports::DefinitionRecord& first = source->items["1"][0];
  // The [S1] table has no AREA column, so the value comes from its @default line.
  EXPECT_EQ(Value(first, "AREA"), "DE");
  // Backticks keep the spaces inside a cell: "`  가  나 `" yields "  가  나 ", where a bare cell would
  // be trimmed.
  EXPECT_EQ(Cp949ToUtf8(Value(first, "CAPTION")), "  가  나 ");
  // X, Y, H and W are packed as four digits each, so 5, 10, 20 and 300 give 0005 0010 0020 0300,
  // and the separate columns are dropped.
  EXPECT_EQ(Value(first, "BSIZE"), "0005001000200300");
  EXPECT_EQ(Value(first, "X"), "(none)");
  reports::ItemFont font = reports::ReadItemFont(Value(first, "ITEMFONT"));
  EXPECT_EQ(Cp949ToUtf8(font.face), "굴림체");
  // The empty SIZE cell takes the default 10 and gives height -20, and the second row's 12.5 gives
  // -25, so the height is minus twice the size.
  EXPECT_EQ(font.height, -20);
  // STYLE BU sets bold and underline together.
  EXPECT_EQ(font.styles, reports::kBold | reports::kUnderline);
  EXPECT_EQ(reports::ReadItemFont(Value(source->items["1"][1], "ITEMFONT")).height, -25);
}

// Each case must fail with exactly this message, counting lines from 1 with the [table] line
// included; the last case names the prefix because the fault is in the whole source.
TEST(FormSource, ErrorsNameTheLine) {
  struct Case {
    const char* text;
    const char* message;
  } const cases[] = {
      {"FORMNO\n", "line 1: text before the first [table]"},
      {"[M0]\nFORMNO | FORMNAME\n1\n", "line 3: 1 cells under 2 columns"},
      {"[XX]\n", "line 1: no table [XX]"},
      {"[S1]\nX | TYPE\nten | T\n[M0]\nFORMNO\n1\n", "line 3: a box or font column is no number"},
      {"[S1]\n@default AREA\n", "line 2: @default wants NAME=value"},
      {"[F0]\nWSEQNO\n1\n", "ETEST: no [M0] forms"},
  };
  for (const Case& c : cases) {
    auto source = ParseFormSource("ETEST", c.text);
    ASSERT_FALSE(source.ok()) << c.text;
    EXPECT_EQ(source.status().message(), c.message);
  }
  // The same valid [M0] text fails under the prefix "ETES", so the prefix itself is checked.
  EXPECT_FALSE(ParseFormSource("ETES", "[M0]\nFORMNO\n1\n").ok());
}

// Every file in TAVREL_FORMS_DIR is parsed, written as tables into a fresh program directory and
// opened through FormLoader; each form must select, have items and prepare for printing, and the
// recording interaction must show no message.
TEST(FormSource, EveryShippedFamilyLoadsWithoutAMessage) {
  testing::TempDir program;
  ASSERT_TRUE(data::WriteProgramDirectory(program.path()).ok());
  int families = 0;
  for (const auto& entry : fs::directory_iterator(TAVREL_FORMS_DIR)) {
    auto source = ReadFormSource(entry.path());
    ASSERT_TRUE(source.ok()) << source.status().message();
    ASSERT_TRUE(WriteFormTables(*source, reports::FormDirectory(program.path())).ok());
    testing::RecordingInteraction interaction;
    reports::FormLoader loader(program.path(), interaction);
    ASSERT_TRUE(loader.OpenMainSetup(source->prefix));
    for (const reports::FormChoice& form : loader.Forms()) {
      ASSERT_TRUE(loader.SelectForm(form.form_no));
      EXPECT_TRUE(loader.HasItemTable()) << source->prefix << " " << form.form_no;
      EXPECT_TRUE(loader.PrepareForPrinting()) << source->prefix << " " << form.form_no;
      EXPECT_FALSE(loader.form().items.empty());
    }
    EXPECT_TRUE(interaction.shown.empty()) << source->prefix;
    ++families;
  }
  // Fails when the directory holds no families, which would otherwise pass without checking
  // anything.
  EXPECT_GE(families, 1);
}

}  // namespace
}  // namespace tavrel::masterdata
