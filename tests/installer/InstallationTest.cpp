// Tests of the installation and the removal without a window: Setting.ZIP
// archives made in the test, unpacked through the archive library as setup
// does, hostile ones included; and the removal by UnInst.dat.
#include "installer/Installation.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "installer/UninstallList.h"
#include "installer/Uninstallation.h"
#include "platform/ProgramRun.h"
#include "support/RecordingInteraction.h"
#include "support/RecordingProgress.h"
#include "support/TempDir.h"
#include "support/ZipFixture.h"

namespace tavrel::installer {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::RecordingInteraction;
using testing::TempDir;
using testing::WriteFile;
using testing::ZipMembers;

// The closing message of every failed installation; each refusal test expects it as the last shown
// text.
constexpr const char* kInstallError = "프로그램설치 오류.\n\n확인하신 후 다시 작업 하십시오.";

// Turns each '\r' into '\n' so shown texts compare the same whichever line end they were built
// with; "A\r\nB" becomes "A\n\nB", which is why this only suits texts written with lone '\r' or
// '\n'.
std::string Lines(std::string text) {
  for (char& c : text) {
    if (c == '\r') c = '\n';
  }
  return text;
}

// A source folder (Setting.ZIP and the archive library, as setup finds them)
// and a place to install into.
class InstallationTest : public ::testing::Test {
 protected:
  // Setup looks for the archive library beside Setting.ZIP, so a copy from the staged build goes
  // into the source folder before each test.
  void SetUp() override {
    fs::create_directories(source_);
    fs::copy_file(fs::path(TAVREL_STAGE_DIR) / "libparcel32.so", source_ / "libparcel32.so");
  }

  void WriteSetting(const ZipMembers& members) {
    testing::WriteZip(source_ / "Setting.ZIP", members);
  }

  // A new Installation per call, but it shares the fixture's interaction and progress, so shown
  // texts pile up across calls unless a test clears `interaction_.shown` first.
  bool Install(const fs::path& target) {
    Installation installation(interaction_, progress_);
    return installation.Run(source_, target);
  }

  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const std::string& text : interaction_.Texts()) texts.push_back(Lines(text));
    return texts;
  }

  // Every path under `root`, relative, for "nothing was written here".
  static std::vector<std::string> Tree(const fs::path& root) {
    std::vector<std::string> paths;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      paths.push_back(entry.path().lexically_relative(root).string());
    }
    std::sort(paths.begin(), paths.end());
    return paths;
  }

  TempDir dir_;
  fs::path source_ = dir_ / "source";
  fs::path target_ = dir_ / "home/kim/Tavrel";
  RecordingInteraction interaction_;
  testing::RecordingProgress progress_;
};

// Members written with backslashes must land in real folders. The uninstall list holds each file
// relative to the target and ends with "/UnInst.dat". Progress counts only the five archive
// members, so the list itself does not move it. Only "tavrel" gets the owner execute bit.
TEST_F(InstallationTest, UnpacksEveryMemberIntoItsFolderAndListsIt) {
  WriteSetting({{"tavrel", "#!/bin/sh\n"},
                {"libparcel32.so", "library"},
                {"_MASTER/_STROOM/ECOD11.DBF", "template"},
                {"_MASTER\\_RPTFORM\\FORM01.DBF", "made on Windows"},
                {"icons/tavrel-48.png", "png"}});
  ASSERT_TRUE(Install(target_)) << ::testing::PrintToString(Texts());
  EXPECT_TRUE(interaction_.shown.empty());
  EXPECT_EQ(ReadFile(target_ / "_MASTER/_STROOM/ECOD11.DBF"), "template");
  EXPECT_EQ(ReadFile(target_ / "_MASTER/_RPTFORM/FORM01.DBF"), "made on Windows");
  for (const char* sub : {"_MASTER/_MST", "_MASTER/_TMP", "_USER"})
    EXPECT_TRUE(fs::is_directory(target_ / sub)) << sub;
  EXPECT_NE(fs::status(target_ / "tavrel").permissions() & fs::perms::owner_exec, fs::perms::none)
      << "the programs are executable";
  EXPECT_EQ(fs::status(target_ / "libparcel32.so").permissions() & fs::perms::owner_exec,
            fs::perms::none);
  auto records = ReadUninstallList(target_ / "UnInst.dat");
  ASSERT_TRUE(records.ok());
  std::vector<std::string> files;
  for (const UninstallRecord& record : *records) {
    EXPECT_EQ(record.directory, target_.string());
    files.push_back(record.file);
  }
  EXPECT_EQ(files, (std::vector<std::string>{
                       "tavrel", "libparcel32.so", "_MASTER/_STROOM/ECOD11.DBF",
                       "_MASTER/_RPTFORM/FORM01.DBF", "icons/tavrel-48.png", "/UnInst.dat"}));
  EXPECT_EQ(progress_.maximum, 5);
  EXPECT_EQ(progress_.position, 5);
  EXPECT_EQ(progress_.labels.back(), (target_ / "icons/").string())
      << "the label names the folder being filled";
}

