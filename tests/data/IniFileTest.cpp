// Tests of settings files and the window layouts kept in them.
#include "data/IniFile.h"

#include <gtest/gtest.h>

#include "data/WindowLayout.h"
#include "support/TempDir.h"
#include "xbase/Cp949.h"

namespace tavrel::data {
namespace {

using testing::TempDir;

// Sections and keys are matched without regard to case, CP949 bytes round-trip, and lines end in
// CRLF. The first CRLF comes right after "[Configuration]", so that section is written first.
TEST(IniFile, ReadsWhatItWritesWithoutRegardToCase) {
  TempDir dir;
  IniFile ini;
  ini.WriteBool("Configuration", "AutoCalc", true);
  ini.WriteInteger("Configuration", "EnterKey", 2);
  std::string company = Utf8ToCp949("대한건설(주)");
  ini.Write(Utf8ToCp949("업체정보"), Utf8ToCp949("회사명"), company);
  ini.Write("List", "/home/u/P1.Tav", "1");
  ASSERT_TRUE(ini.Save(dir / "T.ini").ok());

  IniFile read = IniFile::Load(dir / "T.ini");
  EXPECT_TRUE(read.ReadBool("configuration", "AUTOCALC", false));
  EXPECT_EQ(read.ReadInteger("Configuration", "EnterKey", 0), 2);
  EXPECT_EQ(read.Read(Utf8ToCp949("업체정보"), Utf8ToCp949("회사명")), company);
  EXPECT_TRUE(read.HasKey("list", "/HOME/U/P1.TAV"));
  EXPECT_EQ(testing::ReadFile(dir / "T.ini").find("\r\n"), std::string("[Configuration]").size());
}

TEST(IniFile, FallsBackOnWhatIsMissingOrDamaged) {
  TempDir dir;
  // The stray line is ignored and spaces around a value are trimmed, so " 0 " reads false. "x"
  // reads as the integer 0. A missing key gives its default, and an absent file loads as empty.
  testing::WriteFile(dir / "B.ini", "junk line\n[Configuration]\nViewGongjong=7\nDangaUpdate = 0 \nEnterKey=x\n");
  IniFile ini = IniFile::Load(dir / "B.ini");
  EXPECT_TRUE(ini.ReadBool("Configuration", "ViewGongjong", false)) << "any non-zero number is true";
  EXPECT_FALSE(ini.ReadBool("Configuration", "DangaUpdate", true));
  EXPECT_EQ(ini.ReadInteger("Configuration", "EnterKey", 0), 0);
  EXPECT_TRUE(ini.ReadBool("Configuration", "Missing", true));
  IniFile none = IniFile::Load(dir / "absent.ini");
  EXPECT_EQ(none.Read("A", "B", "default"), "default");
  // Deleting a key matches its section and name regardless of case.
  ini.DeleteKey("configuration", "viewgongjong");
  EXPECT_FALSE(ini.HasKey("Configuration", "ViewGongjong"));
}

// Kept as "left top width height". A load that finds nothing, or only blanks, returns false and
// leaves the geometry as it was.
TEST(WindowLayout, KeepsPanelPositions) {
  IniFile ini;
  PanelGeometry geometry{1, 2, 3, 4};
  EXPECT_FALSE(LoadPanelGeometry(ini, "Tav10_00Form_PanelLeft", "PanelLeft", geometry));
  EXPECT_EQ(geometry.width, 3) << "nothing changes when nothing was kept";
  SavePanelGeometry(ini, "Tav10_00Form_PanelLeft", "PanelLeft", {10, 20, 300, 400});
  EXPECT_EQ(ini.Read("Tav10_00Form_PanelLeft", "PanelLeft"), "10 20 300 400");
  ASSERT_TRUE(LoadPanelGeometry(ini, "Tav10_00Form_PanelLeft", "PanelLeft", geometry));
  EXPECT_EQ(geometry.left, 10);
  EXPECT_EQ(geometry.height, 400);
  ini.Write("S", "P", "   ");
  EXPECT_FALSE(LoadPanelGeometry(ini, "S", "P", geometry));
}

// The columns go under the key Columns in the section "<form>_<grid>_Size". Field, width and title
// round-trip, and an unknown form or grid gives no columns.
TEST(WindowLayout, KeepsGridColumns) {
  IniFile ini;
  std::vector<GridColumn> columns = {{"CODE1", 11, Utf8ToCp949("코드")}, {"NAME", 30, Utf8ToCp949("품명")}};
  SaveGridLayout(ini, "Tav10_00Form", "wwDBGridEmst10", columns);
  EXPECT_TRUE(ini.HasKey("Tav10_00Form_wwDBGridEmst10_Size", "Columns"));
  auto read = LoadGridLayout(ini, "Tav10_00Form", "wwDBGridEmst10");
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[1].field, "NAME");
  EXPECT_EQ(read[1].width, 30);
  EXPECT_EQ(read[1].title, Utf8ToCp949("품명"));
  EXPECT_TRUE(LoadGridLayout(ini, "Other", "Grid").empty());
}

// With true, captions compare regardless of case. With false, "abc" sorts after "ABD". Cell text
// keeps only whole characters that fit: the left end for left alignment, the right end for right
// alignment. A width under one character gives "".
TEST(WindowLayout, SortsCaptionsAndCutsCellText) {
  EXPECT_LT(CompareListCaptions("abc", "ABD", true), 0);
  EXPECT_EQ(CompareListCaptions("abc", "ABC", true), 0);
  EXPECT_GT(CompareListCaptions("abc", "ABD", false), 0);
  std::string korean = Utf8ToCp949("가나다");
  EXPECT_EQ(GridCellText(korean, 6, CellAlignment::kLeft), "") << "narrower than one character: nothing";
  EXPECT_EQ(GridCellText(korean, 25, CellAlignment::kLeft), Utf8ToCp949("가나"));
  EXPECT_EQ(GridCellText("1,234,567", 25, CellAlignment::kRight), ",567");
  EXPECT_EQ(GridCellText("12", 100, CellAlignment::kRight), "12");
  EXPECT_EQ(Cp949ToUtf8(RecordCountText(1234)), " 자료건수:1234건");
}

}  // namespace
}  // namespace tavrel::data
