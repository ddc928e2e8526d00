// Tests of the archive library through its C interface, loaded by name as the
// program loads it.
#include "archive/parcel32.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <zip.h>
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "archive/ArchiveResult.h"
#include "archive/Crc32.h"
#include "archive/DeflateBlocks.h"
#include "archive/ExtractionLimits.h"
#include "archive/MemberSelection.h"
#include "archive/PieceTable.h"
#include "support/TempDir.h"
#include "support/ZipFixture.h"
#include "xbase/Cp949.h"

namespace tavrel::archive {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::ZipMembers;

// What the library showed and reported, as the desktop program would see it.
struct HostLog {
  std::vector<std::string> messages;  // "title: text" in UTF-8
  // One caption per progress start, converted to UTF-8.
  std::vector<std::string> captions;
  // The visible flag that came with each caption, kept in step with captions.
  std::vector<int> visible;
  // Stays -1 until a percentage arrives, so a test can tell that 100 was really reported.
  int last_percent = -1;
};

// The library passes its text in code page 949. It is converted here so tests compare UTF-8, and
// the last argument is ignored.
void RecordMessage(void* context, const char* text, const char* title, int32_t) {
  static_cast<HostLog*>(context)->messages.push_back(std::string(title) + ": " + Cp949ToUtf8(text));
}

// State 0 is recorded as a caption with its visible flag, and state 1 as the latest percentage.
// Any other state is dropped.
void RecordProgress(void* context, int32_t state, const char* caption, int32_t visible, int32_t percent) {
  auto* log = static_cast<HostLog*>(context);
  if (state == 0) {
    log->captions.push_back(Cp949ToUtf8(caption));
    log->visible.push_back(visible);
  }
  if (state == 1) log->last_percent = percent;
}

// The library, loaded from the program directory by its name.
class Parcel32Test : public ::testing::Test {
 protected:
  void SetUp() override {
    // RTLD_NOW resolves the library's undefined symbols at dlopen, so a missing dependency fails
    // here and not at the first call.
    handle_ = dlopen((fs::path(TAVREL_STAGE_DIR) / "libparcel32.so").c_str(), RTLD_NOW);
    ASSERT_NE(handle_, nullptr) << dlerror();
    set_host_ = reinterpret_cast<decltype(set_host_)>(dlsym(handle_, "ParcelSetHost"));
    create_ = reinterpret_cast<decltype(create_)>(dlsym(handle_, "ZipCreateRtn"));
    unzip_ = reinterpret_cast<decltype(unzip_)>(dlsym(handle_, "UnZipRtn"));
    delete_ = reinterpret_cast<decltype(delete_)>(dlsym(handle_, "DeleteZipRtn"));
    count_ = reinterpret_cast<decltype(count_)>(dlsym(handle_, "ZipFileCountRtn"));
    free_ = reinterpret_cast<decltype(free_)>(dlsym(handle_, "ParcelFreeNameList"));
    // All six entry points must be found under their exported names, as the program finds them.
    ASSERT_TRUE(set_host_ && create_ && unzip_ && delete_ && count_ && free_);
    // The callbacks get &log_ as their context, so every message and progress report lands in this
    // fixture's log.
    set_host_(RecordMessage, RecordProgress, &log_);
  }
  void TearDown() override {
    if (handle_) {
      // The callbacks are cleared before unloading, so the library keeps no pointer into a fixture
      // that is being destroyed.
      set_host_(nullptr, nullptr, nullptr);
      EXPECT_EQ(dlclose(handle_), 0);
    }
  }

  // Lists member names through ZipFileCountRtn, which returns a list the library allocated. That
  // list goes back through the library's own free function, and free_ is called even when the list
  // is null.
  std::vector<std::string> Members(const fs::path& archive) {
    ParcelNameList* list = nullptr;
    int32_t count = count_(archive.c_str(), &list);
    std::vector<std::string> names;
    if (list) {
      for (int32_t i = 0; i < list->count; ++i) names.push_back(list->names[i]);
      // The returned count must match the count stored in the list.
      EXPECT_EQ(list->count, count);
    }
    free_(list);
    return names;
  }

  // The strings in paths must outlive pointers, which holds their c_str() values while the library
  // reads the array during the call.
  int32_t Create(const fs::path& archive, const std::vector<fs::path>& files, const char* caption = "") {
    std::vector<std::string> paths;
    for (const auto& file : files) paths.push_back(file.string());
    std::vector<const char*> pointers;
    for (const auto& path : paths) pointers.push_back(path.c_str());
    return create_(1, caption, archive.c_str(), pointers.data(), static_cast<int32_t>(pointers.size()));
  }

