// Tests of the settings files: defaults, the open-file registry, and the
// management information.
#include "app/Settings.h"

#include "app/ProjectGuard.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/IniFile.h"
#include "support/TempDir.h"
#include "xbase/Cp949.h"

namespace tavrel::app {
namespace {

using testing::TempDir;

// A fresh temporary folder serves as the program directory, so no settings file exists when
// LoadSettings first runs.
TEST(Settings, DefaultsOnAFreshInstallationAndWhatWasSaved) {
  TempDir program;
  data::Options options;
  // These two values differ from the defaults checked below, so the checks prove that LoadSettings
  // overwrote them rather than leaving what the caller had.
  options.auto_calc = true;
  options.enter_key = 2;
  LoadSettings(program.path(), options);
  EXPECT_TRUE(options.view_gongjong);
  EXPECT_TRUE(options.view_ilwi_deaga);
  EXPECT_TRUE(options.danga_update);
  EXPECT_FALSE(options.auto_calc);
  EXPECT_EQ(options.enter_key, 0);

  // The file uses CRLF line ends and holds an extra section, so the later save can be checked for
  // keeping what it does not own. AutoCalc=5 and EnterKey=7 test how numbers outside the expected
  // values are read.
  testing::WriteFile(program / kFormSetFile,
                     "[Configuration]\r\nAutoCalc=5\r\nEnterKey=7\r\nDangaUpdate=0\r\n[Other]\r\nX=1\r\n");
  LoadSettings(program.path(), options);
  EXPECT_TRUE(options.auto_calc) << "any non-zero number is true";
  EXPECT_EQ(options.enter_key, 0) << "an unknown key is Tab";
  EXPECT_FALSE(options.danga_update);
  options.view_gongjong = false;
  // The save writes the Configuration keys into the file that is already there, which is why X in
  // [Other] is still readable afterwards.
  SaveSettings(program.path(), options);
  data::IniFile ini = data::IniFile::Load(program / kFormSetFile);
  EXPECT_EQ(ini.Read("Configuration", "ViewGongjong"), "0");
  EXPECT_EQ(ini.Read("Configuration", "ViewIlwiDeaga"), "1");
  EXPECT_EQ(ini.Read("Other", "X"), "1") << "other sections are kept";
}

TEST(Settings, TheRegistryRefusesAProjectThatARunningProgramHolds) {
  TempDir program;
  const std::string path = "/home/u/공사.Tav";
  // As long as this hold is taken, an entry for the path is not treated as stale. The second half
  // of the test shows this by releasing the hold.
  auto hold = TakeProjectHold(program.path(), path);  // another program has it open
  ASSERT_TRUE(hold->taken());
  // The first Check of a path registers it and succeeds. Any later Check of the same spelling is
  // refused while the entry exists and its holder runs.
  EXPECT_TRUE(RegisterOpenFile(program.path(), "Check", path));
  EXPECT_FALSE(RegisterOpenFile(program.path(), "check", path));
  EXPECT_TRUE(RegisterOpenFile(program.path(), "Check", "/HOME/U/공사.TAV")) << "Linux paths differ by case";
  // Delete removes only the entry with exactly this spelling. The original path stays registered
  // and still held.
  EXPECT_TRUE(RegisterOpenFile(program.path(), "Delete", "/HOME/U/공사.TAV"));
  EXPECT_FALSE(RegisterOpenFile(program.path(), "Check", path)) << "deleting the other spelling kept this one";

  hold->Release();  // that program ended without closing
  // Once the hold is released, the old entry no longer blocks, and Check takes the path again
  // instead of refusing it.
  EXPECT_TRUE(RegisterOpenFile(program.path(), "Check", path)) << "its entry is stale";
  EXPECT_TRUE(RegisterOpenFile(program.path(), "Delete", path));
  // An action that is neither Check nor Delete returns false.
  EXPECT_FALSE(RegisterOpenFile(program.path(), "Frobnicate", "/x"));
}

// Paths that a settings file cannot keep as they are in a key: each held
// project is still refused a second time and released by its close, and none
// is taken for another.
TEST(Settings, TheRegistryKeepsPathsThatAreNoPlainKeys) {
  TempDir program;
  // Each path holds something a key line could misread: an '=' that might split key from value,
  // blanks or tabs at either end that a reader might trim, a leading ';', and a line break.
  // "a%3Db" must stay apart from "a=b", and the last path differs from the second only by its
  // trailing blank.
  const std::string paths[] = {"/home/u/a=b/P.Tav", "/home/u/P.Tav ",      " P.Tav",
                               "\t/x.Tav\t",        ";P.Tav",              "/home/u/a\r\nb.Tav",
                               "/home/u/a%3Db/P.Tav", "/home/u/P.Tav"};
  // Every hold stays alive until the test ends, so no entry turns stale while the later loop
  // deletes and checks it.
  std::vector<std::shared_ptr<platform::FileLock>> holds;  // other programs have them open
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    holds.push_back(TakeProjectHold(program.path(), path));
    ASSERT_TRUE(holds.back()->taken());
    EXPECT_TRUE(RegisterOpenFile(program.path(), "Check", path));
    EXPECT_FALSE(RegisterOpenFile(program.path(), "Check", path));
  }
  // One List key per path proves that no two of the eight spellings were folded into one key.
  EXPECT_EQ(data::IniFile::Load(program / kOpenListFile).Keys("List").size(), std::size(paths));
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    // Delete, Check, Delete: the Check succeeds only if the first Delete removed exactly this
    // path's entry. The final Delete leaves the list empty for the count below.
    EXPECT_TRUE(RegisterOpenFile(program.path(), "Delete", path));
    EXPECT_TRUE(RegisterOpenFile(program.path(), "Check", path));
    EXPECT_TRUE(RegisterOpenFile(program.path(), "Delete", path));
  }
  EXPECT_EQ(data::IniFile::Load(program / kOpenListFile).Keys("List").size(), 0u);
}

TEST(Settings, KeepsTheManagementInformation) {
  TempDir work;
  // With no management file in the folder, reading gives empty values instead of failing.
  ManagementInfo info = ReadManagementInfo(work.path());
  EXPECT_EQ(info.Get("업체정보", "회사명"), "");
  // The value is given as code page 949 bytes, so it is converted from UTF-8 before Set and back
  // after Get.
  info.Set("업체정보", "회사명", Utf8ToCp949("대한건설(주)"));
  info.Set("홈페이지", "홈페이지", "www.example.kr");
  ASSERT_TRUE(WriteManagementInfo(work.path(), info).ok());
  std::string bytes = testing::ReadFile(work / kManageFile);
  // The section name is passed in UTF-8 but appears in the file as code page 949 bytes. This shows
  // that names are converted when written.
  EXPECT_NE(bytes.find(Utf8ToCp949("[업체정보]")), std::string::npos) << "code page 949 in the file";
  ManagementInfo read = ReadManagementInfo(work.path());
  EXPECT_EQ(Cp949ToUtf8(read.Get("업체정보", "회사명")), "대한건설(주)");
  // An ASCII value comes back exactly as it was set.
  EXPECT_EQ(read.Get("홈페이지", "홈페이지"), "www.example.kr");
}

}  // namespace
}  // namespace tavrel::app
