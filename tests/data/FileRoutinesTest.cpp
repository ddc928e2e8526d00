// Tests of the file routines: pattern copies and deletes, work directories,
// and the table-open message.
#include "data/FileRoutines.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "data/WorkFolders.h"
#include "support/CdxDamage.h"
#include "support/RecordingInteraction.h"
#include "support/TempDir.h"

namespace tavrel::data {
namespace {

using testing::RecordingInteraction;
using testing::TempDir;

// Base names match regardless of case, so "ECOD90" copies both the DBF and the lowercase dbt. "*"
// keeps the source name or extension. A name with no files still succeeds without a message.
TEST(FileRoutines, CopiesAndDeletesByPattern) {
  TempDir source;
  TempDir target;
  for (const char* name : {"ECOD90.DBF", "ecod90.dbt", "EMST10.DBF", "NOTES.TXT"}) {
    testing::WriteFile(source / name, name);
  }
  RecordingInteraction interaction;
  ASSERT_TRUE(CopyFiles(source.path(), "ECOD90", target.path(), "*", "*", interaction));
  EXPECT_TRUE(std::filesystem::exists(target / "ECOD90.DBF"));
  EXPECT_TRUE(std::filesystem::exists(target / "ecod90.dbt"));
  EXPECT_FALSE(std::filesystem::exists(target / "EMST10.DBF"));
  // Here the copy is renamed ~EMST10 with extension DBF, and its content shows it came from
  // EMST10.DBF.
  ASSERT_TRUE(CopyFiles(source.path(), "EMST10", target.path(), "~EMST10", "DBF", interaction));
  EXPECT_EQ(testing::ReadFile(target / "~EMST10.DBF"), "EMST10.DBF");
  EXPECT_TRUE(CopyFiles(source.path(), "NONE", target.path(), "*", "*", interaction));
  EXPECT_TRUE(interaction.shown.empty());

  // A lowercase pattern deletes both ECOD90 files and leaves the renamed copy.
  DeleteFiles(target.path(), "ecod90", "*");
  EXPECT_FALSE(std::filesystem::exists(target / "ECOD90.DBF"));
  EXPECT_FALSE(std::filesystem::exists(target / "ecod90.dbt"));
  EXPECT_TRUE(std::filesystem::exists(target / "~EMST10.DBF"));
}

// A target directory that does not exist makes the copy fail. The single message gives the source
// file's path, two CRs, then the text.
TEST(FileRoutines, AFailedCopyIsReported) {
  TempDir source;
  testing::WriteFile(source / "A.DBF", "x");
  RecordingInteraction interaction;
  EXPECT_FALSE(CopyFiles(source.path(), "A", source / "missing-directory", "*", "*", interaction));
  ASSERT_EQ(interaction.Texts().size(), 1u);
  EXPECT_EQ(interaction.Texts()[0], (source / "A.DBF").string() + "\r\r파일 복사오류");
}

// The bare name is handed out first, then (1) to (9), ten directories in all. Each records its
// owner project path.
TEST(FileRoutines, WorkDirectoriesTakeTheFirstFreeName) {
  TempDir base;
  RecordingInteraction interaction;
  ProjectState project;
  project.project_path = "/projects/P001.Tav";
  auto first = MakeWorkDirectory(base.path(), "P001", project, interaction);
  ASSERT_TRUE(first.ok());
  EXPECT_EQ(*first, base / "P001");
  auto second = MakeWorkDirectory(base.path(), "P001", project, interaction);
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(*second, base / "P001(1)");
  for (int n = 2; n <= 9; ++n) ASSERT_TRUE(MakeWorkDirectory(base.path(), "P001", project, interaction).ok());
  EXPECT_TRUE(interaction.shown.empty());
  EXPECT_EQ(ReadWorkOwner(*first)->project_path, "/projects/P001.Tav");

  // All ten in use by a running program: none is handed out.
  auto eleventh = MakeWorkDirectory(base.path(), "P001", project, interaction);
  EXPECT_TRUE(eleventh.status().IsBusy());
  EXPECT_EQ(interaction.shown.size(), 1u);
}

// The ten directories come from a program that ended, so every one of them may be reclaimed except
// P001(3).
TEST(FileRoutines, DirectoriesOfProgramsThatEndedAreReclaimedUnlessTheyHoldUnsavedWork) {
  TempDir base;
  RecordingInteraction interaction;
  // Ten directories left by programs that ended without closing: their
  // locks went with them. One of them holds tables changed since its open.
  {
    ProjectState crashed;
    crashed.project_path = "/projects/P001.Tav";
    for (int n = 0; n < 10; ++n) ASSERT_TRUE(MakeWorkDirectory(base.path(), "P001", crashed, interaction).ok());
    testing::WriteFile(base / "P001(3)" / "EMST10.DBF", "before");
    // In P001(3) the table is written after the owner record, which counts as unsaved work. In
    // P001(5) it is written before, so P001(5) does not count.
    ASSERT_TRUE(WriteWorkOwner(base / "P001(3)", "/projects/P001.Tav", "fp", true).ok());
    testing::WriteFile(base / "P001(3)" / "EMST10.DBF", "after, longer");
    testing::WriteFile(base / "P001(5)" / "EMST10.DBF", "opened, never changed");
    ASSERT_TRUE(WriteWorkOwner(base / "P001(5)", "/projects/P001.Tav", "fp", true).ok());
    testing::WriteFile(base / "P001" / "left.DBF", "x");
  }
  EXPECT_TRUE(HasUnsavedWork(base / "P001(3)"));
  EXPECT_FALSE(HasUnsavedWork(base / "P001(5)"));

  ProjectState project;
  project.project_path = "/projects/P001.Tav";
  std::vector<std::filesystem::path> handed_out;
  // Nine come back: the ten minus P001(3). P001 is first and emptied of left.DBF, P001(5) is
  // reused, and a tenth request is Busy.
  for (int n = 0; n < 9; ++n) {
    auto made = MakeWorkDirectory(base.path(), "P001", project, interaction);
    ASSERT_TRUE(made.ok()) << n;
    handed_out.push_back(*made);
  }
  EXPECT_EQ(handed_out.front(), base / "P001");
  EXPECT_TRUE(std::filesystem::is_empty(base / "P001")) << "a reclaimed directory starts empty";
  EXPECT_EQ(std::count(handed_out.begin(), handed_out.end(), base / "P001(3)"), 0) << "unsaved work is kept";
  EXPECT_EQ(std::count(handed_out.begin(), handed_out.end(), base / "P001(5)"), 1);
  EXPECT_TRUE(MakeWorkDirectory(base.path(), "P001", project, interaction).status().IsBusy());

  // Only directories whose owner path matches are listed. Each entry carries its owner's
  // fingerprint and a lock, and RemoveWorkDirectory takes that lock to remove the directory and
  // its owner file.
  auto unsaved = FindUnsavedWork(base.path(), "/projects/P001.Tav");
  ASSERT_EQ(unsaved.size(), 1u);
  EXPECT_EQ(unsaved[0].directory, base / "P001(3)");
  EXPECT_EQ(unsaved[0].owner.project_fingerprint, "fp");
  EXPECT_TRUE(FindUnsavedWork(base.path(), "/projects/other.Tav").empty());
  RemoveWorkDirectory(unsaved[0].directory, *unsaved[0].lock);
  EXPECT_FALSE(std::filesystem::exists(base / "P001(3)"));
  EXPECT_FALSE(std::filesystem::exists(OwnerFileOf(base / "P001(3)")));
}

TEST(FileRoutines, NamesFromOutsideStayInsideTheirBase) {
  TempDir base;
  // Every name that is empty, a dot name, or holds a separator is refused with one message.
  // Nothing is made outside the base. Spaces and Hangul are accepted.
  for (const char* name : {"", ".", "..", "../escape", "a/b", "a\\b"}) {
    RecordingInteraction interaction;
    ProjectState project;
    EXPECT_FALSE(MakeWorkDirectory(base.path(), name, project, interaction).ok()) << name;
    EXPECT_EQ(interaction.shown.size(), 1u) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(base.path().parent_path() / "escape"));
  EXPECT_TRUE(IsSafeDirectoryName("공사 2026"));
}

// A missing table yields false and one confirmation message with the path in parentheses.
TEST(FileRoutines, AFailedOpenShowsThePath) {
  TempDir dir;
  RecordingInteraction interaction;
  xbase::Table table;
  EXPECT_FALSE(OpenTable(table, dir / "GONE.DBF", "F", interaction));
  ASSERT_EQ(interaction.Texts().size(), 1u);
  EXPECT_EQ(interaction.Texts()[0], "File Open Error\r\r( " + (dir / "GONE.DBF").string() + " )");
  EXPECT_EQ(interaction.shown[0].icon, Icon::kConfirmation);
}

TEST(FileRoutines, ATableOutsideTheWorkingSetKeepsItsDamagedIndexAsItIs) {
  // A user's own table, as a legacy project's settings table is opened in
  // the project's folder: read, never rewritten.
  TempDir dir;
  auto path = dir / "GCOD11.DBF";
  ASSERT_TRUE(
      xbase::DbfFile::Create(*xbase::FileSystem::Default(), path, {{"CODE", 'C', 8, 0}}).ok());
  {
    xbase::Table table;
    ASSERT_TRUE(table.Open(path, xbase::ShareMode::kExclusive).ok());
    // Appended as P2 then P1, so record order and CODE order differ. Reading P2 first shows the
    // damaged tag was not used as the order.
    for (const char* code : {"P2", "P1"}) {
      ASSERT_TRUE(table.Insert().ok());
      ASSERT_TRUE(table.SetText("CODE", code).ok());
      ASSERT_TRUE(table.Post().ok());
    }
    ASSERT_TRUE(table.CreateTag("CODE", "CODE").ok());
  }
  // The untouched bytes are kept so that each damaged open can be checked for rewrites.
  const std::string records = testing::ReadFile(path);
  const std::string sound = testing::ReadFile(dir / "GCOD11.CDX");
  for (const testing::CdxDamage& damage : testing::CdxDamages("CODE")) {
    SCOPED_TRACE(damage.name);
    const std::string damaged = damage.spoil(sound);
    testing::WriteFile(dir / "GCOD11.CDX", damaged);
    RecordingInteraction interaction;
    xbase::Table table;
    ASSERT_TRUE(OpenTable(table, path, "F", interaction));
    EXPECT_EQ(table.GetText("CODE"), "P2") << "record order";
    table.Close();
    EXPECT_TRUE(interaction.shown.empty());
    EXPECT_TRUE(testing::ReadFile(dir / "GCOD11.CDX") == damaged) << "the index was rewritten";
    EXPECT_TRUE(testing::ReadFile(path) == records) << "the table was rewritten";
  }
}

}  // namespace
}  // namespace tavrel::data
