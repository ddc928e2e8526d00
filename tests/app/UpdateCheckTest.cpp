// Tests of the start-up update check's decisions.
#include "app/UpdateCheck.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/TempDir.h"

namespace tavrel::app {
namespace {

// Writes an [Info] section with CRLF line ends, followed by the given body, in the layout the
// update functions read.
void WriteInfo(const std::filesystem::path& file, const std::string& body) {
  std::ofstream(file) << "[Info]\r\n" << body;
}

TEST(UpdateCheck, ComparesVersionTexts) {
  testing::TempDir dir;
  EXPECT_EQ(LocalVersion(dir.path()), "") << "no file beside the program";
  WriteInfo(dir / kUpdateInfoFile, "ver=5.0.3\r\n");
  EXPECT_EQ(LocalVersion(dir.path()), "5.0.3");
  std::filesystem::path remote = dir / "remote.ini";
  WriteInfo(remote, "other=1\r\n");
  // "Error" is the text returned when the remote file has no ver key.
  EXPECT_EQ(RemoteVersion(remote), "Error") << "a remote file without a version";
  // OffersUpdate compares the two texts for equality only. An unreadable remote version and an
  // older one therefore both offer an update.
  EXPECT_TRUE(OffersUpdate("5.0.3", "Error"));
  EXPECT_TRUE(OffersUpdate("5.0.3", "5.0.2")) << "an older remote version differs too";
  EXPECT_FALSE(OffersUpdate("5.0.3", "5.0.3"));
}

TEST(UpdateCheck, TakesTheFolderOnlyOverHttps) {
  testing::TempDir dir;
  EXPECT_EQ(UpdateFolder(dir.path()), "") << "no setting: no check";
  // Only an https address whose path ends in the update folder is taken, and a missing trailing
  // slash is added. Other schemes, an empty host or another folder all give an empty folder, which
  // means no check.
  const std::pair<const char*, const char*> cases[] = {
      {"https://updates.example/TavrelUpdate", "https://updates.example/TavrelUpdate/"},
      {"https://updates.example/TavrelUpdate/", "https://updates.example/TavrelUpdate/"},
      {"http://updates.example/TavrelUpdate/", ""},
      {"file:///tmp/x/", ""},
      {"https://", ""},
      {"https://updates.example/other/", ""},
  };
  for (auto [setting, folder] : cases) {
    // Every file starts with ver=1, so only the UpdateFolder line changes between cases.
    WriteInfo(dir / kUpdateInfoFile, std::string("ver=1\r\nUpdateFolder=") + setting + "\r\n");
    EXPECT_EQ(UpdateFolder(dir.path()), folder) << setting;
  }
}

}  // namespace
}  // namespace tavrel::app
