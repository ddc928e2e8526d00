// Tests of the page cache when it is full: pages it forgets to make room must
// never take unwritten changes with them, whether or not the file accepts the
// writes at that moment. On disk, pages nobody changed are read through a
// mapping of the file, which must never show bytes the cache has changed,
// nor fault when the file shrinks or grows.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "support/FaultyFileSystem.h"
#include "support/TempDir.h"
#include "xbase/PageCache.h"

namespace tavrel::xbase {
namespace {

using testing::FaultyFileSystem;
using testing::MemoryFileSystem;

constexpr size_t kPage = PageCache::kPageSize;
const std::filesystem::path kPath = "/data/ITEMS.DBF";

struct Write {
  uint64_t offset;
  size_t length;
};

// Ten and a half pages of existing data, so the last page is partly filled.
std::string InitialBytes() {
  std::string bytes(10 * kPage + kPage / 2, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + i % 26);
  return bytes;
}

// How the engine writes: edits here and there in the pages it has, records
// straddling page boundaries, and appends past the end of the file.
struct Pattern {
  const char* name;
  std::function<std::vector<Write>(uint64_t file_size)> writes;
};

const Pattern kPatterns[] = {
    {"one edit in every page, first to last",
     [](uint64_t) {
       std::vector<Write> writes;
       for (uint64_t p = 0; p < 10; ++p) writes.push_back({p * kPage + 50, 100});
       return writes;
     }},
    {"one edit in every page, last to first",
     [](uint64_t) {
       std::vector<Write> writes;
       for (uint64_t p = 10; p-- > 0;) writes.push_back({p * kPage + 50, 100});
       return writes;
     }},
    {"records across page boundaries, every other one, then the rest",
     [](uint64_t) {
       std::vector<Write> writes;
       for (uint64_t p = 1; p < 10; p += 2) writes.push_back({p * kPage - 150, 300});
       for (uint64_t p = 2; p < 10; p += 2) writes.push_back({p * kPage - 150, 300});
       return writes;
     }},
    {"records appended past the end, then the first ones rewritten",
     [](uint64_t file_size) {
       std::vector<Write> writes;
       for (uint64_t at = file_size; at < file_size + 8 * kPage; at += 607) writes.push_back({at, 607});
       for (uint64_t at = file_size; at < file_size + 3 * kPage; at += 607) writes.push_back({at, 607});
       return writes;
     }},
    // Enough growth that the flushes forced by evictions map the file anew.
    {"megabytes of records appended, then records all over rewritten",
     [](uint64_t file_size) {
       std::vector<Write> writes;
       const uint64_t end = file_size + (6u << 20);
       for (uint64_t at = file_size; at < end; at += 607) writes.push_back({at, 607});
       for (uint64_t at = 100; at < end; at += 97 * 607) writes.push_back({at, 607});
       return writes;
     }},
};

// Capacities in bytes: the smallest cache (it keeps four pages whatever it is
// given), and one just over half of the touched pages.
const size_t kCapacities[] = {0, 7 * kPage};

// Applies `write` to both the cache and the model of what the file should
// hold, with bytes no earlier write used.
Status Apply(PageCache& cache, std::string& model, const Write& write, int serial) {
  std::string data(write.length, '\0');
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>('A' + (serial * 7 + i) % 26);
  if (model.size() < write.offset + write.length) model.resize(write.offset + write.length, '\0');
  model.replace(write.offset, write.length, data);
  return cache.Write(write.offset, data);
}

std::string ReadBack(PageCache& cache, uint64_t offset, size_t length) {
  std::string bytes(length, '\0');
  Status status = cache.Read(offset, length, bytes.data());
  EXPECT_TRUE(status.ok()) << status.ToString();
  return bytes;
}

std::unique_ptr<File> Opened(Result<std::unique_ptr<File>> opened) {
  return opened.ok() ? std::move(*opened) : nullptr;
}

// Where the file lives: in memory (read page by page) or on disk (mapped).
struct Storage {
  const char* name;
  std::function<std::unique_ptr<File>(const std::string& bytes)> create;
  std::function<std::string()> contents;
};

TEST(PageCache, ChangesSurviveEvictionAndReadBackBeforeAndAfterTheyReachTheFile) {
  MemoryFileSystem memory;
  testing::TempDir directory;
  const std::filesystem::path on_disk = directory / "ITEMS.DBF";
  const Storage storages[] = {
      {"in memory",
       [&](const std::string& bytes) {
         memory.SetBytes(kPath, bytes);
         return Opened(memory.Open(kPath, OpenOptions{}));
       },
       [&] { return memory.Bytes(kPath); }},
      {"on disk",
       [&](const std::string& bytes) {
         testing::WriteFile(on_disk, bytes);
         return Opened(FileSystem::Default()->Open(on_disk, OpenOptions{}));
       },
       [&] { return testing::ReadFile(on_disk); }},
  };
  for (const Storage& storage : storages) {
    for (const Pattern& pattern : kPatterns) {
      for (size_t capacity : kCapacities) {
        SCOPED_TRACE(std::string(storage.name) + ", " + pattern.name + ", capacity " +
                     std::to_string(capacity));
        std::string model = InitialBytes();
        std::unique_ptr<File> file = storage.create(model);
        ASSERT_TRUE(file);
        PageCache cache(file.get(), model.size(), capacity);
        std::mt19937 random(3);

        int serial = 0;
        for (const Write& write : pattern.writes(model.size())) {
          ASSERT_TRUE(Apply(cache, model, write, ++serial).ok());
          // A read elsewhere between writes pushes changed pages out.
          uint64_t at = random() % (model.size() - 400);
          ASSERT_EQ(ReadBack(cache, at, 400), model.substr(at, 400)) << "at " << at;
        }
        EXPECT_EQ(cache.size(), model.size());
        ASSERT_EQ(ReadBack(cache, 0, model.size()), model) << "every byte, after the evictions";
        ASSERT_TRUE(cache.Flush().ok());
        EXPECT_FALSE(cache.HasPendingWrites());
        EXPECT_EQ(storage.contents(), model) << "the file after the flush";
        ASSERT_EQ(ReadBack(cache, 0, model.size()), model) << "and the cache still agrees";
      }
    }
  }
}

TEST(PageCache, AFileCutShortAndGrownAgainReadsWhatWasWrittenLast) {
  testing::TempDir directory;
  const std::filesystem::path path = directory / "ITEMS.DBF";
  std::string model = InitialBytes();
  testing::WriteFile(path, model);
  auto file = FileSystem::Default()->Open(path, OpenOptions{});
  ASSERT_TRUE(file.ok());
  PageCache cache(file->get(), model.size());
  ASSERT_EQ(ReadBack(cache, 0, model.size()), model);

  // Emptied as a table is, then refilled with other bytes beyond the old end.
  ASSERT_TRUE(cache.Truncate(100).ok());
  model.resize(100);
  EXPECT_EQ(ReadBack(cache, 0, 100), model);
  for (int serial = 1; model.size() < 12 * kPage; ++serial) {
    ASSERT_TRUE(Apply(cache, model, {model.size(), 607}, serial).ok());
  }
  ASSERT_TRUE(cache.Flush().ok());
  EXPECT_EQ(testing::ReadFile(path), model);
  ASSERT_EQ(ReadBack(cache, 0, model.size()), model);

  // What another program wrote is read once the clean pages are dropped.
  ASSERT_TRUE(cache.Truncate(5 * kPage).ok());
  model.resize(5 * kPage);
  model.replace(3 * kPage, 4, "XYZW");
  testing::WriteFile(path, model);
  ASSERT_TRUE(cache.DropCleanPages().ok());
  EXPECT_EQ(ReadBack(cache, 0, model.size()), model);
}

// A scan longer than the mapping keeps as the process's memory hands the
// pages back as it goes; reads before and after, in file order and by
// seeks, of single bytes and of records, and changes made in between, read
// what the file holds.
TEST(PageCache, AScanPastWhatTheMappingKeepsReadsTheSameBytes) {
  testing::TempDir directory;
  const std::filesystem::path path = directory / "ITEMS.DBF";
  std::string model(PageCache::kReleaseEvery * 5 / 2 + 123, '\0');
  std::mt19937 random(7);
  for (char& c : model) c = static_cast<char>('A' + random() % 26);
  testing::WriteFile(path, model);
  auto file = FileSystem::Default()->Open(path, OpenOptions{});
  ASSERT_TRUE(file.ok());
  PageCache cache(file->get(), model.size());
  constexpr size_t kRecord = 1388;
  std::string record(kRecord, '\0');
  for (uint64_t at = 0; at + kRecord <= model.size(); at += kRecord) {
    ASSERT_TRUE(cache.Read(at, kRecord, record.data()).ok());
    ASSERT_EQ(record, model.substr(at, kRecord)) << at;
  }
  char flag = 0;
  for (uint64_t at = 0; at < model.size(); at += kRecord) {
    ASSERT_TRUE(cache.Read(at, 1, &flag).ok());
    ASSERT_EQ(flag, model[at]) << at;
  }
  // Seeks from window to window, as lookups through an index make them.
  const uint64_t records = model.size() / kRecord;
  for (uint64_t n = 0; n < 3000; ++n) {
    uint64_t at = (n * 7919 % records) * kRecord;
    ASSERT_TRUE(cache.Read(at, 1, &flag).ok());
    ASSERT_EQ(flag, model[at]) << at;
    ASSERT_TRUE(cache.Read(at, kRecord, record.data()).ok());
    ASSERT_EQ(record, model.substr(at, kRecord)) << at;
  }
  ASSERT_TRUE(cache.Write(kPage * 3 + 5, "changed").ok());
  model.replace(kPage * 3 + 5, 7, "changed");
  EXPECT_EQ(ReadBack(cache, 0, model.size()), model);
  ASSERT_TRUE(cache.Flush().ok());
  EXPECT_EQ(testing::ReadFile(path), model);
}

TEST(PageCache, AFlushThatFailsDuringEvictionKeepsTheChangesForTheNextFlush) {
  // How many writes the file accepts before it starts failing: none, or a
  // few, so that an eviction's flush stops halfway.
  for (int budget : {0, 1, 3}) {
    for (const Pattern& pattern : kPatterns) {
      SCOPED_TRACE(std::string(pattern.name) + ", failing after " + std::to_string(budget) + " writes");
      FaultyFileSystem fs;
      fs.SetBytes(kPath, InitialBytes());
      auto file = fs.Open(kPath, OpenOptions{});
      ASSERT_TRUE(file.ok());
      std::string model = InitialBytes();
      PageCache cache(file->get(), model.size(), 0);

      fs.FailAfter(budget);
      int serial = 0;
      for (const Write& write : pattern.writes(model.size())) {
        ASSERT_TRUE(Apply(cache, model, write, ++serial).ok()) << "a change waits in memory";
      }
      ASSERT_EQ(ReadBack(cache, 0, model.size()), model) << "nothing was lost while the file failed";
      Status failed = cache.Flush();
      EXPECT_TRUE(failed.IsIoError()) << failed.ToString();
      EXPECT_TRUE(cache.HasPendingWrites());

      fs.FailAfter(-1);
      ASSERT_TRUE(cache.Flush().ok());
      EXPECT_FALSE(cache.HasPendingWrites());
      EXPECT_EQ(fs.Bytes(kPath), model);
    }
  }
}

}  // namespace
}  // namespace tavrel::xbase
