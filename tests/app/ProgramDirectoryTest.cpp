// Tests of where the program directory is found, and of the user's own one
// made from a system package's read-only master data.
#include "app/ProgramDirectory.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "app/InstalledFiles.h"
#include "support/TempDir.h"

namespace tavrel::app {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;

void Put(const fs::path& file, const std::string& bytes) {
  fs::create_directories(file.parent_path());
  testing::WriteFile(file, bytes);
}

// A system package in a scratch root: programs in usr/bin, master data in
// usr/share/tavrel (read-only, as root's files are to a user), the library
// in usr/lib/tavrel; and an empty data home.
class InstalledLayout : public ::testing::Test {
 protected:
  // SetUp puts the package's files under a scratch root. It points XDG_DATA_HOME into that root,
  // so the user's directory is made inside it, at user_. It unsets TAVREL_HOME, so no value from
  // the environment can steer the search elsewhere.
  void SetUp() override {
    fs::create_directories(bin_);
    Put(share_ / "_MASTER/_STROOM/EMST10.DBF", "template");
    Put(share_ / "_MASTER/_RPTFORM/FORM.DBF", "form");
    Put(share_ / "입찰내역관리.html", "help");
    fs::create_directories(share_ / "_MASTER/_MST");
    // fs::permissions replaces the whole mode by default, so after this no one has write
    // permission on the installed print form.
    fs::permissions(share_ / "_MASTER/_RPTFORM/FORM.DBF",
                    fs::perms::owner_read | fs::perms::group_read);
    Put(root_ / "usr/lib/tavrel/libparcel32.so", "");
    setenv("XDG_DATA_HOME", (root_ / "home/.local/share").c_str(), 1);
    unsetenv("TAVREL_HOME");
  }
  // Only XDG_DATA_HOME needs restoring here, because SetUp already removed TAVREL_HOME.
  void TearDown() override { unsetenv("XDG_DATA_HOME"); }

