// PageCache: pages load on first use; when the cache is full the page loaded
// longest ago makes room for the next. Forgetting one page at a time keeps a
// full cache's worth of hits for random reads over a file larger than the
// cache, and the forgotten page's memory takes the new page, so a long scan
// reads into memory the process already has instead of faulting fresh pages in.
// A scan reads what no page holds from the file's mapping, which spares it the
// copy out of the operating system's cache; the mapping covers the file as it
// was when last mapped, and what lies past it (records appended since) goes
// through the pages. A fault maps as much as the operating system's page holds
// (up to 2 MiB of a file written in large pieces), so the process keeps only
// the few windows of the mapping read last, and a seek into another window
// loads one page (read from the file) instead. Locks keep other programs from
// shrinking a file under the mapping; our own truncation maps it again.
#include "xbase/PageCache.h"

#include <algorithm>
#include <cstring>

namespace tavrel::xbase {

PageCache::PageCache(File* file, uint64_t file_size, size_t max_bytes)
    : file_(file), size_(file_size), max_pages_(std::max<size_t>(4, max_bytes / kPageSize)) {
  Remap(file_size, true);
}

// Growth is mapped again only in large steps: a post flushes each appended
// record, and a new mapping every time would cost more than the few pages it
// spares.
void PageCache::Remap(uint64_t file_size, bool always) {
  uint64_t mapped = Mapped().size();
  constexpr uint64_t kMinimumGrowth = 4u << 20;
  bool grew_enough = file_size >= mapped + std::max<uint64_t>(mapped / 4, kMinimumGrowth);
  if (!always && file_size >= mapped && !grew_enough) return;
  mapping_.reset();
  mapped_window_count_ = 0;
  if (file_size > 0) mapping_ = file_->MapForReading(file_size);
}

const char* PageCache::LoadedBytes(uint64_t page_number) {
  if (page_number == last_page_number_) return last_page_->bytes.get();
  if (pages_.empty()) return nullptr;
  auto found = pages_.find(page_number);
  return found == pages_.end() ? nullptr : found->second.bytes.get();
}

Result<PageCache::Page*> PageCache::Load(uint64_t page_number) {
  if (page_number == last_page_number_) return last_page_;
  auto found = pages_.find(page_number);
  if (found == pages_.end()) {
    Page page;
    if (pages_.size() >= max_pages_) page.bytes = EvictOldest();
    if (!page.bytes) page.bytes.reset(new char[kPageSize]);
    uint64_t start = page_number * kPageSize;
    if (start < size_) {
      size_t want = static_cast<size_t>(std::min<uint64_t>(kPageSize, size_ - start));
      auto read = file_->ReadAt(start, want, page.bytes.get());
      if (!read.ok()) return read.status();
      // Bytes the file lacks (it shrank under us) read as blanks.
      std::memset(page.bytes.get() + *read, ' ', want - *read);
      page.valid = want;
    }
    // Past the file's data a page holds zeros, as a fresh one always did.
    std::memset(page.bytes.get() + page.valid, 0, kPageSize - page.valid);
    found = pages_.emplace(page_number, std::move(page)).first;
    load_order_.push_back(page_number);
  }
  last_page_number_ = page_number;
  last_page_ = &found->second;
  return last_page_;
}

std::unique_ptr<char[]> PageCache::EvictOldest() {
  while (!load_order_.empty()) {
    auto oldest = pages_.find(load_order_.front());
    if (oldest == pages_.end()) {
      load_order_.pop_front();
      continue;
    }
    // Changes still reach the file all together and in file order.
    if (oldest->second.dirty_begin != oldest->second.dirty_end && !Flush().ok()) {
      return nullptr;  // keep everything; the error surfaces on the next flush
    }
    if (oldest->first == last_page_number_) {
      last_page_number_ = UINT64_MAX;
      last_page_ = nullptr;
    }
    std::unique_ptr<char[]> bytes = std::move(oldest->second.bytes);
    pages_.erase(oldest);
    load_order_.pop_front();
    return bytes;
  }
  return nullptr;
}

void PageCache::NoteMappedRead(uint64_t offset, size_t bytes) {
  uint64_t last = (offset + std::max<size_t>(bytes, 1) - 1) / kFaultWindow;
  for (uint64_t window = offset / kFaultWindow; window <= last; ++window) NoteMappedWindow(window);
}

void PageCache::NoteMappedWindow(uint64_t window) {
  auto held = mapped_windows_.begin();
  auto held_end = held + static_cast<long>(mapped_window_count_);
  if (held != held_end && *held == window) return;  // most reads stay in the window read last
  auto found = std::find(held, held_end, window);
  if (found == held_end) {
    if (mapped_window_count_ < kMappedWindows) {
      ++mapped_window_count_;
      ++held_end;
    } else if (mapping_) {
      mapping_->Release(mapped_windows_.back() * kFaultWindow, kFaultWindow);
    }
    found = held_end - 1;
  }
  std::move_backward(held, found, found + 1);
  *held = window;
}

bool PageCache::TakesFromMapping(uint64_t offset) const {
  uint64_t window = offset / kFaultWindow;
  auto held = mapped_windows_.begin();
  auto held_end = held + static_cast<long>(mapped_window_count_);
  return held == held_end || *held == window || *held + 1 == window || std::find(held, held_end, window) != held_end;
}

Status PageCache::Read(uint64_t offset, size_t length, char* dst) {
  // A read that goes on where the last one ended is a scan, wherever it
  // started (a second pass over a table starts back at its first record):
  // it reads from the mapping, not a page at a time from the file.
  bool continues = offset == last_read_end_;
  last_read_end_ = offset + length;
  if (pages_.empty() && offset + length <= Mapped().size() && (continues || TakesFromMapping(offset))) {
    std::memcpy(dst, Mapped().data() + offset, length);
    NoteMappedRead(offset, length);
    return Status::Ok();
  }
  while (length > 0) {
    uint64_t page_number = offset / kPageSize;
    size_t in_page = static_cast<size_t>(offset % kPageSize);
    size_t take = std::min(length, kPageSize - in_page);
    // Asked afresh each time: loading a page may flush, and a flush may map
    // the file again.
    std::string_view mapped = Mapped();
    const char* source = LoadedBytes(page_number);
    bool from_mapping = false;
    if (source) {
      source += in_page;
    } else if (offset + take <= mapped.size() && (continues || TakesFromMapping(offset))) {
      source = mapped.data() + offset;
      from_mapping = true;
    } else {
      auto page = Load(page_number);
      if (!page.ok()) return page.status();
      source = (*page)->bytes.get() + in_page;
    }
    std::memcpy(dst, source, take);
    if (from_mapping) NoteMappedRead(offset, take);
    dst += take;
    offset += take;
    length -= take;
  }
  return Status::Ok();
}

Status PageCache::Write(uint64_t offset, std::string_view data) {
  while (!data.empty()) {
    uint64_t page_number = offset / kPageSize;
    size_t in_page = static_cast<size_t>(offset % kPageSize);
    size_t take = std::min(data.size(), kPageSize - in_page);
    auto loaded = Load(page_number);
    if (!loaded.ok()) return loaded.status();
    Page& page = **loaded;
    std::memcpy(page.bytes.get() + in_page, data.data(), take);
    if (page.dirty_begin == page.dirty_end) {
      page.dirty_begin = in_page;
      page.dirty_end = in_page + take;
      dirty_pages_.push_back(page_number);
    } else {
      page.dirty_begin = std::min(page.dirty_begin, in_page);
      page.dirty_end = std::max(page.dirty_end, in_page + take);
    }
    page.valid = std::max(page.valid, in_page + take);
    offset += take;
    size_ = std::max(size_, offset);
    data.remove_prefix(take);
  }
  return Status::Ok();
}

Status PageCache::FlushPage(uint64_t page_number, Page& page) {
  if (page.dirty_begin == page.dirty_end) return Status::Ok();
  std::string_view bytes(page.bytes.get() + page.dirty_begin, page.dirty_end - page.dirty_begin);
  TAVREL_RETURN_IF_ERROR(file_->WriteAt(page_number * kPageSize + page.dirty_begin, bytes));
  page.dirty_begin = page.dirty_end = 0;
  return Status::Ok();
}

Status PageCache::Flush() {
  std::sort(dirty_pages_.begin(), dirty_pages_.end());
  dirty_pages_.erase(std::unique(dirty_pages_.begin(), dirty_pages_.end()), dirty_pages_.end());
  size_t done = 0;
  Status status;
  for (; done < dirty_pages_.size(); ++done) {
    auto it = pages_.find(dirty_pages_[done]);
    if (it == pages_.end()) continue;
    status = FlushPage(it->first, it->second);
    if (!status.ok()) break;
  }
  dirty_pages_.erase(dirty_pages_.begin(), dirty_pages_.begin() + static_cast<long>(done));
  if (status.ok() && dirty_pages_.empty()) Remap(size_, false);
  return status;
}

Status PageCache::DropCleanPages() {
  TAVREL_RETURN_IF_ERROR(Flush());
  pages_.clear();
  load_order_.clear();
  last_page_number_ = UINT64_MAX;
  last_page_ = nullptr;
  auto size = file_->Size();
  if (!size.ok()) return size.status();
  size_ = *size;
  Remap(size_, false);
  return Status::Ok();
}

Status PageCache::Truncate(uint64_t size) {
  TAVREL_RETURN_IF_ERROR(Flush());
  mapping_.reset();  // touching mapped bytes past the new end would fault
  TAVREL_RETURN_IF_ERROR(file_->Truncate(size));
  pages_.clear();
  load_order_.clear();
  last_page_number_ = UINT64_MAX;
  last_page_ = nullptr;
  size_ = size;
  Remap(size_, true);
  return Status::Ok();
}

}  // namespace tavrel::xbase
