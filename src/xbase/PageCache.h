// PageCache: fixed-size pages of one file held in memory, shared by every
// handle on that file in this process, so a change posted through one handle is
// what the next fetch through another reads. Where the file can be mapped, a
// scan reads pages nobody changed straight from the mapping.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "xbase/File.h"

namespace tavrel::xbase {

class PageCache {
 public:
  // A read that misses copies a whole page, so small pages make random reads
  // cheap; 16 KiB still moves a scan or a bulk append in large pieces.
  static constexpr size_t kPageSize = 16 * 1024;
  // What the operating system maps at most on one fault of a file mapping:
  // the whole of its page around the byte read, up to 2 MiB for a file
  // written in large pieces.
  static constexpr uint64_t kFaultWindow = 2u << 20;
  // How many such windows of the mapping stay with the process; the one
  // read longest ago is handed back for the next (see NoteMappedRead).
  static constexpr size_t kMappedWindows = 8;
  static constexpr uint64_t kReleaseEvery = kFaultWindow * kMappedWindows;

  // `file` must outlive the cache. At most `max_bytes` of clean pages are kept.
  PageCache(File* file, uint64_t file_size, size_t max_bytes = 8u << 20);

  // Copies `length` bytes at `offset` into `dst`. The range must lie inside
  // the file's logical size (callers check against the record count).
  Status Read(uint64_t offset, size_t length, char* dst);
  // Changes bytes in the cache and marks them for writing; the logical size
  // grows when the range ends past it. Nothing reaches the file until Flush.
  Status Write(uint64_t offset, std::string_view data);
  // Writes every changed byte to the file, in file order.
  Status Flush();
  // Forgets clean pages so that the next reads see the file as another
  // process may have changed it. Changed pages are flushed first.
  Status DropCleanPages();
  // Cuts the file and the cache to `size` bytes.
  Status Truncate(uint64_t size);

  uint64_t size() const { return size_; }
  bool HasPendingWrites() const { return !dirty_pages_.empty(); }

 private:
  struct Page {
    std::unique_ptr<char[]> bytes;
    size_t valid = 0;        // bytes of the page that hold file data
    size_t dirty_begin = 0;  // changed range, empty when begin == end
    size_t dirty_end = 0;
  };

  Result<Page*> Load(uint64_t page_number);
  // The loaded page's bytes, or null when the page is not loaded.
  const char* LoadedBytes(uint64_t page_number);
  // Maps the file's current size again when it changed enough to matter.
  void Remap(uint64_t file_size, bool always);
  std::string_view Mapped() const { return mapping_ ? mapping_->bytes() : std::string_view(); }
  // Keeps the windows of the mapping that reads touched to the
  // kMappedWindows read last, handing older ones back to the operating
  // system, so that work on a large table does not hold the whole file as
  // the process's memory. The pages come back from the operating system's
  // cache when read again.
  void NoteMappedRead(uint64_t offset, size_t bytes);
  void NoteMappedWindow(uint64_t window);
  // Whether a read at `offset` that no loaded page holds goes to the mapping:
  // in a window the process holds, or the next one as a scan moves on. A
  // seek elsewhere reads one page instead of faulting a window in, which
  // would cost more than the page and hand another window back.
  bool TakesFromMapping(uint64_t offset) const;

  Status FlushPage(uint64_t page_number, Page& page);
  // Forgets the page loaded longest ago and returns its buffer for reuse;
  // null when a flush it needed failed.
  std::unique_ptr<char[]> EvictOldest();

  File* file_;
  std::unique_ptr<MappedBytes> mapping_;
  uint64_t size_;  // logical size: the file plus what is still in the cache
  size_t max_pages_;
  std::unordered_map<uint64_t, Page> pages_;
  std::vector<uint64_t> dirty_pages_;
  std::deque<uint64_t> load_order_;  // the cached pages, oldest first
  // The windows of the mapping the process holds, read last first.
  std::array<uint64_t, kMappedWindows> mapped_windows_;
  size_t mapped_window_count_ = 0;
  uint64_t last_page_number_ = UINT64_MAX;
  uint64_t last_read_end_ = UINT64_MAX;  // where the last Read ended
  Page* last_page_ = nullptr;
};

}  // namespace tavrel::xbase