  void* handle_ = nullptr;
  // Typed from the header's declarations and filled by dlsym in SetUp.
  decltype(&ParcelSetHost) set_host_ = nullptr;
  decltype(&ZipCreateRtn) create_ = nullptr;
  decltype(&UnZipRtn) unzip_ = nullptr;
  decltype(&DeleteZipRtn) delete_ = nullptr;
  decltype(&ZipFileCountRtn) count_ = nullptr;
  decltype(&ParcelFreeNameList) free_ = nullptr;
  HostLog log_;
  TempDir dir_;
};

TEST_F(Parcel32Test, PacksFilesUnderTheirNamesAndStoresArchivesUncompressed) {
  fs::create_directories(dir_ / "work" / "sub");
  // OLD.ZIP holds the same kind of repetitive data as the .DBF files yet is stored. This shows the
  // method is chosen by extension, not by content.
  testing::WriteFile(dir_ / "work" / "GCOD11.DBF", std::string(5000, 'g'));
  testing::WriteFile(dir_ / "work" / "sub" / "EMST10.DBF", std::string(5000, 'e'));
  testing::WriteFile(dir_ / "work" / "OLD.ZIP", std::string(5000, 'z'));
  fs::path archive = dir_ / "PROJ1.Tav";
  ASSERT_EQ(Create(archive, {dir_ / "work" / "GCOD11.DBF", dir_ / "work" / "sub" / "EMST10.DBF",
                             dir_ / "work" / "OLD.ZIP"}),
            0);
  // Members are named by file name alone, with the sub folder dropped, in the order the files were
  // given.
  EXPECT_EQ(Members(archive), (std::vector<std::string>{"GCOD11.DBF", "EMST10.DBF", "OLD.ZIP"}));
  // With an empty caption, the library builds one from a fixed title and the archive's file name.
  EXPECT_EQ(log_.captions.back(), "압축 하기 - PROJ1.Tav");
  EXPECT_EQ(log_.visible.back(), 1);
  EXPECT_TRUE(log_.messages.empty());

  zip_t* zip = zip_open(archive.c_str(), ZIP_RDONLY, nullptr);
  ASSERT_NE(zip, nullptr);
  zip_stat_t stat;
  ASSERT_EQ(zip_stat(zip, "OLD.ZIP", 0, &stat), 0);
  EXPECT_EQ(stat.comp_method, ZIP_CM_STORE);
  ASSERT_EQ(zip_stat(zip, "GCOD11.DBF", 0, &stat), 0);
  EXPECT_EQ(stat.comp_method, ZIP_CM_DEFLATE);
  zip_close(zip);

  // Adding again replaces the member of the same name.
  testing::WriteFile(dir_ / "work" / "GCOD11.DBF", "new");
  // Adding one file to an existing archive replaces the member of the same name. A non-empty
  // caption is shown as given.
  ASSERT_EQ(Create(archive, {dir_ / "work" / "GCOD11.DBF"}, "caption"), 0);
  EXPECT_EQ(log_.captions.back(), "caption");
  // The requested name is matched without case, the file keeps the member's own spelling, and the
  // missing out folder is created.
  ASSERT_EQ(unzip_(0, "", archive.c_str(), "gcod11.dbf", (dir_ / "out").c_str()), 0);
  EXPECT_EQ(testing::ReadFile(dir_ / "out" / "GCOD11.DBF"), "new");
  EXPECT_FALSE(fs::exists(dir_ / "out" / "EMST10.DBF")) << "only the member asked for";
}

TEST_F(Parcel32Test, ExtractsStraightIntoTheTargetAndNeverOutsideIt) {
  fs::path archive = dir_ / "odd.zip";
  zip_t* zip = zip_open(archive.c_str(), ZIP_CREATE, nullptr);
  ASSERT_NE(zip, nullptr);
  // Folder names and parent steps, with both slash kinds: each member must land in the target
  // under its last name component only.
  for (const char* name : {"dir/inner/A.DBF", "..\\..\\B.DBF", "../../C.DBF", "D.DBF"}) {
    // Each member's content is its own name, so the replaced D.DBF can be checked by value.
    zip_source_t* source = zip_source_buffer(zip, name, std::strlen(name), 0);
    ASSERT_GE(zip_file_add(zip, name, source, ZIP_FL_ENC_RAW), 0);
  }
  ASSERT_EQ(zip_close(zip), 0);
  fs::path target = dir_ / "a" / "target";
  testing::WriteFile(dir_ / "existing", "");
  fs::create_directories(target);
  testing::WriteFile(target / "D.DBF", "old");
  // A null name list extracts every member, and a null second argument is accepted.
  ASSERT_EQ(unzip_(1, nullptr, archive.c_str(), nullptr, target.c_str()), 0);
  for (const char* name : {"A.DBF", "B.DBF", "C.DBF"}) EXPECT_TRUE(fs::exists(target / name)) << name;
  EXPECT_EQ(testing::ReadFile(target / "D.DBF"), "D.DBF") << "existing files are replaced";
  // Nothing is written in the folders above the target.
  EXPECT_FALSE(fs::exists(dir_ / "B.DBF"));
  EXPECT_FALSE(fs::exists(dir_ / "C.DBF"));
  EXPECT_EQ(log_.captions.back(), "압축 풀기 - odd.zip");
  EXPECT_EQ(log_.last_percent, 100);
}

TEST_F(Parcel32Test, AMemberStoredAsASymbolicLinkIsDamagedAndNothingIsWritten) {
  fs::path archive = dir_ / "links.zip";
  // LINK.DBF's content is what the link would point to once the member is marked as a symbolic
  // link.
  testing::WriteZip(archive, {{"A.DBF", "table"}, {"LINK.DBF", "/etc/passwd"}});
  testing::MarkZipMemberSymbolicLink(archive, "LINK.DBF");
  fs::path target = dir_ / "target";
  // Extracting everything is refused with 2 and the damaged-archive message, before any member is
  // written.
  EXPECT_EQ(unzip_(0, "", archive.c_str(), "", target.c_str()), 2);
  EXPECT_EQ(log_.messages.back(), "Error: ZIP파일의 구조가 틀립니다.");
  EXPECT_FALSE(fs::exists(target / "A.DBF")) << "refused before anything is written";
  EXPECT_FALSE(fs::exists(fs::symlink_status(target / "LINK.DBF")));
  // Selecting only A.DBF leaves the link member out, so the same archive still extracts.
  EXPECT_EQ(unzip_(0, "", archive.c_str(), "A.DBF", target.c_str()), 0) << "the others can still be taken";
  EXPECT_EQ(testing::ReadFile(target / "A.DBF"), "table");
}

TEST_F(Parcel32Test, ReportsFailuresAsTheTableSays) {
  fs::path missing = dir_ / "missing.Tav";
  // A missing archive gives 2 and a message of its own.
  EXPECT_EQ(unzip_(0, "", missing.c_str(), "", dir_.path().c_str()), 2);
  EXPECT_EQ(log_.messages.back(), "Error: ZIP 파일이 없읍니다.");

  // The list pointer starts out non-null, so the check below proves that count_ sets it to null
  // for a missing archive.
  ParcelNameList* list = reinterpret_cast<ParcelNameList*>(0x1);
  size_t shown = log_.messages.size();
  EXPECT_EQ(count_(missing.c_str(), &list), 0);
  EXPECT_EQ(list, nullptr);
  EXPECT_EQ(log_.messages.size(), shown) << "listing shows no message";

  // A file that is not a valid archive gets the damaged message, not the missing one.
  testing::WriteFile(dir_ / "broken.Tav", "PK\x03\x04 this is no archive at all");
  EXPECT_EQ(unzip_(0, "", (dir_ / "broken.Tav").c_str(), "", dir_.path().c_str()), 2);
  EXPECT_EQ(log_.messages.back(), "Error: ZIP파일의 구조가 틀립니다.");

  testing::WriteFile(dir_ / "A.DBF", "a");
  fs::create_directories(dir_ / "x");
  testing::WriteFile(dir_ / "x" / "a.dbf", "a");
  // Once folders are dropped, A.DBF and a.dbf clash because names compare without case, so
  // creation fails with 2.
  EXPECT_EQ(Create(dir_ / "dup.Tav", {dir_ / "A.DBF", dir_ / "x" / "a.dbf"}), 2);
  EXPECT_EQ(log_.messages.back(), "Error: Names repeated in archive after discarding pathnames.");

  testing::WriteFile(dir_ / "B.DBF", "b");
  ASSERT_EQ(Create(dir_ / "two.Tav", {dir_ / "A.DBF", dir_ / "B.DBF"}), 0);
  // Asking for a member that is not there is not an error. It returns 0 with an information
  // message.
  EXPECT_EQ(unzip_(0, "", (dir_ / "two.Tav").c_str(), "NOPE.DBF", (dir_ / "o").c_str()), 0);
  EXPECT_EQ(log_.messages.back(), "Information: 선택한 자료가 존재하지 않습니다 extracting.");
  const char* names[] = {"a.dbf"};
  // Deletion also matches without case. Deleting the same name a second time returns 0 with an
  // information message.
  EXPECT_EQ(delete_((dir_ / "two.Tav").c_str(), names, 1), 0);
  EXPECT_EQ(Members(dir_ / "two.Tav"), std::vector<std::string>{"B.DBF"});
  EXPECT_EQ(delete_((dir_ / "two.Tav").c_str(), names, 1), 0);
  EXPECT_EQ(log_.messages.back(), "Information: 선택한 자료가 존재하지 않습니다 deleting.");
}

TEST_F(Parcel32Test, AWriteThatFailsFailsTheExtractionAndLeavesNoFile) {
  // /dev/full lets files be opened but fails every write for lack of space, which produces a real
  // write failure.
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full to write to";
  // Small enough to be written whole at the end, when the file is closed.
  testing::WriteFile(dir_ / "GCOD11.DBF", "settings");
  ASSERT_EQ(Create(dir_ / "p.Tav", {dir_ / "GCOD11.DBF"}), 0);
  fs::path target = dir_ / "target";
  fs::create_directories(target);
  // The file written beside the target leads to a device that is always full.
  fs::create_symlink("/dev/full", target / "GCOD11.DBF.unzipping");
  // The failed write gives 2 and the disk-full message. Neither the final name nor the link at the
  // temporary name is left behind.
  EXPECT_EQ(unzip_(0, "", (dir_ / "p.Tav").c_str(), "", target.c_str()), 2);
  EXPECT_EQ(log_.messages.back(), "Error: extracting 하드 용량이 부족합니다.");
  EXPECT_FALSE(fs::exists(target / "GCOD11.DBF"));
  EXPECT_FALSE(fs::exists(fs::symlink_status(target / "GCOD11.DBF.unzipping")));
}

TEST_F(Parcel32Test, TakesOnlyTheMembersItIsAskedFor) {
  fs::path archive = dir_ / "p.Tav";
  testing::WriteZip(archive, {{"GCOD11.DBF", "g"},
                         {"ECOD90.DBT", "m"},
                         {"old/ekog10.cdx", "i"},
                         {"README.TXT", "r"},
                         {"tools/RUN.SH", "x"},
                         {"EMST10.DBF.bak", "b"}});
  fs::path target = dir_ / "target";
  // Patterns are split on LF or CRLF and matched against file names. old/ekog10.cdx is taken and
  // written without its folder, while the .bak, .TXT and .SH members are skipped.
  ASSERT_EQ(unzip_(0, "", archive.c_str(), "*.DB?\n*.CDX\r\n*.FPT", target.c_str()), 0);
  std::set<std::string> written;
  for (const auto& entry : fs::directory_iterator(target)) written.insert(entry.path().filename().string());
  EXPECT_EQ(written, (std::set<std::string>{"GCOD11.DBF", "ECOD90.DBT", "ekog10.cdx"}));
  EXPECT_TRUE(log_.messages.empty());

  // When no member matches, the target folder is not even created.
  EXPECT_EQ(unzip_(0, "", archive.c_str(), "*.FPT", (dir_ / "none").c_str()), 0);
  EXPECT_EQ(log_.messages.back(), "Information: 선택한 자료가 존재하지 않습니다 extracting.");
  EXPECT_FALSE(fs::exists(dir_ / "none")) << "nothing to write, nothing made";
}

// Archives that would write far more than they are, or more than they say.
// Each holds a good member before the bad one: an extraction that fails
// leaves neither behind, nor replaces a file that was there.
TEST_F(Parcel32Test, RefusesArchivesThatDeclareMoreThanAnyProjectAndWritesNothing) {
  // 800 bytes of settings make up the valid first member, which must not be left behind.
  const std::string settings(800, 's');
  struct Row {
    const char* what;
    ZipMembers members;
    uint32_t declared;  // the size EMST10.DBF is made to declare; 0: as written
  };
  ZipMembers many{{"GCOD11.DBF", settings}};
  // GCOD11.DBF plus 1,000 empty members make 1,001 entries, one over the limit the
  // ExtractionLimits test shows.
  for (int i = 0; i < 1000; ++i) many.emplace_back(std::to_string(i) + ".DBF", "");
  // Each row breaks one limit: 0xF0000000 declares 3.75 GiB, over the 1 GiB member cap. 4 MiB of
  // blanks runs past a declared 1,000 bytes. 8 MiB of blanks compresses far beyond 500:1. The last
  // row has one entry too many.
  const Row rows[] = {
      {"a member declaring 3.75 GiB", {{"GCOD11.DBF", settings}, {"EMST10.DBF", std::string(100, 'e')}},
       0xF0000000u},
      {"data running past the declared size", {{"GCOD11.DBF", settings}, {"EMST10.DBF", std::string(4 << 20, ' ')}},
       1000},
      {"8 MiB of blanks, 1,000 to 1", {{"GCOD11.DBF", settings}, {"EMST10.DBF", std::string(8 << 20, ' ')}}, 0},
      {"1,001 members", many, 0},
  };
  for (const Row& row : rows) {
    fs::path archive = dir_ / "bomb.Tav";
    testing::WriteZip(archive, row.members);
    if (row.declared != 0) testing::DeclareZipMemberSize(archive, "EMST10.DBF", row.declared);
    fs::path target = dir_ / "target";
    fs::remove_all(target);
    fs::create_directories(target);
    // A file already at the bad member's name must keep its old content.
    testing::WriteFile(target / "EMST10.DBF", "old");
    size_t shown = log_.messages.size();
    EXPECT_EQ(unzip_(0, "", archive.c_str(), "", target.c_str()), 2) << row.what;
    // Exactly one message per failed extraction, so no failure is reported twice.
    ASSERT_EQ(log_.messages.size(), shown + 1) << row.what;
    EXPECT_EQ(log_.messages.back(), "Error: ZIP파일의 구조가 틀립니다.") << row.what;
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(target)) left.push_back(entry.path().filename().string());
    // Only the old EMST10.DBF remains. GCOD11.DBF comes first and is valid, yet it was not left
    // written.
    EXPECT_EQ(left, std::vector<std::string>{"EMST10.DBF"}) << row.what;
    EXPECT_EQ(testing::ReadFile(target / "EMST10.DBF"), "old") << row.what;
  }
}

