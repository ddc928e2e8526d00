// Tests of the desktop entries of a folder installation, written into a
// temporary home: what each file says, the default program of *.tav, and
// that removal takes only what names its own installation.
#include "platform/DesktopIntegration.h"

#include <gtest/gtest.h>

#include "support/TempDir.h"

namespace tavrel::platform {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Each test gets a fresh temporary home whose installation folder contains a space and the text
// $HOME and whose desktop folder has a Hangul name, so every written path must survive quoting and
// escaping.
class DesktopIntegrationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(installation_ / "icons");
    for (const char* icon :
         {"tavrel-48.png", "tavrel-256.png", "application-x-tavrel-48.png", "other-48.png"}) {
      testing::WriteFile(installation_ / "icons" / icon, icon);
    }
  }

  testing::TempDir home_;
  // Declared after home_ so that home_ is already built when these paths are formed; they are the
  // data, config and desktop places, in that order.
  XdgPlaces places_{home_ / ".local/share", home_ / ".config", home_ / "바탕화면"};
  fs::path installation_ = home_ / "My Apps/Tavrel $HOME";
};

TEST_F(DesktopIntegrationTest, ExecArgumentsAreQuotedAndEscaped) {
  EXPECT_EQ(DesktopExecArgument("/home/kim/Tavrel/tavrel"), "\"/home/kim/Tavrel/tavrel\"");
  EXPECT_EQ(DesktopExecArgument("/a b/t"), "\"/a b/t\"");
  EXPECT_EQ(DesktopExecArgument("/a$b/t"), "\"/a\\\\$b/t\"");
  EXPECT_EQ(DesktopExecArgument("/a\"b"), "\"/a\\\\\"b\"");
  EXPECT_EQ(DesktopExecArgument("/100%/t"), "\"/100%%/t\"");
  EXPECT_EQ(DesktopExecArgument("/a\\b"), "\"/a\\\\\\\\b\"");
}

TEST_F(DesktopIntegrationTest, TheDesktopLauncherStartsTheProgramInItsFolder) {
  ASSERT_TRUE(WriteDesktopShortcut(places_, installation_).ok());
  fs::path launcher = places_.desktop / "tavrel.desktop";
  std::string text = ReadFile(launcher);
  EXPECT_TRUE(Contains(text, "Name=입찰내역관리 (Tavrel)\n"));
  // The Exec line carries the escaped path of the tavrel program in the installation, as traced in
  // the escaping test, while Path= below holds the folder unescaped.
  EXPECT_TRUE(
      Contains(text, "Exec=\"" + (home_ / "My Apps/Tavrel \\\\$HOME/tavrel").string() + "\"\n"))
      << text;
  EXPECT_TRUE(Contains(text, "Path=" + installation_.string() + "\n"));
  EXPECT_TRUE(Contains(text, "Icon=" + (installation_ / "icons/tavrel-256.png").string() + "\n"));
  // The owner-execute bit must be set on the launcher file.
  EXPECT_NE(fs::status(launcher).permissions() & fs::perms::owner_exec, fs::perms::none)
      << "a launcher is executable";
}

// WriteMenuFolder writes three entries under applications, a directory file and a merged menu that
// lists all three entries by file name.
TEST_F(DesktopIntegrationTest, TheMenuFolderHoldsTheThreeEntries) {
  ASSERT_TRUE(WriteMenuFolder(places_, installation_).ok());
  fs::path applications = places_.data_home / "applications";
  EXPECT_TRUE(Contains(ReadFile(applications / "tavrel.desktop"), "Name=입찰내역관리 (Tavrel)\n"));
  std::string help = ReadFile(applications / "tavrel-help.desktop");
  EXPECT_TRUE(Contains(help, "Name=입찰내역관리 도움말\n"));
  // Help opens the HTML page through xdg-open, with the installation folder escaped the same way
  // as in Exec.
  EXPECT_TRUE(Contains(help, "Exec=xdg-open \"" +
                                 (installation_.parent_path() / "Tavrel \\\\$HOME").string() +
                                 "/입찰내역관리.html\"\n"))
      << help;
  std::string uninstall = ReadFile(applications / "tavrel-uninstall.desktop");
  EXPECT_TRUE(Contains(uninstall, "Name=입찰내역관리 제거\n"));
  EXPECT_TRUE(Contains(uninstall, "/tavrel-uninstall\"\n"));
  EXPECT_TRUE(Contains(ReadFile(places_.data_home / "desktop-directories/tavrel.directory"),
                       "Name=입찰내역관리\n"));
  std::string menu = ReadFile(places_.config_home / "menus/applications-merged/tavrel.menu");
  for (const char* part : {"<Name>입찰내역관리</Name>", "<Filename>tavrel.desktop</Filename>",
                           "<Filename>tavrel-help.desktop</Filename>",
                           "<Filename>tavrel-uninstall.desktop</Filename>"}) {
    EXPECT_TRUE(Contains(menu, part)) << part;
  }
}

