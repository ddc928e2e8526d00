// Tests of tavdown's rules without a window: its argument, the gauge and
// what the update folder's version file promises.
#include <gtest/gtest.h>

#include "support/TempDir.h"
#include "updater/DownloadArguments.h"
#include "updater/GaugePosition.h"
#include "updater/UpdateManifest.h"

namespace tavrel::updater {
namespace {

// A folder ending in TavrelUpdate is accepted with a slash added, e.g. ".../TavrelUpdate" gives
// ".../TavrelUpdate/". Any other text, including a different case, gives nothing, and arguments
// after the first are ignored.
TEST(DownloadArguments, OnlyTheUpdateChecksArgumentStartsADownload) {
  EXPECT_FALSE(UpdateFolderArgument({}));
  EXPECT_FALSE(UpdateFolderArgument({"https://updates.example/other/"}));
  EXPECT_FALSE(UpdateFolderArgument({"tavrelupdate"})) << "the text is compared exactly";
  EXPECT_EQ(UpdateFolderArgument({"https://updates.example/TavrelUpdate"}),
            "https://updates.example/TavrelUpdate/");
  EXPECT_EQ(UpdateFolderArgument({"https://updates.example/TavrelUpdate/", "ignored"}),
            "https://updates.example/TavrelUpdate/");
  // A folder counts as secure only with the https scheme and a host; other schemes, an empty host
  // and a malformed scheme are refused.
  EXPECT_TRUE(IsSecureFolder("https://updates.example/TavrelUpdate/"));
  EXPECT_TRUE(IsSecureFolder("https://127.0.0.1:8443/TavrelUpdate/"));
  for (const char* insecure :
       {"http://updates.example/TavrelUpdate/", "ftp://x/TavrelUpdate/", "https:///TavrelUpdate/",
        "file:///tmp/TavrelUpdate/", "HTTPS//x/TavrelUpdate/"}) {
    EXPECT_FALSE(IsSecureFolder(insecure)) << insecure;
  }
}

// The position is done/total as a percent, rounded half to even and held within 0..100. For
// example 3/8 = 37.5 gives 38, and 5/8 = 62.5 gives 62. INT64_MAX/2 of INT64_MAX gives 50 without
// overflow.
TEST(GaugePosition, RoundsHalvesToTheEvenNumber) {
  struct Row {
    int64_t done;
    int64_t total;
    int position;
  };
  const Row rows[] = {
      {512, 1024, 50},   {0, 1024, 0},
      {1024, 1024, 100}, {1, 8, 12},  // 12.5 → 12
      {3, 8, 38},                     // 37.5 → 38
      {5, 8, 62},                     // 62.5 → 62
      {1, 3, 33},        {2, 3, 67},
      {1, 200, 0},        // 0.5 → 0
      {3, 200, 2},        // 1.5 → 2
      {2000, 1000, 100},  // more than the total stays full
      {-5, 1000, 0},     {INT64_MAX / 2, INT64_MAX, 50},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(GaugePosition(row.done, row.total), row.position) << row.done << "/" << row.total;
  }
  // A total of zero or less yields no position at all, and the form then empties its label.
  EXPECT_FALSE(GaugePosition(10, 0)) << "a total of 0 empties the label instead";
  EXPECT_FALSE(GaugePosition(10, -1));
}

// Version, size and checksum come from the [Info] section, and an uppercase checksum is stored in
// lowercase.
TEST(UpdateManifest, NamesTheSizeAndChecksumOfTheUpdate) {
  testing::TempDir dir;
  const std::string sha = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";
  testing::WriteFile(dir / "good.ini",
                     "[Info]\r\nver=5.0.4\r\nsize=1234\r\nsha256=" + sha + "\r\n");
  auto manifest = ReadUpdateManifest(dir / "good.ini");
  ASSERT_TRUE(manifest.ok()) << manifest.status().ToString();
  EXPECT_EQ(manifest->version, "5.0.4");
  EXPECT_EQ(manifest->size, 1234u);
  EXPECT_EQ(manifest->sha256, sha);

  // In order: no size or checksum, a non-numeric size, a zero size, a negative size, a checksum
  // that is too short and one with non-hex digits; each is an invalid argument.
  const char* bad[] = {
      "[Info]\r\nver=1\r\n",  // neither
      "[Info]\r\nsize=12x\r\nsha256="
      "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08\r\n",
      "[Info]\r\nsize=0\r\nsha256="
      "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08\r\n",
      "[Info]\r\nsize=-4\r\nsha256="
      "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08\r\n",
      "[Info]\r\nsize=4\r\nsha256=9f86d081\r\n",  // short
      "[Info]\r\nsize=4\r\nsha256="
      "zz86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08\r\n",
  };
  for (const char* text : bad) {
    testing::WriteFile(dir / "bad.ini", text);
    EXPECT_TRUE(ReadUpdateManifest(dir / "bad.ini").status().IsInvalidArgument()) << text;
  }
  testing::WriteFile(dir / "upper.ini",
                     "[Info]\r\nsize=1\r\nsha256="
                     "9F86D081884C7D659A2FEAA0C55AD015A3BF4F1B2B0B822CD15D6C15B0F00A08\r\n");
  ASSERT_TRUE(ReadUpdateManifest(dir / "upper.ini").ok());
  EXPECT_EQ(ReadUpdateManifest(dir / "upper.ini")->sha256, sha);
}

// The size is compared first, so 3 or 5 of 4 bytes is corruption, and 3 bytes gets the cut-short
// message. Only then is the checksum compared, ignoring the case of its hex digits.
TEST(UpdateManifest, AFileIsTheUpdateOnlyWhenSizeAndChecksumMatch) {
  UpdateManifest manifest{"5", 4,
                          "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08"};
  EXPECT_TRUE(CheckUpdateFile(manifest, 4, manifest.sha256).ok());
  EXPECT_TRUE(CheckUpdateFile(manifest, 4,
                              "9F86D081884C7D659A2FEAA0C55AD015A3BF4F1B2B0B822CD15D6C15B0F00A08")
                  .ok());
  Status short_file = CheckUpdateFile(manifest, 3, manifest.sha256);
  EXPECT_TRUE(short_file.IsCorruption());
  EXPECT_EQ(short_file.message(), "다운로드가 중간에 끊겼습니다.");
  EXPECT_TRUE(CheckUpdateFile(manifest, 5, manifest.sha256).IsCorruption());
  Status other = CheckUpdateFile(manifest, 4, std::string(64, '0'));
  EXPECT_EQ(other.message(), "받은 파일의 검사값(SHA-256)이 맞지 않습니다.");
}

}  // namespace
}  // namespace tavrel::updater