TEST_F(Parcel32Test, AMemberThatFailsLeavesNoneOfTheOthersBehind) {
  // Damaged data in the last member is found only while it is written,
  // after the first ones are complete.
  fs::path archive = dir_ / "p.Tav";
  testing::WriteZip(archive, {{"GCOD11.DBF", "settings"},
                              {"EKOG10.DBF", "categories"},
                              {"EMST10.DBF", std::string(20000, 'e')}});
  std::string bytes = testing::ReadFile(archive);
  // Inverting ten bytes from the third byte of EMST10.DBF's compressed data on damages the deflate
  // stream while every header stays intact.
  size_t data = testing::ZipMemberDataOffset(bytes, "EMST10.DBF");
  ASSERT_LT(data + 12, bytes.size());
  for (size_t i = data + 2; i < data + 12; ++i) bytes[i] = static_cast<char>(~bytes[i]);
  testing::WriteFile(archive, bytes);
  fs::path target = dir_ / "target";
  fs::create_directories(target);
  testing::WriteFile(target / "GCOD11.DBF", "old");
  EXPECT_EQ(unzip_(0, "", archive.c_str(), "", target.c_str()), 2);
  EXPECT_EQ(log_.messages.back(), "Error: ZIP파일의 구조가 틀립니다.");
  EXPECT_EQ(testing::ReadFile(target / "GCOD11.DBF"), "old");
  EXPECT_FALSE(fs::exists(target / "EKOG10.DBF"));
  // The target holds nothing but the GCOD11.DBF that was there before.
  EXPECT_EQ(std::distance(fs::directory_iterator(target), fs::directory_iterator()), 1);
}