// Each case removes the previous archive first, so "missing" really finds none; all four give the
// same two messages and no target folder.
TEST_F(InstallationTest, AMissingEmptyOrDamagedSettingInstallsNothing) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> make;
  };
  const Case cases[] = {
      {"missing", [](const fs::path&) {}},
      {"empty file", [](const fs::path& zip) { WriteFile(zip, ""); }},
      {"not an archive",
       [](const fs::path& zip) { WriteFile(zip, "this is not a zip archive at all"); }},
      {"an archive without members", [](const fs::path& zip) { testing::WriteZip(zip, {}); }},
  };
  // The interaction is cleared per case so Texts() holds only this run's messages.
  for (const Case& one : cases) {
    fs::remove(source_ / "Setting.ZIP");
    one.make(source_ / "Setting.ZIP");
    interaction_.shown.clear();
    EXPECT_FALSE(Install(target_)) << one.what;
    EXPECT_EQ(Texts(), (std::vector<std::string>{"저장할 자료가 없습니다.", kInstallError}))
        << one.what;
    EXPECT_FALSE(fs::exists(target_)) << one.what << ": nothing is made";
  }
}

// A file of that name that is not a loadable library must stop the installation as if it were
// absent.
TEST_F(InstallationTest, WithoutTheArchiveLibraryNothingIsInstalled) {
  WriteSetting({{"A.DBF", "a"}});
  fs::remove(source_ / "libparcel32.so");
  WriteFile(source_ / "libparcel32.so", "not a library");
  EXPECT_FALSE(Install(target_));
  EXPECT_EQ(Texts(), (std::vector<std::string>{"DLL Not Found", kInstallError}));
  EXPECT_FALSE(fs::exists(target_));
}

// Each hostile name follows a harmless member, so an empty target proves the whole archive is
// checked before the first member is written.
TEST_F(InstallationTest, HostileNamesAreRefusedBeforeAnythingIsWritten) {
  const char* hostile[] = {"/etc/cron.d/evil",
                           "../outside.txt",
                           "_MASTER/../../outside.txt",
                           "..\\outside.txt",
                           "C:\\Windows\\evil.dll",
                           "_MASTER/./x",
                           "*.DBF",
                           "A\nB",
                           "_MASTER//x"};
  for (const char* name : hostile) {
    WriteSetting({{"GOOD.DBF", "good"}, {name, "evil"}});
    interaction_.shown.clear();
    EXPECT_FALSE(Install(target_)) << name;
    ASSERT_EQ(Texts().size(), 2u) << name;
    EXPECT_NE(Texts()[0].find("설치하지 않습니다"), std::string::npos) << Texts()[0];
    EXPECT_EQ(Texts()[1], kInstallError);
    EXPECT_FALSE(fs::exists(target_)) << name << ": refused before the folder is made";
  }
  // After all cases only the source folder exists under the test directory: not even the target's
  // parent folders were made.
  EXPECT_EQ(Tree(dir_.path()),
            (std::vector<std::string>{"source", "source/Setting.ZIP", "source/libparcel32.so"}));
}

// These two names differ only in case and so count as one file name here.
TEST_F(InstallationTest, TwoMembersOfOneFileNameAreRefused) {
  // The archive library picks a member by its file name: the second would
  // land in the first one's folder.
  WriteSetting(
      {{"_MASTER/_STROOM/FORM.DBF", "template"}, {"_MASTER/_RPTFORM/form.dbf", "print form"}});
  EXPECT_FALSE(Install(target_));
  EXPECT_NE(Texts()[0].find("a second member with the same file name"), std::string::npos)
      << Texts()[0];
}

// The link member comes second: the first member is already unpacked when the failure is met, and
// it stays while the list is not written.
TEST_F(InstallationTest, AMemberStoredAsALinkFailsTheInstallation) {
  WriteSetting({{"tavrel", "program"}, {"_MASTER/_MST/MANAGE.INI", "/etc/shadow"}});
  testing::MarkZipMemberSymbolicLink(source_ / "Setting.ZIP", "_MASTER/_MST/MANAGE.INI");
  EXPECT_FALSE(Install(target_));
  EXPECT_EQ(Texts(), (std::vector<std::string>{"ZIP파일의 구조가 틀립니다.", "Restore 실패",
                                               kInstallError}));
  // symlink_status sees a dangling link too, so this proves no link was made at all.
  EXPECT_FALSE(fs::exists(fs::symlink_status(target_ / "_MASTER/_MST/MANAGE.INI")));
  EXPECT_FALSE(fs::exists(target_ / "UnInst.dat")) << "a failed installation leaves no list";
  EXPECT_TRUE(fs::exists(target_ / "tavrel")) << "members unpacked before the failure stay";
}

