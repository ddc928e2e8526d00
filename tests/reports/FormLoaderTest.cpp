// Tests of loading print forms: the definition tables a family needs, the
// form marked as used last, hidden items, and forms that are damaged,
// hostile or too large — each refused with a message, never a crash.
#include "reports/FormLoader.h"

#include <gtest/gtest.h>

#include "FormFixture.h"
#include "reports/FormTables.h"
#include "xbase/Cp949.h"

namespace tavrel::reports {
namespace {

namespace fs = std::filesystem;

// Adds helpers over the fixture's program directory: the path of a definition table, the last-used
// marks of a family read back from its main setup table, and a family of three forms with chosen
// marks.
class FormLoaderTest : public FormFixture {
 protected:
  // Tests remove or overwrite files through this path, and the next FormLoader opened on the
  // program directory sees the change.
  fs::path Definition(const std::string& name) { return FormDirectory(program_.path()) / name; }

  // The LASTPRINTF marks of the family's forms, in FORMNO order.
  std::string Marks(const std::string& prefix = "ETEST") {
    xbase::Table table;
    EXPECT_TRUE(table.Open(Definition(prefix + "_M0.DBF")).ok());
    EXPECT_TRUE(table.SetOrder("FORMNO").ok());
    std::string marks;
    // The loop ends on a failed step, on record number 0, or at end of file. Each form adds its
    // FORMNO, then '*' if marked or '.' if not, so forms 1 to 3 with only form 3 marked read
    // "1.2.3*".
    for (Status s = table.First(); s.ok() && table.RecNo() != 0 && !table.Eof(); s = table.Next()) {
      marks += table.GetText("FORMNO") + (table.GetText("LASTPRINTF") == "*" ? "*" : ".");
    }
    return marks;
  }