// Text that deflates well, with repeats reaching back across any piece
// boundary, or noise that does not deflate at all.
std::string Filler(size_t size, bool noise, uint32_t seed) {
  std::string block;
  uint32_t state = seed;
  // Noise draws all size bytes directly, so it has no repeats. Text draws a 40,000-letter block of
  // A to Z once and repeats it up to size.
  for (size_t i = 0; i < (noise ? size : 40000); ++i) {
    // Steps a 32-bit linear congruential state, and the top 8 bits of each step give the byte.
    state = state * 1664525u + 1013904223u;
    block.push_back(noise ? static_cast<char>(state >> 24) : static_cast<char>('A' + (state >> 24) % 26));
  }
  std::string text;
  while (text.size() < size) text += block;
  // Cut to exactly size, so a size of 0 gives an empty string.
  text.resize(size);
  return text;
}

// Members of several pieces, and sizes at and around a piece's, are written
// and read back exactly; libzip's own reading (which checks every checksum
// and size) agrees.
TEST_F(Parcel32Test, LargeMembersRoundTripExactly) {
  struct Row {
    const char* name;
    size_t size;
    bool noise;
  };
  // Sizes probe the 1 MiB piece: empty, one byte, exactly one piece, one byte over, five pieces,
  // two pieces plus 7 bytes of noise that does not shrink, and a stored .ZIP of three pieces.
  const Row rows[] = {
      {"EMPTY.DBF", 0, false},         {"ONE.DBF", 1, false},
      {"PIECE.DBF", 1 << 20, false},   {"PIECE1.DBF", (1 << 20) + 1, false},
      {"ECOD40.DBF", 5 << 20, false},  {"NOISE.DBT", (2 << 20) + 7, true},
      {"KEPT.ZIP", 3 << 20, false},
  };
  fs::create_directories(dir_ / "work");
  std::vector<fs::path> files;
  // Each file gets its own seed, so no two files share content.
  uint32_t seed = 1;
  for (const Row& row : rows) {
    files.push_back(dir_ / "work" / row.name);
    testing::WriteFile(files.back(), Filler(row.size, row.noise, seed++));
  }
  fs::path archive = dir_ / "BIG.Tav";
  ASSERT_EQ(Create(archive, files), 0);
  EXPECT_EQ(log_.last_percent, 100);
  EXPECT_TRUE(log_.messages.empty());

  // ZIP_CHECKCONS makes libzip check that the archive's directory is consistent when it opens it.
  zip_t* zip = zip_open(archive.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, nullptr);
  ASSERT_NE(zip, nullptr);
  for (const fs::path& file : files) {
    std::string expected = testing::ReadFile(file);
    std::string name = file.filename().string();
    zip_stat_t stat;
    ASSERT_EQ(zip_stat(zip, name.c_str(), 0, &stat), 0) << name;
    EXPECT_EQ(stat.comp_method, name == "KEPT.ZIP" ? ZIP_CM_STORE : ZIP_CM_DEFLATE) << name;
    zip_file_t* member = zip_fopen(zip, name.c_str(), 0);
    ASSERT_NE(member, nullptr) << name;
    // One byte beyond the expected size lets a member that reads too long show up as a mismatch
    // instead of being cut off.
    std::string read(expected.size() + 1, '\0');
    zip_int64_t got = 0;
    for (zip_int64_t n; (n = zip_fread(member, read.data() + got, read.size() - static_cast<size_t>(got))) > 0;) {
      got += n;
    }
    EXPECT_EQ(zip_fclose(member), 0) << name;
    read.resize(static_cast<size_t>(std::max<zip_int64_t>(got, 0)));
    EXPECT_TRUE(read == expected) << name;
  }
  zip_close(zip);

  // Reset so that the 100 checked below comes from the extraction and not from the creation.
  log_.last_percent = -1;
  ASSERT_EQ(unzip_(0, "", archive.c_str(), "", (dir_ / "out").c_str()), 0);
  EXPECT_EQ(log_.last_percent, 100);
  for (const fs::path& file : files) {
    EXPECT_TRUE(testing::ReadFile(dir_ / "out" / file.filename()) == testing::ReadFile(file)) << file;
  }
}

