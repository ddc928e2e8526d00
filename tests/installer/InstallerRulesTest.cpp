// Tests of the setup wizard's rules without a window: the pages and buttons,
// the folder the dialog proposes, the summary, UnInst.dat and the update
// file's bundle.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "installer/FolderChoice.h"
#include "installer/SetupBundle.h"
#include "installer/SetupSummary.h"
#include "installer/UninstallList.h"
#include "installer/WizardFlow.h"
#include "support/TempDir.h"

namespace tavrel::installer {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Next returns a Step telling the caller what to do on arriving at a page: kFillSummary on the way
// from Location to Copying, and kInstall on the way from Copying to Progress. Back does nothing
// wherever back_enabled is false, which is on Welcome and on Completed.
TEST(WizardFlow, WalksThePagesAsTheButtonsSay) {
  WizardFlow flow;
  EXPECT_EQ(flow.page(), Page::kWelcome);
  EXPECT_FALSE(flow.buttons().back_enabled);
  flow.Back();
  EXPECT_EQ(flow.page(), Page::kWelcome) << "Back is disabled on the first page";
  EXPECT_EQ(flow.Next(), Step::kNone);
  EXPECT_EQ(flow.page(), Page::kLocation);
  EXPECT_TRUE(flow.buttons().back_enabled);
  flow.Back();
  EXPECT_EQ(flow.page(), Page::kWelcome);
  EXPECT_FALSE(flow.buttons().back_enabled);
  flow.Next();
  // This is the second Next from Welcome. It leaves Location for Copying, and the caller then
  // fills the summary memo.
  EXPECT_EQ(flow.Next(), Step::kFillSummary);
  EXPECT_EQ(flow.page(), Page::kCopying);
  flow.Back();
  EXPECT_EQ(flow.page(), Page::kLocation) << "from Copying back to Location";
  EXPECT_TRUE(flow.buttons().back_enabled);
  flow.Next();
  EXPECT_EQ(flow.Next(), Step::kInstall);
  EXPECT_EQ(flow.page(), Page::kProgress);
  const Buttons& installing = flow.buttons();
  EXPECT_FALSE(installing.back_enabled || installing.next_enabled || installing.cancel_enabled)
      << "no way back and no cancel once the installation runs";
  // While the installation runs, Next asks for nothing. Only InstallSucceeded or InstallFailed
  // moves the flow off Progress.
  EXPECT_EQ(flow.Next(), Step::kNone);
  flow.InstallSucceeded();
  EXPECT_EQ(flow.page(), Page::kCompleted);
  EXPECT_TRUE(flow.buttons().next_reads_finish);
  EXPECT_TRUE(flow.buttons().next_enabled);
  EXPECT_FALSE(flow.buttons().back_enabled || flow.buttons().cancel_enabled);
  flow.Back();
  EXPECT_EQ(flow.page(), Page::kCompleted);
  EXPECT_FALSE(flow.closed());
  // On Completed the Next button reads "finish", so pressing it returns kFinish and marks the flow
  // closed.
  EXPECT_EQ(flow.Next(), Step::kFinish);
  EXPECT_TRUE(flow.closed());
}

// A failure on Progress never reaches Completed. InstallFailed closes the flow straight away.
TEST(WizardFlow, AFailedInstallationClosesTheWindow) {
  WizardFlow flow;
  flow.Next();
  flow.Next();
  ASSERT_EQ(flow.Next(), Step::kInstall);
  flow.InstallFailed();
  EXPECT_TRUE(flow.closed());
}

// ProposedFolder appends "Tavrel" to the selected folder after dropping a trailing slash. The root
// gives "/Tavrel", not "//Tavrel". A folder already named Tavrel still gets a second Tavrel, and
// non-ASCII names pass through unchanged.
TEST(FolderChoice, ProposesTavrelInTheChosenFolder) {
  const std::pair<const char*, const char*> cases[] = {
      {"/home/kim/Apps", "/home/kim/Apps/Tavrel"},
      {"/home/kim/Apps/", "/home/kim/Apps/Tavrel"},
      {"/", "/Tavrel"},
      {"/home/kim/Tavrel", "/home/kim/Tavrel/Tavrel"},
      {"/media/kim/USB 드라이브", "/media/kim/USB 드라이브/Tavrel"},
  };
  for (auto [selected, proposed] : cases) EXPECT_EQ(ProposedFolder(selected), proposed) << selected;
  // Every trailing slash is stripped, so "//" goes as well, but a lone root slash is kept.
  EXPECT_EQ(WithoutTrailingSlash("/opt/Tavrel/"), "/opt/Tavrel");
  EXPECT_EQ(WithoutTrailingSlash("/opt/Tavrel//"), "/opt/Tavrel");
  EXPECT_EQ(WithoutTrailingSlash("/"), "/");
  EXPECT_EQ(DefaultInstallFolder("/home/kim"), "/home/kim/Tavrel");
}

TEST(SetupSummary, NamesTheFolderAndTheSpaceOnTheirLines) {
  std::vector<std::string> lines = SummaryLines("/home/kim/Tavrel", 1'234'567'890);
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[0], "설치 종류 : 전체 설치 프로그램");
  EXPECT_EQ(lines[2], "설치 폴더 : /home/kim/Tavrel");
  EXPECT_EQ(lines[4], "필요한 디스크공간 : 7,152,193 바이트");
  EXPECT_EQ(lines[6], "사용가능한 디스트 공간 : 1,234,567,890 바이트");
  for (size_t i : {1u, 3u, 5u, 7u, 8u, 9u}) EXPECT_EQ(lines[i], "") << i;
  // Digits are grouped by threes from the right, so 15728640 becomes "15", "728", "640".
  EXPECT_EQ(WithThousands(0), "0");
  EXPECT_EQ(WithThousands(999), "999");
  EXPECT_EQ(WithThousands(1000), "1,000");
  EXPECT_EQ(WithThousands(15'728'640), "15,728,640");
}

// A record is two 251-byte slots, each a length byte followed by up to 250 bytes of text and then
// zero padding, so 2 × 251 = 502. Here the directory's length 16 sits at byte 0 and its text at
// 1–16. The file slot starts at byte 251, with length 26 there and text at 252–277, so the zeros
// begin at 278.
TEST(UninstallList, RecordsOfFiveHundredTwoBytesWithLengthPrefixedSlots) {
  auto record = EncodeUninstallRecord({"/home/kim/Tavrel", "_MASTER/_STROOM/ECOD11.DBF"});
  ASSERT_TRUE(record.ok());
  ASSERT_EQ(record->size(), 502u);
  EXPECT_EQ(static_cast<unsigned char>((*record)[0]), 16);
  EXPECT_EQ(record->substr(1, 16), "/home/kim/Tavrel");
  EXPECT_EQ(static_cast<unsigned char>((*record)[251]), 26);
  EXPECT_EQ(record->substr(252, 26), "_MASTER/_STROOM/ECOD11.DBF");
  EXPECT_EQ(record->find_first_not_of('\0', 278), std::string::npos)
      << "the rest of the slot is zero";
  // 250 is the longest text that fits behind the length byte. One more character is refused as
  // InvalidArgument in either slot.
  std::string longest(250, 'x');
  EXPECT_TRUE(EncodeUninstallRecord({longest, longest}).ok());
  EXPECT_TRUE(EncodeUninstallRecord({longest + "x", "a"}).status().IsInvalidArgument());
  EXPECT_TRUE(EncodeUninstallRecord({"/a", longest + "x"}).status().IsInvalidArgument());
}

// Finish adds one record of its own for the list file after the appended members. So 120 + 1 = 121
// records of 502 bytes each make 60,742 bytes. Each record carries the directory given to Create,
// index 119 is the last appended member, and the final record names "/UnInst.dat".
TEST(UninstallList, OneHundredTwentyMembersMakeSixtyThousandSevenHundredFortyTwoBytes) {
  TempDir dir;
  fs::path file = dir / "UnInst.dat";
  auto writer = UninstallListWriter::Create(file, dir.path().string());
  ASSERT_TRUE(writer.ok());
  for (int i = 0; i < 120; ++i)
    ASSERT_TRUE(writer->Append("_MASTER/_STROOM/T" + std::to_string(i) + ".DBF").ok());
  ASSERT_TRUE(writer->Finish().ok());
  EXPECT_EQ(fs::file_size(file), 60'742u);
  auto records = ReadUninstallList(file);
  ASSERT_TRUE(records.ok());
  ASSERT_EQ(records->size(), 121u);
  EXPECT_EQ(records->front().directory, dir.path().string());
  EXPECT_EQ(records->at(119).file, "_MASTER/_STROOM/T119.DBF");
  EXPECT_EQ(records->back().file, "/UnInst.dat");
}

// A size that is not a whole number of 502-byte records (501 here) is Corruption. So is a length
// byte above 250 in either slot. A missing file is NotFound rather than Corruption.
TEST(UninstallList, ADamagedListIsNotRead) {
  TempDir dir;
  WriteFile(dir / "short.dat", std::string(501, '\0'));
  EXPECT_TRUE(ReadUninstallList(dir / "short.dat").status().IsCorruption());
  std::string overlong(502, '\0');
  overlong[251] = static_cast<char>(251);  // a length past its slot
  WriteFile(dir / "overlong.dat", overlong);
  EXPECT_TRUE(ReadUninstallList(dir / "overlong.dat").status().IsCorruption());
  EXPECT_TRUE(ReadUninstallList(dir / "missing.dat").status().IsNotFound());
  auto writer = UninstallListWriter::Create(dir / "discarded.dat", "/x");
  ASSERT_TRUE(writer.ok());
  ASSERT_TRUE(writer->Append("a").ok());
  // Discard removes the partly written list, so no file is left behind.
  writer->Discard();
  EXPECT_FALSE(fs::exists(dir / "discarded.dat"));
}

// The bundle keeps the program's bytes first and unchanged, followed by the library and the
// archive. Its last 32 bytes describe where these lie, which is why the damage below writes inside
// them.
TEST(SetupBundle, CarriesTheLibraryAndTheArchiveBehindTheProgram) {
  TempDir dir;
  WriteFile(dir / "setup",
            "\x7f"
            "ELF the program");
  WriteFile(dir / "lib.so", "the library");
  WriteFile(dir / "Setting.ZIP", std::string("PK\x03\x04", 4) + " the archive");
  fs::path bundle = dir / "TavrelUpdate.run";
  ASSERT_TRUE(WriteSetupBundle(dir / "setup", dir / "lib.so", dir / "Setting.ZIP", bundle).ok());
  // The bundle is written executable for its owner, so it can run directly.
  EXPECT_NE(fs::status(bundle).permissions() & fs::perms::owner_exec, fs::perms::none);
  EXPECT_EQ(ReadFile(bundle).rfind("\x7f"
                                   "ELF the program",
                                   0),
            0u)
      << "the program runs as it is";
  // HasSetupBundle answers false, not an error, both for a program without a bundle and for a
  // missing file.
  EXPECT_TRUE(HasSetupBundle(bundle));
  EXPECT_FALSE(HasSetupBundle(dir / "setup")) << "a plain program";
  EXPECT_FALSE(HasSetupBundle(dir / "missing"));
  fs::create_directory(dir / "out");
  // UnpackSetupBundle returns true when it found and wrote a bundle, false for a plain program,
  // and Corruption when the trailer's sizes do not fit the file. The library is always written as
  // libparcel32.so, whatever the source file was called.
  auto unpacked = UnpackSetupBundle(bundle, dir / "out");
  ASSERT_TRUE(unpacked.ok());
  EXPECT_TRUE(*unpacked);
  EXPECT_EQ(ReadFile(dir / "out/libparcel32.so"), "the library");
  EXPECT_EQ(ReadFile(dir / "out/Setting.ZIP"), ReadFile(dir / "Setting.ZIP"));

  auto plain = UnpackSetupBundle(dir / "setup", dir / "out");
  ASSERT_TRUE(plain.ok());
  EXPECT_FALSE(*plain) << "a setup without a bundle";
  std::string bytes = ReadFile(bundle);
  bytes[bytes.size() - 32 + 7] = '\x7f';  // the library's size now past the start of the file
  WriteFile(dir / "damaged.run", bytes);
  EXPECT_TRUE(UnpackSetupBundle(dir / "damaged.run", dir / "out").status().IsCorruption());
}

}  // namespace
}  // namespace tavrel::installer