// Two cases: a folder on the way to a member that is a link, then the member's own path already
// being a link to a file outside.
TEST_F(InstallationTest, ALinkInTheInstallationFolderIsNotFollowed) {
  fs::path outside = dir_ / "outside";
  fs::create_directories(outside);
  fs::create_directories(target_ / "_MASTER");
  fs::create_directory_symlink(outside, target_ / "_MASTER/_STROOM");
  WriteSetting({{"_MASTER/_STROOM/ECOD11.DBF", "template"}});
  EXPECT_FALSE(Install(target_));
  EXPECT_NE(Texts()[0].find("a symbolic link"), std::string::npos) << Texts()[0];
  EXPECT_TRUE(fs::is_empty(outside)) << "nothing is written where the link points";

  fs::remove(target_ / "_MASTER/_STROOM");
  fs::create_directories(target_ / "_MASTER/_STROOM");
  fs::create_symlink(outside / "victim", target_ / "_MASTER/_STROOM/ECOD11.DBF");
  interaction_.shown.clear();
  EXPECT_FALSE(Install(target_));
  EXPECT_TRUE(fs::is_empty(outside));
}

// A regular file in the middle of the path makes the folder impossible to create; rfind at
// position 0 checks that the message starts with the text and the full path.
TEST_F(InstallationTest, AFolderThatCannotBeMadeIsNamed) {
  WriteSetting({{"A.DBF", "a"}});
  WriteFile(dir_ / "a-file", "");
  EXPECT_FALSE(Install(dir_ / "a-file/Tavrel"));
  ASSERT_EQ(Texts().size(), 2u);
  EXPECT_EQ(
      Texts()[0].rfind("설치 폴더를 만들 수 없습니다.\n\n" + (dir_ / "a-file/Tavrel").string(), 0),
      0u)
      << Texts()[0];
  // A path under /proc cannot hold new folders, so the installation fails there as well.
  EXPECT_FALSE(Install(fs::path("/proc/self/Tavrel")));
}

// Free space must be answerable for a path whose folders do not exist yet; only a positive answer
// is required.
TEST_F(InstallationTest, FreeSpaceIsAskedWhereTheFolderWouldBe) {
  auto here = FreeBytesFor(dir_.path());
  auto deeper = FreeBytesFor(dir_ / "not/yet/made/Tavrel");
  ASSERT_TRUE(here && deeper);
  EXPECT_GT(*deeper, 0u);
}

#ifdef TAVREL_SETTING_ZIP
// Runs only when the build supplies the real Setting.ZIP; it checks the executables, a few
// templates and that setup does not install itself.
TEST_F(InstallationTest, TheBuiltSettingInstallsAProgramThatRuns) {
  fs::copy_file(TAVREL_SETTING_ZIP, source_ / "Setting.ZIP");
  ASSERT_TRUE(Install(target_)) << ::testing::PrintToString(Texts());
  for (const char* program : {"tavrel", "tavrel-cli", "tavdown", "tavrel-uninstall"}) {
    EXPECT_NE(fs::status(target_ / program).permissions() & fs::perms::owner_exec, fs::perms::none)
        << program;
  }
  EXPECT_TRUE(fs::exists(target_ / "_MASTER/_STROOM/EMST10.DBF"));
  EXPECT_TRUE(fs::exists(target_ / "icons/tavrel-256.png"));
  EXPECT_FALSE(fs::exists(target_ / "tavrel-setup")) << "setup is not part of what it installs";
  // The installed program finds its program directory beside it.
  unsetenv("TAVREL_HOME");
  fs::copy_file(TAVREL_SAMPLE_ARCHIVE, dir_ / "sample.Tav");
  std::optional<std::string> info = platform::RunProgram(
      {(target_ / "tavrel-cli").string(), "info", (dir_ / "sample.Tav").string()});
  ASSERT_TRUE(info.has_value());
  EXPECT_NE(info->find("\"form\":\"archive\""), std::string::npos) << *info;
}
#endif

// --- removal ---------------------------------------------------------------

class UninstallationTest : public InstallationTest {
 protected:
  // Every removal test starts from a finished three-member installation; the shown texts are
  // cleared so only the removal's messages are seen.
  void SetUp() override {
    InstallationTest::SetUp();
    WriteSetting({{"tavrel", "program"},
                  {"_MASTER/_STROOM/ECOD11.DBF", "template"},
                  {"_MASTER/_RPTFORM/FORM01.DBF", "form"}});
    ASSERT_TRUE(Install(target_));
    interaction_.shown.clear();
    // The desktop and menu places lie inside the test directory, so the removal never touches the
    // real home.
    places_ = {dir_ / "home/.local/share", dir_ / "home/.config", dir_ / "home/Desktop"};
  }