// A large member whose data inflates cleanly but not to the checksum its
// headers declare is found once it is all written, and fails the whole
// extraction however far the other members got.
TEST_F(Parcel32Test, AWrongChecksumFailsTheExtraction) {
  fs::create_directories(dir_ / "work");
  std::vector<fs::path> files = {dir_ / "work" / "GCOD11.DBF", dir_ / "work" / "ECOD40.DBF",
                                 dir_ / "work" / "KEPT.ZIP"};
  testing::WriteFile(files[0], "settings");
  // The text member is deflated, while the noise in KEPT.ZIP is stored. One deflated member and
  // one stored member each get a wrong declared checksum.
  testing::WriteFile(files[1], Filler(3 << 20, false, 7));
  testing::WriteFile(files[2], Filler(3 << 20, true, 8));
  fs::path archive = dir_ / "P.Tav";
  ASSERT_EQ(Create(archive, files), 0);
  for (const char* member : {"ECOD40.DBF", "KEPT.ZIP"}) {
    fs::path damaged = dir_ / (std::string(member) + ".Tav");
    fs::copy_file(archive, damaged);
    // Only the declared CRC changes, and the data still inflates cleanly. The mismatch can
    // therefore be found only once the member has been fully written.
    testing::DeclareZipMemberCrc(damaged, member, 0x12345678u);
    fs::path target = dir_ / (std::string("target-") + member);
    fs::create_directories(target);
    EXPECT_EQ(unzip_(0, "", damaged.c_str(), "", target.c_str()), 2) << member;
    EXPECT_EQ(log_.messages.back(), "Error: ZIP파일의 구조가 틀립니다.") << member;
    // Nothing is left, not even the small GCOD11.DBF that comes before the damaged member.
    EXPECT_TRUE(fs::is_empty(target)) << member;
  }
}

