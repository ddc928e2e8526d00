// Tests of replacing several files together: a program killed at any step of
// a replacement leaves, once the next open has finished it, all the old files
// or all the new ones, and nothing of the replacement behind.
#include "app/ReplacementJournal.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>

#include "support/TempDir.h"
#include "xbase/PosixFileSystem.h"

namespace tavrel::app {
namespace {

namespace fs = std::filesystem;

// The operating system's files, with the process ending on the spot (as if
// killed) at its `kill_at`-th change: a write, sync, rename or removal.
class KillingFileSystem : public xbase::FileSystem {
 public:
  // A kill_at of -1 is never reached, because steps_ counts up from 1, so that instance only
  // counts the changes.
  explicit KillingFileSystem(int kill_at) : kill_at_(kill_at) {}

  // Only opens for writing count as a change; reads never end the process.
  Result<std::unique_ptr<xbase::File>> Open(const fs::path& path, const xbase::OpenOptions& options) override {
    if (options.write) Step();
    return posix_.Open(path, options);
  }
  bool Exists(const fs::path& path) override { return posix_.Exists(path); }
  Status Remove(const fs::path& path) override {
    Step();
    return posix_.Remove(path);
  }
  Status Rename(const fs::path& from, const fs::path& to) override {
    Step();
    return posix_.Rename(from, to);
  }
  Result<fs::path> FindIgnoringCase(const fs::path& path) override { return posix_.FindIgnoringCase(path); }
  int steps() const { return steps_; }

 private:
  void Step() {
    // _exit skips destructors and buffered output, like a killed process. The parent checks for
    // exit status 9 to tell this from a normal end.
    if (++steps_ == kill_at_) _exit(9);
  }
  xbase::PosixFileSystem posix_;
  int kill_at_;
  int steps_ = 0;
};

const std::map<std::string, std::string> kOld = {
    {"MAIN.TXT", "old main"}, {"GONGJONG.TXT", "old categories"}, {"MAINPART.TXT", "old items"}};
// UNIT.TXT exists only in the new set, so a replacement cut off after adding it but before the
// others shows up as a mix.
const std::map<std::string, std::string> kNew = {
    {"MAIN.TXT", "new main"}, {"GONGJONG.TXT", "new categories"}, {"MAINPART.TXT", "new items"},
    {"UNIT.TXT", "new analyses"}};

std::map<std::string, std::string> Files(const fs::path& directory) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(directory)) {
    files[entry.path().filename().string()] = testing::ReadFile(entry.path());
  }
  return files;
}

// Stages the new files and replaces the old ones with `fs`.
Status Replace(xbase::FileSystem& fs, const fs::path& directory, const fs::path& sources) {
  // Each new file gets a staged name beside its target and is written there through fs, so staging
  // counts as steps too.
  std::vector<Replacement> replacements;
  for (const auto& [name, bytes] : kNew) {
    replacements.push_back({StagedNameFor(directory / name), directory / name});
    TAVREL_RETURN_IF_ERROR(WriteStagedCopy(fs, sources / name, replacements.back().staged));
  }
  return ReplaceFiles(fs, directory, replacements);
}