  bool Uninstall() {
    Uninstallation uninstallation(interaction_, places_);
    return uninstallation.Run(target_);
  }

  platform::XdgPlaces places_;
};

// The first answer agrees to the removal, the second declines deleting the user's projects. Three
// texts are expected: the confirmation, the question about the projects, and a final note that
// they were kept.
TEST_F(UninstallationTest, RemovesWhatWasInstalledAndAsksBeforeTheProjects) {
  WriteFile(target_ / "_USER/PROJ.Tav", "the user's work");
  WriteFile(target_ / "TavFormSet.ini", "written by the program");
  interaction_.ScriptAnswers({data::Answer::kYes, data::Answer::kNo});
  ASSERT_TRUE(Uninstall());
  EXPECT_FALSE(fs::exists(target_ / "tavrel"));
  EXPECT_FALSE(fs::exists(target_ / "_MASTER"));
  EXPECT_FALSE(fs::exists(target_ / "UnInst.dat"));
  EXPECT_EQ(ReadFile(target_ / "_USER/PROJ.Tav"), "the user's work") << "the user said No";
  // Files that were not installed stay, since only names in the list are removed.
  EXPECT_EQ(ReadFile(target_ / "TavFormSet.ini"), "written by the program") << "not in the list";
  ASSERT_EQ(interaction_.shown.size(), 3u);
  EXPECT_TRUE(interaction_.shown[1].question);
  EXPECT_NE(Lines(Texts()[1]).find("이 자료도 지우시겠습니까?"), std::string::npos);
  EXPECT_NE(Texts()[2].find("지우지 않았습니다"), std::string::npos) << "says what stays";
}

// Saying yes to the projects as well leaves nothing, not even the target folder.
TEST_F(UninstallationTest, WithTheProjectsAgreedTheFolderGoesWhole) {
  WriteFile(target_ / "_USER/PROJ.Tav", "the user's work");
  interaction_.ScriptAnswers({data::Answer::kYes, data::Answer::kYes});
  ASSERT_TRUE(Uninstall());
  EXPECT_FALSE(fs::exists(target_));
  EXPECT_EQ(Texts().back(), "입찰내역관리(Tavrel)를 제거했습니다.");
}

// Declining the first question removes nothing and leaves the list in place for a later removal.
TEST_F(UninstallationTest, DeclinedNothingIsRemoved) {
  interaction_.ScriptAnswers({data::Answer::kNo});
  EXPECT_FALSE(Uninstall());
  EXPECT_TRUE(fs::exists(target_ / "tavrel"));
  EXPECT_TRUE(fs::exists(target_ / "UnInst.dat"));
}

TEST_F(UninstallationTest, NeverRemovesAnythingOutsideTheFolder) {
  fs::path outside = dir_ / "outside";
  WriteFile(dir_ / "victim.txt", "keep");
  fs::create_directories(outside);
  WriteFile(outside / "kept.txt", "keep");
  // A list changed by hand: names that lead out, a record of another
  // folder, and a link inside that points out.
  {
    // The list is rewritten by hand; only "tavrel" names a real installed file.
    auto writer = UninstallListWriter::Create(target_ / "UnInst.dat", target_.string());
    ASSERT_TRUE(writer.ok());
    for (const char* name : {"../../../victim.txt", "/etc/hostname", "_MASTER/../../../victim.txt",
                             "link/kept.txt", "tavrel"}) {
      ASSERT_TRUE(writer->Append(name).ok());
    }
    ASSERT_TRUE(writer->Finish().ok());
  }
  // The link is made after the list, so "link/kept.txt" leads through it to a file outside the
  // folder.
  fs::create_directory_symlink(outside, target_ / "link");
  interaction_.ScriptAnswers({data::Answer::kYes});
  ASSERT_TRUE(Uninstall());
  EXPECT_EQ(ReadFile(dir_ / "victim.txt"), "keep");
  EXPECT_EQ(ReadFile(outside / "kept.txt"), "keep");
  EXPECT_FALSE(fs::exists(target_ / "tavrel"));
}

// A list too short to be read stops the removal before anything is deleted, and the last message
// names the list file.
TEST_F(UninstallationTest, AnUnreadableListRemovesNothing) {
  WriteFile(target_ / "UnInst.dat", "short");
  interaction_.ScriptAnswers({data::Answer::kYes});
  EXPECT_FALSE(Uninstall());
  EXPECT_TRUE(fs::exists(target_ / "tavrel"));
  EXPECT_NE(Texts().back().find("UnInst.dat"), std::string::npos);
}

}  // namespace
}  // namespace tavrel::installer