// A member this library wrote is read a piece at a time, as its piece table
// says. Data that does not make the pieces the table names is damaged; a
// table that does not agree with the member's sizes is no table, and the
// member is read as one stream.
TEST_F(Parcel32Test, AMemberReadInPiecesMustAgreeWithItsPieceTable) {
  fs::create_directories(dir_ / "work");
  std::vector<fs::path> files = {dir_ / "work" / "GCOD11.DBF", dir_ / "work" / "ECOD40.DBF"};
  testing::WriteFile(files[0], "settings");
  testing::WriteFile(files[1], Filler((3 << 20) + 5, false, 11));
  fs::path archive = dir_ / "P.Tav";
  ASSERT_EQ(Create(archive, files), 0);
  const std::string original = testing::ReadFile(archive);
  // Finds this library's extra field in ECOD40.DBF's central directory entry. 3 MiB + 5 bytes in 1
  // MiB pieces gives four pieces.
  auto [field, length] = testing::ZipCentralExtraField(original, "ECOD40.DBF", PieceTable::kFieldId);
  ASSERT_NE(field, std::string::npos);
  ASSERT_EQ(length, 2u + 4 * 4);  // version, piece size, four pieces
  // Skips the field's two leading bytes, the first of which is the version that the "another
  // version" case alters.
  const size_t first_size = field + 2;

  struct Case {
    const char* name;
    void (*edit)(std::string& bytes, size_t first_size);
    bool extracts;
  };
  // Swapping two sizes keeps the total, but the pieces no longer end where the table says, so the
  // member is damaged. A size one off or an unknown version makes the table disagree, so it is
  // ignored and the member inflates as one stream.
  const Case cases[] = {
      {"as written", [](std::string&, size_t) {}, true},
      {"two stored sizes swapped", [](std::string& b, size_t at) { std::swap_ranges(&b[at], &b[at + 4], &b[at + 4]); },
       false},
      {"a size one byte out", [](std::string& b, size_t at) { ++b[at]; }, true},
      {"another version", [](std::string& b, size_t at) { b[at - 2] = 9; }, true},
  };
  for (const Case& c : cases) {
    std::string bytes = original;
    c.edit(bytes, first_size);
    fs::path edited = dir_ / (std::string(c.name) + ".Tav");
    testing::WriteFile(edited, bytes);
    fs::path target = dir_ / (std::string("target ") + c.name);
    fs::create_directories(target);
    if (c.extracts) {
      ASSERT_EQ(unzip_(0, "", edited.c_str(), "", target.c_str()), 0) << c.name;
      EXPECT_TRUE(testing::ReadFile(target / "ECOD40.DBF") == testing::ReadFile(files[1])) << c.name;
    } else {
      EXPECT_EQ(unzip_(0, "", edited.c_str(), "", target.c_str()), 2) << c.name;
      EXPECT_EQ(log_.messages.back(), "Error: ZIP파일의 구조가 틀립니다.") << c.name;
      EXPECT_TRUE(fs::is_empty(target)) << c.name;
    }
  }
}

// Raw deflate streams as the two compressors write them.
std::string LibdeflateStream(const std::string& data, int level) {
  // Compresses with libdeflate at the given level into a buffer of the library's bound, then trims
  // the buffer to the bytes written.
  libdeflate_compressor* compressor = libdeflate_alloc_compressor(level);
  std::string out(libdeflate_deflate_compress_bound(compressor, data.size()), '\0');
  out.resize(libdeflate_deflate_compress(compressor, data.data(), data.size(), out.data(), out.size()));
  libdeflate_free_compressor(compressor);
  return out;
}

