// Tests of which Setting.ZIP names the installer takes, and where to.
#include "installer/MemberNames.h"

#include <gtest/gtest.h>

#include "support/TempDir.h"

namespace tavrel::installer {
namespace {

namespace fs = std::filesystem;

// The stored name is split at its last separator. In directory, backslashes become forward
// slashes, while stored keeps the original text. A name ending in a separator is a folder entry
// with an empty file. Dots leading a component are accepted unless the component is exactly "." or
// "..".
TEST(MemberNames, SplitsAStoredNameIntoFolderAndFile) {
  struct Row {
    const char* stored;
    const char* directory;
    const char* file;
  };
  const Row rows[] = {
      {"tavrel", "", "tavrel"},
      {"_MASTER/_STROOM/ECOD11.DBF", "_MASTER/_STROOM/", "ECOD11.DBF"},
      {"_MASTER\\_STROOM\\ECOD11.DBF", "_MASTER/_STROOM/", "ECOD11.DBF"},
      {"_MASTER/", "_MASTER/", ""},
      {"입찰내역관리.html", "", "입찰내역관리.html"},
      {"..hidden/..x", "..hidden/", "..x"},
  };
  for (const Row& row : rows) {
    auto name = CheckMemberName(row.stored);
    ASSERT_TRUE(name.ok()) << row.stored << ": " << name.status().ToString();
    EXPECT_EQ(name->directory, row.directory) << row.stored;
    EXPECT_EQ(name->file, row.file) << row.stored;
    EXPECT_EQ(name->stored, row.stored);
  }
}

// Refused here are: empty names; absolute names, whether led by a slash, a backslash or a drive
// letter; "." and ".." components; empty components such as "a//b"; the wildcards "*" and "?"; and
// control characters, including DEL.
TEST(MemberNames, RefusesNamesThatLeaveTheFolderOrReadAsPatterns) {
  for (const char* stored :
       {"", "/etc/passwd", "\\evil", "C:evil", "D:\\x", "..", "../x", "a/../../x", "a\\..\\x",
        "./x", "a/./x", "a//b", "*", "A?.DBF", "a\nb", "a\rb", "a\tb", "a\x7f"}) {
    EXPECT_TRUE(CheckMemberName(stored).status().IsInvalidArgument()) << stored;
  }
}

// Only the file part is compared, across folders and ignoring case, so "a/X.DBF" and "b/x.dbf"
// clash. Folder entries have an empty file part and do not clash with each other.
TEST(MemberNames, FileNamesMustBeUniqueWithoutRegardToCase) {
  EXPECT_TRUE(CheckMemberNames({"a/X.DBF", "b/Y.DBF", "a/", "b/"}).ok());
  EXPECT_FALSE(CheckMemberNames({"a/X.DBF", "b/x.dbf"}).ok());
  EXPECT_FALSE(CheckMemberNames({"X.DBF", "X.DBF"}).ok());
}

// Folders that do not exist yet pass, because the installer creates them. A link that leads out of
// root fails, both at the link itself and anywhere beneath it. A link at the file's own place
// fails, and so does a regular file standing where a folder is needed.
TEST(MemberNames, StaysInsideUnlessALinkLeadsOut) {
  testing::TempDir dir;
  fs::path root = dir / "Tavrel";
  fs::create_directories(root / "_MASTER/_STROOM");
  EXPECT_TRUE(CheckStaysInside(root, "_MASTER/_STROOM/", "ECOD11.DBF").ok());
  EXPECT_TRUE(CheckStaysInside(root, "new/deeper/", "X").ok()) << "made by the installer";
  fs::create_directory_symlink(dir.path(), root / "_USER");
  EXPECT_FALSE(CheckStaysInside(root, "_USER/", "X").ok());
  EXPECT_FALSE(CheckStaysInside(root, "_USER/sub/", "X").ok());
  fs::create_symlink("/etc/passwd", root / "_MASTER/_STROOM/ECOD11.DBF");
  EXPECT_FALSE(CheckStaysInside(root, "_MASTER/_STROOM/", "ECOD11.DBF").ok());
  testing::WriteFile(root / "plain", "");
  EXPECT_FALSE(CheckStaysInside(root, "plain/", "X").ok()) << "a file where a folder should be";
}

}  // namespace
}  // namespace tavrel::installer