  static FormFamily ThreeForms(const char* mark1, const char* mark2, const char* mark3) {
    FormFamily family;
    family.main["LASTPRINTF"] = mark1;
    // Forms 3 and 2 are written after form 1, in that order, so Marks has to read them through the
    // FORMNO order rather than record order. Each argument is the mark of the form with its
    // number.
    family.more_forms = {{{"FORMNO", "3"}, {"FORMNAME", "셋"}, {"LASTPRINTF", mark3}},
                         {{"FORMNO", "2"}, {"FORMNAME", "둘"}, {"LASTPRINTF", mark2}}};
    return family;
  }
};

TEST_F(FormLoaderTest, MissingDefinitionTablesAreNamedInOrder) {
  FormFamily family;
  family.Write(program_.path());
  struct Case {
    const char* removed;
    const char* message;
  } const cases[] = {
      {"ETEST_M0.DBF", "프린트 Main SetUp File이 존재하지 않습니다."},
      {"ETEST_FV.DBF", "프린트 변수-Field SetUp File이 존재하지 않습니다."},
      {"ETEST_F0.DBF", "프린트 Field SetUp File이 존재하지 않습니다."},
  };
  for (const Case& c : cases) {
    // Removals add up across cases, yet each case expects one message naming the table just
    // removed. With all three gone, F0 is named, so the loader checks F0, then FV, then M0, and
    // stops at the first one missing.
    fs::remove(Definition(c.removed));
    // Cleared so that Texts holds only this case's message.
    interaction_.shown.clear();
    FormLoader loader(program_.path(), interaction_);
    EXPECT_FALSE(loader.OpenMainSetup("ETEST"));
    EXPECT_EQ(interaction_.Texts(), std::vector<std::string>{c.message});
  }
  // A prefix that is not five characters names no family.
  FormLoader loader(program_.path(), interaction_);
  EXPECT_FALSE(loader.OpenMainSetup("ETES"));
}

TEST_F(FormLoaderTest, TheFirstMarkedFormIsUsedAndRememberedAlone) {
  struct Case {
    const char *mark1, *mark2, *mark3;
    const char* used;
    const char* after;
  } const cases[] = {
      {"", "", "", "1", "1*2.3."},      // none marked: the first, marked at close
      {"", "", "*", "3", "1.2.3*"},
      {"", "*", "*", "2", "1.2*3*"},    // marks after the first one may stay
      {"*", "", "*", "1", "1*2.3*"},
  };
  for (const Case& c : cases) {
    ThreeForms(c.mark1, c.mark2, c.mark3).Write(program_.path());
    FormLoader loader(program_.path(), interaction_);
    ASSERT_TRUE(loader.OpenMainSetup("ETEST"));
    EXPECT_EQ(loader.Setup().form_no, c.used);
    EXPECT_EQ(loader.Forms().size(), 3u);
    EXPECT_EQ(loader.Setup().form_no, c.used);  // listing the forms does not move the form in use
    // Per the expected strings, remembering marks the form in use and clears marks only before it.
    // In the case with marks on 2 and 3, form 2 is used and form 3 keeps its '*'.
    loader.RememberLastUsed();
    EXPECT_EQ(Marks(), c.after);
  }
  ThreeForms("*", "", "").Write(program_.path());
  FormLoader loader(program_.path(), interaction_);
  ASSERT_TRUE(loader.OpenMainSetup("ETEST"));
  // SelectForm moves the form in use. An unknown number fails and leaves form 3 in place, so the
  // single mark passes from form 1 to form 3.
  ASSERT_TRUE(loader.SelectForm("3"));
  EXPECT_FALSE(loader.SelectForm("9"));
  EXPECT_EQ(loader.Setup().form_no, "3");
  loader.RememberLastUsed();
  EXPECT_EQ(Marks(), "1.2.3*");
}

TEST_F(FormLoaderTest, ItemsVariablesAndHiddenItems) {
  FormFamily family;
  family.fields = {{1, "NAME", "EKOG10"}, {2, "CST", "EKOG10", "N"}, {3, "G-ONLY"}, {4, "LABOR", "EKOG10", "N"}};
  // Each pair ties a field sequence number to a variable name; seq 4 repeats C, and seq 9 matches
  // no field.
  family.variables = {{2, "C"}, {3, "X"}, {4, "C"}, {9, "Z"}};
  family.items = {
      {.type = "F", .field = 1},
      {.type = "F", .field = 2},   // a field variable C
      {.type = "F", .field = 77},  // no such field: prints its box only
      {.type = "V", .val_name = "T", .cal = "C * 2 ", .val_add = "A"},
  };
  family.Write(program_.path());
  FormLoader loader(program_.path(), interaction_);
  ASSERT_TRUE(loader.OpenMainSetup("ETEST"));
  ASSERT_TRUE(loader.PrepareForPrinting());
  const PrintForm& form = loader.form();
  // X has a field definition and gets a hidden item; C is taken; Z has no
  // field definition.
  ASSERT_EQ(form.items.size(), 5u);
  EXPECT_TRUE(form.items[4].hidden);
  EXPECT_TRUE(form.items[4].area.empty());
  EXPECT_EQ(form.items[4].field->field_name, "G-ONLY");
  EXPECT_FALSE(form.items[2].field.has_value());
  ASSERT_EQ(form.variables.size(), 3u);
  EXPECT_EQ(form.variables[0].name, "C");
  // C points at item 1, the item printing field 2.
  EXPECT_EQ(form.variables[0].item, 1);
  // The V item is the second variable: kind 'C' because it has a CAL, accumulating through its
  // val_add, with its expression stripped of blanks.
  EXPECT_EQ(form.variables[1].kind, 'C');
  EXPECT_TRUE(form.variables[1].accumulates);
  EXPECT_EQ(form.variables[1].expression, "C*2");
  EXPECT_EQ(form.variables[2].name, "X");
  EXPECT_EQ(form.variables[2].item, 4);
  EXPECT_TRUE(form.has_calculated);
  // The four written items, each of the default area DE, are listed in bands.dm; the hidden item,
  // with no area, is not.
  EXPECT_EQ(form.bands.dm, (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(FormLoaderTest, FormsTooLargeAreRefusedNamingTheForm) {
  struct Case {
    int items;
    int variables;
    const char* message;
  } const cases[] = {
      {250, 0, "프린트폼 ETEST-1 (시험)의 항목이 너무 많아 출력할 수 없습니다.\r\r항목 250개 (최대 249개)"},
      {10000, 0, "프린트폼 ETEST-1 (시험)의 항목이 너무 많아 출력할 수 없습니다.\r\r항목 10000개 (최대 249개)"},
      {200, 200, "프린트폼 ETEST-1 (시험)의 변수가 너무 많아 출력할 수 없습니다.\r\r변수 200개 (최대 199개)"},
  };
  for (const Case& c : cases) {
    FormFamily family;
    for (int i = 0; i < c.items; ++i) {
      // The first `variables` items are V items and the rest are default items, so the third case
      // stays within the item limit and fails only on variables.
      family.items.push_back(i < c.variables ? Item{.type = "V", .val_name = "A", .cal = "A+1"} : Item{});
    }
    family.Write(program_.path());
    interaction_.shown.clear();
    FormLoader loader(program_.path(), interaction_);
    ASSERT_TRUE(loader.OpenMainSetup("ETEST"));
    EXPECT_FALSE(loader.PrepareForPrinting());
    // A refused form keeps no items to print.
    EXPECT_TRUE(loader.form().items.empty());
    EXPECT_EQ(interaction_.Texts(), std::vector<std::string>{c.message});
  }
  // Exactly 249 items and 199 variables fit.
  FormFamily family;
  for (int i = 0; i < 249; ++i) family.items.push_back(i < 199 ? Item{.type = "V", .val_name = "A"} : Item{});
  family.Write(program_.path());
  FormLoader loader(program_.path(), interaction_);
  ASSERT_TRUE(loader.OpenMainSetup("ETEST"));
  EXPECT_TRUE(loader.PrepareForPrinting());
}

TEST_F(FormLoaderTest, DamagedTablesAreReportedNotTrusted) {
  FormFamily family;
  family.items = {{.caption = "가"}};
  family.Write(program_.path());
  // A table the family wrote is overwritten with 700 junk bytes. The main setup still opens, and
  // the failure comes at PrepareForPrinting with a single message; rfind from 0 checks that it
  // starts with "File Open Error".
  testing::WriteFile(Definition("ETEST_S1.DBF"), std::string(700, '\x1f'));
  {
    FormLoader loader(program_.path(), interaction_);
    ASSERT_TRUE(loader.OpenMainSetup("ETEST"));
    EXPECT_FALSE(loader.PrepareForPrinting());
    ASSERT_EQ(interaction_.Texts().size(), 1u);
    EXPECT_EQ(interaction_.Texts()[0].rfind("File Open Error", 0), 0u);
  }

  // A damaged main setup table already fails at OpenMainSetup.
  testing::WriteFile(Definition("ETEST_M0.DBF"), "not a table at all");
  interaction_.shown.clear();
  FormLoader second(program_.path(), interaction_);
  EXPECT_FALSE(second.OpenMainSetup("ETEST"));
  ASSERT_EQ(interaction_.Texts().size(), 1u);
  EXPECT_EQ(interaction_.Texts()[0].rfind("File Open Error", 0), 0u);
}

TEST_F(FormLoaderTest, SetupValuesAreWrittenBack) {
  FormFamily family;
  family.main["PAPERTOPMA"] = "20";
  family.main["LINECOUNT"] = "1";
  family.main["DETAILHEIG"] = "4x";  // unreadable heights count as 0
  family.main["GTOTALHEIG"] = " 60";
  family.Write(program_.path());
  {
    // The first loader lives in its own scope and is gone before the second loader reads the
    // stored values anew.
    FormLoader loader(program_.path(), interaction_);
    ASSERT_TRUE(loader.OpenMainSetup("ETEST"));
    FormSetup setup = loader.Setup();
    EXPECT_EQ(setup.paper_top, 20);
    EXPECT_EQ(setup.line_count, 1);
    EXPECT_EQ(setup.detail_height, 0);
    EXPECT_EQ(setup.gtotal_height, 60);
    // These are read back below as paper_top, paper_left, paper_height and line_count, in that
    // order.
    ASSERT_TRUE(loader.StoreSetup(30, 40, 500, 2));
  }
  FormLoader loader(program_.path(), interaction_);
  ASSERT_TRUE(loader.OpenMainSetup("ETEST"));
  FormSetup setup = loader.Setup();
  EXPECT_EQ(setup.paper_top, 30);
  EXPECT_EQ(setup.paper_left, 40);
  EXPECT_EQ(setup.paper_height, 500);
  EXPECT_EQ(setup.line_count, 2);
  EXPECT_EQ(loader.page_offset, 0);  // only the dialog sets these, for the window's life
  EXPECT_EQ(loader.line_weight, 0);
}

}  // namespace
}  // namespace tavrel::reports