std::string ZlibStream(const std::string& data, int level) {
  z_stream stream{};
  // Negative window bits make zlib write raw deflate with no header or trailer, as libdeflate
  // does.
  EXPECT_EQ(deflateInit2(&stream, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
  std::string out(deflateBound(&stream, data.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  // One Z_FINISH call is enough because the output buffer holds deflateBound bytes.
  EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

// Inflates a raw stream into size + 1 bytes. Output that runs past size shows up as a mismatch or
// as damage instead of being cut off.
std::string Inflated(const std::string& stream, size_t size) {
  z_stream in{};
  EXPECT_EQ(inflateInit2(&in, -MAX_WBITS), Z_OK);
  std::string out(size + 1, '\0');
  in.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
  in.avail_in = static_cast<uInt>(stream.size());
  in.next_out = reinterpret_cast<Bytef*>(out.data());
  in.avail_out = static_cast<uInt>(out.size());
  int result = inflate(&in, Z_FINISH);
  out.resize(in.total_out);
  // The result counts only if the stream ended and every input byte was used. Data left after the
  // end, or a stream cut short, gives "<damaged>".
  bool whole = result == Z_STREAM_END && in.avail_in == 0;
  inflateEnd(&in);
  return whole ? out : "<damaged>";
}

// Streams of either compressor, of stored, fixed and dynamic blocks (empty,
// short, repetitive, noise, mixed), made to go on, join the next stream
// into one that inflates to both inputs.
TEST(DeflateBlocks, AStreamMadeToGoOnJoinsTheNext) {
  std::string mixed = Filler(300000, false, 5) + Filler(70000, true, 6) + std::string(200000, ' ');
  // An empty input, one byte, a short repeat, 1 MiB of text, noise, and a mix of all three.
  const std::string inputs[] = {"", "a", "abcabcabcabc", Filler(1 << 20, false, 1), Filler(100000, true, 2), mixed};
  for (const std::string& first : inputs) {
    for (int variant = 0; variant < 6; ++variant) {
      // Variants 0 to 2 use libdeflate at levels 1, 6 and 12, and variants 3 to 5 use zlib at
      // levels 1, 6 and 9.
      std::string stream = variant < 3 ? LibdeflateStream(first, std::array{1, 6, 12}[variant])
                                       : ZlibStream(first, std::array{1, 6, 9}[variant - 3]);
      std::optional<FinalBlock> last = FindFinalBlock(stream);
      ASSERT_TRUE(last) << "variant " << variant << ", " << first.size() << " bytes";
      // The last block ends in the stream's final byte. For example, an end_bit of 81 rounds up to
      // 11 bytes.
      EXPECT_EQ((last->end_bit + 7) / 8, stream.size());
      std::optional<std::string> continued = ContinueStream(stream);
      ASSERT_TRUE(continued);
      std::string second = Filler(5000, false, static_cast<uint32_t>(variant + 9));
      // The continued stream is followed directly by a second, separate stream, and the two must
      // inflate as one.
      std::string joined = *continued + LibdeflateStream(second, 6);
      EXPECT_TRUE(Inflated(joined, first.size() + second.size()) == first + second)
          << "variant " << variant << ", " << first.size() << " bytes";
    }
  }
}

TEST(DeflateBlocks, FindsNoLastBlockInADamagedStream) {
  std::string stream = LibdeflateStream(Filler(200000, false, 3), 6);
  ASSERT_TRUE(FindFinalBlock(stream));
  EXPECT_FALSE(FindFinalBlock(stream.substr(0, stream.size() / 2))) << "cut short";
  EXPECT_FALSE(FindFinalBlock(stream + "x")) << "more after the last block";
  EXPECT_FALSE(FindFinalBlock(std::string(1, '\x07'))) << "block type 3";
  EXPECT_FALSE(FindFinalBlock(std::string("\x01\x05\x00\x00\x00", 5))) << "stored lengths that disagree";
  // An empty stream has no block to continue.
  EXPECT_FALSE(ContinueStream(""));
}

TEST(PieceTable, IsTakenOnlyWhenItAgreesWithItsMember) {
  // Encodes a table, then overwrites the first byte with the given version so that unknown
  // versions can be tested.
  auto field = [](int version, int shift, std::vector<uint32_t> sizes) {
    PieceTable table;
    table.piece_shift = static_cast<uint32_t>(shift);
    table.stored_sizes = std::move(sizes);
    std::string encoded = EncodePieceTable(table);
    encoded[0] = static_cast<char>(version);
    return encoded;
  };
  constexpr uint64_t kMiB = 1 << 20;
  struct Case {
    std::string field;
    uint64_t member_size;
    uint64_t stored_size;
    bool taken;
  };
  // Shift 20 means 1 MiB pieces, so 1 MiB + 1 bytes makes two pieces, and 100 + 50 matches 150
  // stored. The refused cases each break one rule: too large for two pieces, a total of 151, an
  // empty piece, a 2 MiB piece, version 2, shifts of 12 and 30 even though their sizes agree, and
  // a field cut to 9 bytes.
  const Case cases[] = {
      {field(1, 20, {100, 50}), kMiB + 1, 150, true},
      {field(1, 20, {2}), 0, 2, true},                  // an empty member is one piece
      {field(1, 20, {100, 50}), 2 * kMiB, 150, true},   // the last piece is whole
      {field(1, 20, {100, 50}), 2 * kMiB + 1, 150, false},
      {field(1, 20, {100, 50}), kMiB + 1, 151, false},
      {field(1, 20, {100, 0}), kMiB + 1, 100, false},
      {field(1, 20, {kMiB * 2, 50}), kMiB + 1, kMiB * 2 + 50, false},
      {field(2, 20, {100, 50}), kMiB + 1, 150, false},
      {field(1, 12, {100, 50}), 4096 + 1, 150, false},
      {field(1, 30, {100}), kMiB, 100, false},
      {field(1, 20, {100, 50}).substr(0, 9), kMiB + 1, 150, false},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(DecodePieceTable(c.field, c.member_size, c.stored_size).has_value(), c.taken) << "case " << i;
  }
  std::optional<PieceTable> table = DecodePieceTable(field(1, 20, {100, 50}), kMiB + 1, 150);
  ASSERT_TRUE(table);
  // Every piece but the last holds 1 << shift bytes, and the last holds the rest: 1 MiB + 1 − 1
  // MiB = 1.
  EXPECT_EQ(table->InflatedSize(0, kMiB + 1), kMiB);
  EXPECT_EQ(table->InflatedSize(1, kMiB + 1), 1u);
}

// Every length around the folding's steps (16 and 64 bytes), at every
// alignment, continuing any checksum, gives zlib's value.
TEST(Crc32, AgreesWithZlibAtEveryLengthAndAlignment) {
  std::string data = Filler(70000, true, 3);
  // Lengths 0 to 699 from offsets 0, 1, 5 and 15 place every start and tail length against the 16-
  // and 64-byte steps. The three seeds test continuing an existing checksum.
  for (size_t length = 0; length < 700; ++length) {
    for (size_t offset : {0, 1, 5, 15}) {
      for (uint32_t seed : {0u, 0xFFFFFFFFu, 0x12345678u}) {
        auto expected = static_cast<uint32_t>(
            crc32_z(seed, reinterpret_cast<const Bytef*>(data.data() + offset), length));
        ASSERT_EQ(Crc32(seed, data.data() + offset, length), expected)
            << "length " << length << ", offset " << offset << ", seed " << seed;
      }
    }
  }
  EXPECT_EQ(Crc32(0, data.data(), data.size()),
            crc32_z(0, reinterpret_cast<const Bytef*>(data.data()), data.size()));
  // In pieces, as members are checked chunk by chunk.
  uint32_t pieces = 0;
  // 4099 leaves a remainder of 3 against both 16 and 64, so each chunk starts at a new alignment.
  for (size_t at = 0; at < data.size(); at += 4099) {
    pieces = Crc32(pieces, data.data() + at, std::min<size_t>(4099, data.size() - at));
  }
  EXPECT_EQ(pieces, crc32_z(0, reinterpret_cast<const Bytef*>(data.data()), data.size()));
}

TEST(MemberSelection, TakesNamesAndWildcardsByFileNameWithoutCase) {
  struct Row {
    const char* names;
    const char* member;
    bool taken;
  };
  // An empty list takes everything. A plain name drops its folder part and ignores case but must
  // match the whole name. '?' is exactly one character and '*' any run, even an empty one, and
  // blank lines do not stop later patterns.
  const Row rows[] = {
      {"", "ANYTHING.BIN", true},
      {"GCOD11.DBF", "gcod11.dbf", true},
      {"dir\\GCOD11.DBF", "GCOD11.DBF", true},
      {"GCOD11.DBF", "GCOD11.DBF.unzipping", false},
      {"GCOD11.DBF", "XGCOD11.DBF", false},
      {"*.DB?\n*.CDX\n*.FPT", "EMST10.DBF", true},
      {"*.DB?\n*.CDX\n*.FPT", "ECOD90.dbt", true},
      {"*.DB?\n*.CDX\n*.FPT", "EKOG10.CDX", true},
      {"*.DB?\n*.CDX\n*.FPT", "MEMO.FPT", true},
      {"*.DB?\n*.CDX\n*.FPT", "EMST10.DB", false},
      {"*.DB?\n*.CDX\n*.FPT", "EMST10.DBFX", false},
      {"*.DB?\n*.CDX\n*.FPT", "MANAGE.INI", false},
      {"*.DB?\n*.CDX\n*.FPT", "A.DBF.TXT", false},
      {"*.DB?\r\n\n*.CDX\r\n", "A.CDX", true},
      {"*A*B*", "xAyyBz", true},
      {"*A*B", "xAyyBz", false},
      {"*", ".DBF", true},
      {"?", "", false},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(MemberSelection(row.names).Takes(row.member), row.taken) << row.names << " / " << row.member;
  }
}

TEST(ExtractionLimits, RefusesWhatNoArchiveOfOursDeclares) {
  constexpr uint64_t kMiB = uint64_t{1} << 20;
  constexpr uint64_t kGiB = uint64_t{1} << 30;
  const DeclaredMember table{100 * kMiB, 5 * kMiB};  // 20:1, as a large real table
  struct Row {
    const char* what;
    uint64_t archive_members;
    std::vector<DeclaredMember> chosen;
    std::optional<uint64_t> free_bytes;
    int code;
  };
  // A member may declare up to 1 GiB, and 500:1 passes while one byte more fails. Members under 1
  // MiB are not held to the ratio alone, only together. 1,000 entries pass and 1,001 do not. The
  // declared total must leave room in known free space, and 64 KiB to spare is enough.
  const Row rows[] = {
      {"a large project", 30, {table, table, {365 * kMiB, 14 * kMiB}}, 10 * kGiB, kDone},
      {"free space unknown", 30, {table}, std::nullopt, kDone},
      {"1,000 entries", 1000, {table}, 10 * kGiB, kDone},
      {"1,001 entries", 1001, {table}, 10 * kGiB, kArchiveDamaged},
      {"a member at the cap", 2, {{kGiB, 100 * kMiB}}, 10 * kGiB, kDone},
      {"a member over the cap", 2, {{kGiB + 1, 100 * kMiB}}, 10 * kGiB, kArchiveDamaged},
      {"the largest size a header holds", 2, {{UINT64_MAX, UINT64_MAX}}, std::nullopt, kArchiveDamaged},
      {"a total over the cap", 3, {{kGiB, 100 * kMiB}, {kGiB, 100 * kMiB}, {1, 1}}, 10 * kGiB, kArchiveDamaged},
      {"500:1", 1, {{500 * kMiB, kMiB}}, 10 * kGiB, kDone},
      {"just over 500:1", 1, {{500 * kMiB + 1, kMiB}}, 10 * kGiB, kArchiveDamaged},
      {"a member of nothing compressed", 1, {{2 * kMiB, 0}}, 10 * kGiB, kArchiveDamaged},
      {"small members are not held to the ratio", 1, {{kMiB - 1, 1}}, 10 * kGiB, kDone},
      {"many small members are, all together",
       1000,
       std::vector<DeclaredMember>(600, DeclaredMember{kMiB - 1, 100}),
       10 * kGiB,
       kArchiveDamaged},
      {"a bomb beside much stored data", 3, {{900 * kMiB, kMiB}, {kMiB, kMiB}, {900 * kMiB, 900 * kMiB}}, 10 * kGiB,
       kArchiveDamaged},
      {"more than the free space", 2, {table, table}, 150 * kMiB, kDiskFull},
      {"exactly no room to spare", 1, {{kMiB, kMiB}}, kMiB, kDiskFull},
      {"room with a block to spare", 1, {{kMiB, kMiB}}, kMiB + 64 * 1024, kDone},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(CheckDeclaredMembers(row.archive_members, row.chosen, row.free_bytes), row.code) << row.what;
  }
}

TEST(ArchiveResult, ClassifiesEveryCode) {
  struct Row {
    int code;
    const char* text;
    Classification classification;
  };
  // Codes of 0 and below are done with no text, and 30 and 50 are warnings. Every other code
  // fails, and the verb passed to Classify appears in the texts that name one, as in "Adding".
  const Row rows[] = {
      {0, "", Classification::kDone},
      {-5, "", Classification::kDone},
      {30, "", Classification::kWarning},
      {50, "ZIP파일에 내용이 없읍니다.", Classification::kWarning},
      {120, "Adding 메모리가 부족합니다.", Classification::kFailed},
      {150, "Adding 하드 용량이 부족합니다.", Classification::kFailed},
      {190, "Adding 작업이 중단 되었읍니다.", Classification::kFailed},
      {290, "Problem reading from file while Adding.", Classification::kFailed},
      {510, "Problem creating destination directory while Adding.", Classification::kFailed},
      {777, "An error occured while Adding the specified files.", Classification::kFailed},
  };
  for (const Row& row : rows) {
    ResultMessage result = Classify(row.code, "Adding");
    EXPECT_EQ(result.text, row.text) << row.code;
    EXPECT_EQ(result.classification, row.classification) << row.code;
  }
  EXPECT_FALSE(Classify(190, "x").error_box) << "an information box that still counts as failed";
}

}  // namespace
}  // namespace tavrel::archive