  // root_ is declared first, and members are initialised in declaration order, so the scratch root
  // exists before bin_, share_ and user_ are built from it.
  testing::TempDir root_;
  fs::path bin_ = root_ / "usr/bin";
  fs::path share_ = root_ / "usr/share/tavrel";
  fs::path user_ = root_ / "home/.local/share/tavrel";
};

TEST_F(InstalledLayout, FirstStartMakesTheUsersProgramDirectory) {
  // bin_ holds no _MASTER of its own, so the search has to fall through to the package data and
  // build the user's directory from share_.
  auto found = FindProgramDirectory(bin_);
  ASSERT_TRUE(found.ok()) << found.status().ToString();
  EXPECT_EQ(*found, user_);
  EXPECT_EQ(ReadFile(user_ / "_MASTER/_STROOM/EMST10.DBF"), "template");
  EXPECT_EQ(ReadFile(user_ / "입찰내역관리.html"), "help");
  // _TMP and _USER are not in the package, so the first start has to create them; _MST is in the
  // package but empty, so it must come over as a directory.
  for (const char* sub : {"_MASTER/_MST", "_MASTER/_TMP", "_USER"})
    EXPECT_TRUE(fs::is_directory(user_ / sub)) << sub;
  // The print form is written by the program (its last use): the user's
  // copy is writable although the installed one is not.
  EXPECT_NE(fs::status(user_ / "_MASTER/_RPTFORM/FORM.DBF").permissions() & fs::perms::owner_write,
            fs::perms::none);
  EXPECT_EQ(fs::status(share_ / "_MASTER/_RPTFORM/FORM.DBF").permissions() & fs::perms::owner_write,
            fs::perms::none);
  // Only "tavrel" may remain in the data home, so any staging directory used while copying has
  // been renamed into place or removed.
  for (const auto& entry : fs::directory_iterator(user_.parent_path())) {
    EXPECT_EQ(entry.path().filename(), "tavrel") << "no staging directory is left behind";
  }
}

TEST_F(InstalledLayout, LaterStartsKeepTheUsersFilesAndAddWhatIsNew) {
  // The first call seeds the directory; the writes that follow stand in for the user's own work
  // and for a package upgrade.
  ASSERT_TRUE(FindProgramDirectory(bin_).ok());
  Put(user_ / "_MASTER/_RPTFORM/FORM.DBF", "the user's page setup");
  Put(user_ / "_USER/PROJ/GCOD11.DBF", "work");
  Put(share_ / "_MASTER/_RPTFORM/NEWFORM.DBF", "added by an upgrade");
  auto again = FindProgramDirectory(bin_);
  ASSERT_TRUE(again.ok());
  // FORM.DBF exists in both places, and the user's contents win. NEWFORM.DBF exists only in the
  // package, so it is added.
  EXPECT_EQ(ReadFile(user_ / "_MASTER/_RPTFORM/FORM.DBF"), "the user's page setup");
  EXPECT_EQ(ReadFile(user_ / "_USER/PROJ/GCOD11.DBF"), "work");
  EXPECT_EQ(ReadFile(user_ / "_MASTER/_RPTFORM/NEWFORM.DBF"), "added by an upgrade");

  // An upgrade's templates and help replace the user's copies, which the
  // program only reads.
  Put(share_ / "_MASTER/_STROOM/EMST10.DBF", "the next version's template");
  Put(share_ / "입찰내역관리.html", "new help");
  ASSERT_TRUE(FindProgramDirectory(bin_).ok());
  EXPECT_EQ(ReadFile(user_ / "_MASTER/_STROOM/EMST10.DBF"), "the next version's template");
  EXPECT_EQ(ReadFile(user_ / "입찰내역관리.html"), "new help");
  EXPECT_EQ(ReadFile(user_ / "_MASTER/_RPTFORM/FORM.DBF"), "the user's page setup");
  // No ".seeding" copy is left beside a replaced template, so the replacement finished.
  EXPECT_FALSE(fs::exists(user_ / "_MASTER/_STROOM/EMST10.DBF.seeding"));
}

TEST_F(InstalledLayout, SymbolicLinksInTheMasterDataAreNotFollowed) {
  // elsewhere lies outside share_. A directory link and a file link both point into it.
  testing::TempDir elsewhere;
  Put(elsewhere / "secret", "not ours");
  fs::create_directory_symlink(elsewhere.path(), share_ / "_MASTER/linked");
  fs::create_symlink(elsewhere / "secret", share_ / "_MASTER/secret");
  ASSERT_TRUE(FindProgramDirectory(bin_).ok());
  // symlink_status checks the link entry itself, so this fails even if a dangling link was copied.
  EXPECT_FALSE(fs::exists(fs::symlink_status(user_ / "_MASTER/linked")));
  EXPECT_FALSE(fs::exists(fs::symlink_status(user_ / "_MASTER/secret")));
}

TEST_F(InstalledLayout, CompanionsComeFromThePackageOrFromBesideTheProgram) {
  // Neither a file beside the program nor one in usr/lib/tavrel exists for "tavdown", so its name
  // falls back to bin_.
  EXPECT_EQ(CompanionFile(bin_, "libparcel32.so"), root_ / "usr/lib/tavrel/libparcel32.so");
  EXPECT_EQ(CompanionFile(bin_, "tavdown"), bin_ / "tavdown")
      << "missing everywhere: named beside the program";
  // Once a copy exists beside the program, it takes precedence over the package's library.
  Put(bin_ / "libparcel32.so", "");
  EXPECT_EQ(CompanionFile(bin_, "libparcel32.so"), bin_ / "libparcel32.so");
}

TEST_F(InstalledLayout, AFolderInstallationIsUsedWhereItIs) {
  // A _MASTER folder beside the program marks a folder installation.
  Put(bin_ / "_MASTER/_STROOM/EMST10.DBF", "in place");
  auto found = FindProgramDirectory(bin_);
  ASSERT_TRUE(found.ok());
  EXPECT_EQ(*found, bin_);
  EXPECT_FALSE(fs::exists(user_)) << "nothing is made in the data home";
}

// This test has no usr/share and no bin folder at all, so there is nothing to seed from.
TEST(ProgramDirectory, WithoutInstalledDataNothingIsMade) {
  testing::TempDir root;
  setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
  unsetenv("TAVREL_HOME");
  auto found = FindProgramDirectory(root / "bin");
  // The variable is unset before any ASSERT, so a failing assertion cannot leave it set for later
  // tests.
  unsetenv("XDG_DATA_HOME");
  ASSERT_FALSE(found.ok());
  EXPECT_TRUE(found.status().IsNotFound());
  EXPECT_FALSE(fs::exists(root / "data/tavrel"));
}

}  // namespace
}  // namespace tavrel::app
