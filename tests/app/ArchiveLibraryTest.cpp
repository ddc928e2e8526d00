// Tests of loading the archive library by name for each operation.
#include "app/ArchiveLibrary.h"

#include <gtest/gtest.h>

#include "support/RecordingInteraction.h"
#include "support/TempDir.h"

namespace tavrel::app {
namespace {

using testing::RecordingInteraction;
using testing::TempDir;

TEST(ArchiveLibrary, LoadsFromTheProgramDirectoryAndRoutesItsMessages) {
  TempDir dir;
  testing::WriteFile(dir / "GCOD11.DBF", "settings");
  RecordingInteraction interaction;
  {
    // The library is loaded from the staging directory, so the temporary folder holds only the
    // settings file and the archives the test makes.
    auto library = ArchiveLibrary::Load(TAVREL_STAGE_DIR, interaction);
    ASSERT_NE(library, nullptr);
    std::string archive = (dir / "P.Tav").string();
    EXPECT_EQ(library->Create(false, "", archive, {(dir / "GCOD11.DBF").string()}), 0);
    EXPECT_EQ(library->List(archive), std::vector<std::string>{"GCOD11.DBF"});
    // Extracting from an archive that does not exist returns 2 and sends one message through the
    // interaction.
    EXPECT_EQ(library->Extract(false, "", (dir / "none.Tav").string(), "", dir.path().string()), 2);
  }
  // These checks run after the inner block has ended, so the library is already destroyed when its
  // messages are counted.
  ASSERT_EQ(interaction.Texts().size(), 1u);
  EXPECT_EQ(interaction.Texts()[0], "ZIP 파일이 없읍니다.");
  EXPECT_EQ(interaction.shown[0].title, "Error");
  EXPECT_EQ(interaction.shown[0].icon, data::Icon::kError);
}

TEST(ArchiveLibrary, AMissingLibraryIsReported) {
  TempDir empty;
  RecordingInteraction interaction;
  // An empty directory holds no library file, so Load gives null and reports exactly one message.
  EXPECT_EQ(ArchiveLibrary::Load(empty.path(), interaction), nullptr);
  EXPECT_EQ(interaction.Texts(), std::vector<std::string>{"DLL Not Found"});
}

}  // namespace
}  // namespace tavrel::app