TEST(ReplacementJournal, AProgramKilledAtAnyStepLeavesAllOldOrAllNew) {
  testing::TempDir sources;
  for (const auto& [name, bytes] : kNew) testing::WriteFile(sources / name, bytes);
  int steps = 0;
  {
    testing::TempDir directory;
    for (const auto& [name, bytes] : kOld) testing::WriteFile(directory / name, bytes);
    // This first run is never killed; it counts how many changes a whole replacement makes.
    KillingFileSystem counting(-1);
    ASSERT_TRUE(Replace(counting, directory.path(), sources.path()).ok());
    EXPECT_EQ(Files(directory.path()), kNew);
    steps = counting.steps();
  }
  // With more than 8 changes, the kill points cover both the staging and the renames.
  ASSERT_GT(steps, 8);
  int old_seen = 0;
  int new_seen = 0;
  for (int kill_at = 1; kill_at <= steps; ++kill_at) {
    testing::TempDir directory;
    for (const auto& [name, bytes] : kOld) testing::WriteFile(directory / name, bytes);
    // Each kill happens in a forked child, so _exit ends only the child. Every step starts from a
    // fresh directory holding the old files.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      KillingFileSystem killing(kill_at);
      (void)Replace(killing, directory.path(), sources.path());
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Status 9 shows the child died at step kill_at rather than finishing with _exit(0).
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 9) << "killed at step " << kill_at;
    // The next open of the directory finishes what it finds.
    xbase::PosixFileSystem posix;
    // FinishReplacements plays the part of the next open. It completes or discards whatever the
    // journal it finds records.
    ASSERT_TRUE(FinishReplacements(posix, directory.path()).ok()) << kill_at;
    std::map<std::string, std::string> found = Files(directory.path());
    EXPECT_TRUE(found == kOld || found == kNew) << "killed at step " << kill_at << ": a mix, or leftovers";
    (found == kOld ? old_seen : new_seen)++;
  }
  // Both outcomes occur: kills early in the sequence leave the old files, and kills late in it
  // leave the new ones.
  EXPECT_GT(old_seen, 0);
  EXPECT_GT(new_seen, 0);
}

TEST(ReplacementJournal, AJournalNamesOnlyFilesOfItsOwnDirectory) {
  testing::TempDir directory;
  testing::WriteFile(directory / "MAIN.TXT", "old");
  testing::WriteFile(directory / "x.tavrel-new-1", "new");
  xbase::PosixFileSystem posix;
  // The journals tested name a parent path, an absolute path, an entry without the closing "end"
  // line, and text that is no journal. Each is reported as corruption and MAIN.TXT stays
  // unchanged.
  for (const char* journal : {"x.tavrel-new-1\t../MAIN.TXT\nend\n", "x.tavrel-new-1\t/etc/passwd\nend\n",
                              "x.tavrel-new-1\tMAIN.TXT\n", "garbage"}) {
    testing::WriteFile(directory / kJournalName, journal);
    EXPECT_TRUE(FinishReplacements(posix, directory.path()).IsCorruption()) << journal;
    EXPECT_EQ(testing::ReadFile(directory / "MAIN.TXT"), "old") << journal;
  }
}

TEST(ReplacementJournal, StaleCopiesOfEarlierSavesAreRemoved) {
  testing::TempDir directory;
  // The staged and saving copies of P.Tav, with or without a further suffix, are removed.
  // Q.Tav.saving belongs to another file, and MAIN.TXT.tavrel-new has no numbered suffix, so both
  // stay.
  for (const char* name : {"P.Tav", "P.Tav.tavrel-new-0123456789", "P.Tav.tavrel-new-0123456789.Xa81Bq",
                           "P.Tav.saving", "P.Tav.saving.Qz12Ab", "Q.Tav.saving", "MAIN.TXT.tavrel-new"}) {
    testing::WriteFile(directory / name, "x");
  }
  xbase::PosixFileSystem posix;
  RemoveStaleStaged(posix, directory / "P.Tav");
  std::map<std::string, std::string> left = Files(directory.path());
  // Only P.Tav and the two files that are not P.Tav's copies remain.
  EXPECT_EQ(left.size(), 3u);
  EXPECT_TRUE(left.count("P.Tav") && left.count("Q.Tav.saving") && left.count("MAIN.TXT.tavrel-new"));
  ASSERT_TRUE(FinishReplacements(posix, directory.path()).ok());
  // FinishReplacements, unlike RemoveStaleStaged, also removes the unnumbered staged copy.
  EXPECT_EQ(Files(directory.path()).count("MAIN.TXT.tavrel-new"), 0u) << "an earlier version's staged copy";
}

}  // namespace
}  // namespace tavrel::app