TEST_F(DesktopIntegrationTest, ProjectFilesOpenInTheInstalledProgram) {
  // RegisterProjectType yields a bool, true on this first registration; the MIME package, the
  // hidden opener entry, mimeapps.list and the icons are all checked after it.
  auto first = RegisterProjectType(places_, installation_);
  ASSERT_TRUE(first.ok()) << first.status().ToString();
  EXPECT_TRUE(*first);
  std::string mime = ReadFile(places_.data_home / "mime/packages/tavrel.xml");
  EXPECT_TRUE(Contains(mime, "<mime-type type=\"application/x-tavrel\">"));
  EXPECT_TRUE(Contains(mime, "<glob pattern=\"*.tav\"/>"));
  EXPECT_TRUE(Contains(mime, "<glob pattern=\"MAIN.TXT\" case-sensitive=\"true\"/>"));
  std::string opener = ReadFile(places_.data_home / "applications/tavrel-open.desktop");
  // %f hands the opened file to the program after its quoted path.
  EXPECT_TRUE(Contains(opener, "/tavrel\" %f\n")) << opener;
  EXPECT_TRUE(
      Contains(opener, "MimeType=application/x-tavrel;application/x-tavrel-text-project;\n"));
  EXPECT_TRUE(Contains(opener, "NoDisplay=true\n"));
  std::string list = ReadFile(places_.config_home / "mimeapps.list");
  // With no mimeapps.list before, the file holds exactly the section header and one default line
  // for each of the two MIME types.
  EXPECT_EQ(list,
            "[Default Applications]\napplication/x-tavrel=tavrel-open.desktop;\n"
            "application/x-tavrel-text-project=tavrel-open.desktop;\n");
  EXPECT_TRUE(Contains(mime, "<sub-class-of type=\"text/plain\"/>"))
      << "text editors stay on offer";
  // The 48-pixel icons land in hicolor by name: tavrel-48.png as apps/tavrel.png,
  // application-x-tavrel-48.png under mimetypes, and other-48.png nowhere.
  EXPECT_EQ(ReadFile(places_.data_home / "icons/hicolor/48x48/apps/tavrel.png"), "tavrel-48.png");
  EXPECT_EQ(ReadFile(places_.data_home / "icons/hicolor/48x48/mimetypes/application-x-tavrel.png"),
            "application-x-tavrel-48.png");
  EXPECT_FALSE(fs::exists(places_.data_home / "icons/hicolor/48x48/apps/other.png"));

  auto again = RegisterProjectType(places_, installation_);
  ASSERT_TRUE(again.ok());
  EXPECT_FALSE(*again) << "registered to the same program already: nothing is rewritten";
}

// The list names another program as the default for application/x-tavrel and has unrelated lines
// in two sections; registration replaces only that default and leaves the text/plain and [Added
// Associations] lines in place.
TEST_F(DesktopIntegrationTest, AnotherProgramsAssociationIsTakenOverAndOtherLinesKept) {
  fs::create_directories(places_.config_home);
  testing::WriteFile(places_.config_home / "mimeapps.list",
                     "[Default Applications]\ntext/plain=org.gnome.TextEditor.desktop\n"
                     "application/x-tavrel=other-program.desktop;\n\n[Added "
                     "Associations]\nimage/png=viewer.desktop;\n");
  auto taken = RegisterProjectType(places_, installation_);
  ASSERT_TRUE(taken.ok());
  EXPECT_TRUE(*taken);
  std::string list = ReadFile(places_.config_home / "mimeapps.list");
  EXPECT_TRUE(Contains(list, "application/x-tavrel=tavrel-open.desktop;\n"));
  EXPECT_FALSE(Contains(list, "other-program.desktop"));
  EXPECT_TRUE(Contains(list, "text/plain=org.gnome.TextEditor.desktop\n"));
  EXPECT_TRUE(Contains(list, "image/png=viewer.desktop;\n"));
}

TEST_F(DesktopIntegrationTest, RemovalTakesOnlyWhatNamesItsInstallation) {
  ASSERT_TRUE(WriteDesktopShortcut(places_, installation_).ok());
  ASSERT_TRUE(WriteMenuFolder(places_, installation_).ok());
  ASSERT_TRUE(RegisterProjectType(places_, installation_).ok());
  // Another installation's entry of the same name stays.
  fs::path other = places_.desktop / "tavrel.desktop";
  // This rewrites the same tavrel.desktop on the desktop for another folder, so the launcher now
  // names Other/Tavrel and removing our entries must leave it.
  ASSERT_TRUE(WriteDesktopShortcut(places_, home_ / "Other/Tavrel").ok());
  // A folder whose name begins like ours is another one too.
  std::vector<fs::path> none = RemoveDesktopEntries(places_, installation_.string().substr(0, 10));
  EXPECT_TRUE(none.empty());
  std::vector<fs::path> removed = RemoveDesktopEntries(places_, installation_);
  EXPECT_TRUE(fs::exists(other)) << "written for another installation";
  for (const char* gone :
       {"applications/tavrel.desktop", "applications/tavrel-help.desktop",
        "applications/tavrel-uninstall.desktop", "applications/tavrel-open.desktop",
        "desktop-directories/tavrel.directory", "mime/packages/tavrel.xml",
        "icons/hicolor/48x48/apps/tavrel.png"}) {
    EXPECT_FALSE(fs::exists(places_.data_home / gone)) << gone;
  }
  EXPECT_FALSE(fs::exists(places_.config_home / "menus/applications-merged/tavrel.menu"));
  std::string list = ReadFile(places_.config_home / "mimeapps.list");
  // mimeapps.list itself remains; only our default lines are taken out.
  EXPECT_FALSE(Contains(list, "tavrel-open.desktop")) << list;
  // Ten paths are reported as removed.
  EXPECT_EQ(removed.size(), 10u);
}

}  // namespace
}  // namespace tavrel::platform
