// PosixFileSystem: files through POSIX calls; locks with flock, which belong to
// the open file description, so two opens in one process exclude each other
// just as two processes do.
#include "xbase/PosixFileSystem.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace tavrel::xbase {

namespace {

// Builds the text every failure in this file carries: the path, what was tried, and the system's
// message for the error number, joined by ": ".
std::string ErrorText(const std::filesystem::path& path, const char* what, int error) {
  return path.string() + ": " + what + ": " + std::strerror(error);
}

// Owns one read-only mapping made by MapForReading and unmaps it on destruction, so copying is
// deleted to keep two objects from unmapping the same range.
class PosixMapping final : public MappedBytes {
 public:
  PosixMapping(void* address, size_t length) : address_(address), length_(length) {}
  ~PosixMapping() override { ::munmap(address_, length_); }
  PosixMapping(const PosixMapping&) = delete;
  PosixMapping& operator=(const PosixMapping&) = delete;

  std::string_view bytes() const override {
    return std::string_view(static_cast<const char*>(address_), length_);
  }

  // A read-only shared mapping holds no changes of its own, so its pages can
  // go and come back from the file's pages in the operating system's cache.
  void Release(uint64_t offset, size_t length) override {
    // An offset at or past the mapped length has no mapped bytes to hand back.
    if (offset >= length_) return;
    // madvise takes whole pages; the mapping starts on one.
    uint64_t page = static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
    // madvise needs a page-aligned address, so the start is rounded down: with 4096-byte pages an
    // offset of 10000 starts at 8192, and the bytes before it in that page go too; they come back
    // from the file when read again.
    uint64_t start = offset / page * page;
    // The end is clipped to the mapping, so a window running past the mapped length advises only
    // bytes that are mapped.
    uint64_t end = std::min<uint64_t>(offset + length, length_);
    (void)::madvise(static_cast<char*>(address_) + start, static_cast<size_t>(end - start), MADV_DONTNEED);
  }

 private:
  void* address_;
  size_t length_;
};

class PosixFile final : public File {
 public:
  PosixFile(int fd, std::filesystem::path path, bool writable)
      : fd_(fd), path_(std::move(path)), writable_(writable) {}
  ~PosixFile() override { ::close(fd_); }
  PosixFile(const PosixFile&) = delete;
  PosixFile& operator=(const PosixFile&) = delete;

  // pread may return fewer bytes than asked, so the loop continues at offset + done and retries on
  // EINTR; a return of zero means the file ends there, and the shorter count is returned rather
  // than an error.
  Result<size_t> ReadAt(uint64_t offset, size_t length, char* dst) override {
    size_t done = 0;
    while (done < length) {
      ssize_t n = ::pread(fd_, dst + done, length - done, static_cast<off_t>(offset + done));
      if (n < 0) {
        if (errno == EINTR) continue;
        return Status::IoError(ErrorText(path_, "read failed", errno));
      }
      if (n == 0) break;
      done += static_cast<size_t>(n);
    }
    return done;
  }

  // The same loop for writing: a partial pwrite continues at offset + done, so the call returns
  // only when every byte is written or an error other than EINTR occurs.
  Status WriteAt(uint64_t offset, std::string_view data) override {
    size_t done = 0;
    while (done < data.size()) {
      ssize_t n = ::pwrite(fd_, data.data() + done, data.size() - done,
                           static_cast<off_t>(offset + done));
      if (n < 0) {
        if (errno == EINTR) continue;
        return Status::IoError(ErrorText(path_, "write failed", errno));
      }
      done += static_cast<size_t>(n);
    }
    return Status::Ok();
  }

  Result<uint64_t> Size() override {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return Status::IoError(ErrorText(path_, "stat failed", errno));
    return static_cast<uint64_t>(st.st_size);
  }

  Result<int64_t> ModifiedTime() override {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return Status::IoError(ErrorText(path_, "stat failed", errno));
    // Seconds and nanoseconds are joined into one nanosecond count: 12 s and 5 ns give
    // 12000000005.
    return static_cast<int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
  }

  std::unique_ptr<MappedBytes> MapForReading(uint64_t length) override {
    auto size = Size();
    // No mapping is made for a zero length, a length beyond the file's current size, or one that
    // size_t cannot hold; the caller gets null instead of an error.
    if (!size.ok() || length == 0 || length > *size || length > SIZE_MAX) return nullptr;
    // A shared read-only mapping of the whole prefix from offset 0, so mapped offsets equal file
    // offsets.
    void* address = ::mmap(nullptr, static_cast<size_t>(length), PROT_READ, MAP_SHARED, fd_, 0);
    if (address == MAP_FAILED) return nullptr;
    return std::make_unique<PosixMapping>(address, static_cast<size_t>(length));
  }

  Status Truncate(uint64_t size) override {
    if (::ftruncate(fd_, static_cast<off_t>(size)) != 0) {
      return Status::IoError(ErrorText(path_, "truncate failed", errno));
    }
    return Status::Ok();
  }

  Status Sync() override {
    if (::fdatasync(fd_) != 0) return Status::IoError(ErrorText(path_, "sync failed", errno));
    return Status::Ok();
  }

  Status Lock(LockKind kind) override {
    // Shared and exclusive requests use LOCK_NB, so a lock held elsewhere fails at once with
    // EWOULDBLOCK and is reported as Busy instead of waiting; kNone releases.
    int operation = kind == LockKind::kNone     ? LOCK_UN
                    : kind == LockKind::kShared ? LOCK_SH | LOCK_NB
                                                : LOCK_EX | LOCK_NB;
    while (::flock(fd_, operation) != 0) {
      if (errno == EINTR) continue;
      if (errno == EWOULDBLOCK) return Status::Busy(path_.string() + ": the file is in use");
      return Status::IoError(ErrorText(path_, "lock failed", errno));
    }
    return Status::Ok();
  }

  // Device and inode numbers name the file itself, so two paths or links to one file give the same
  // identity; when fstat fails the path is used.
  std::string Identity() const override {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return path_.string();
    return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
  }

  bool IsWritable() const override { return writable_; }

 private:
  int fd_;
  std::filesystem::path path_;
  bool writable_;
};

int OpenFlags(const OpenOptions& options, bool write) {
  // O_CLOEXEC keeps the descriptor, and with it the flock on its open file description, from
  // passing into a program started by exec.
  int flags = O_CLOEXEC | (write ? O_RDWR : O_RDONLY);
  if (options.create) flags |= O_CREAT;
  if (options.truncate) flags |= O_TRUNC;
  return flags;
}

}  // namespace

Result<std::unique_ptr<File>> PosixFileSystem::Open(const std::filesystem::path& path,
                                                    const OpenOptions& options) {
  bool write = options.write;
  int fd = ::open(path.c_str(), OpenFlags(options, write), 0644);
  // A write open refused for permission or a read-only file system is retried read-only when the
  // caller allows it; `write` then records that the handle cannot write, which IsWritable reports.
  if (fd < 0 && write && options.fallback_to_read_only && (errno == EACCES || errno == EROFS)) {
    write = false;
    fd = ::open(path.c_str(), OpenFlags(options, write), 0644);
  }
  if (fd < 0) {
    int error = errno;
    if (error == ENOENT) return Status::NotFound(path.string() + ": no such file");
    return Status::IoError(ErrorText(path, "cannot open", error));
  }
  struct stat st {};
  // open succeeds on a directory when only reading, so fstat catches it here; the descriptor is
  // closed because no PosixFile owns it yet.
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    return Status::InvalidArgument(path.string() + ": is a directory");
  }
  return std::unique_ptr<File>(new PosixFile(fd, path, write));
}

bool PosixFileSystem::Exists(const std::filesystem::path& path) {
  return ::access(path.c_str(), F_OK) == 0;
}

Status PosixFileSystem::Remove(const std::filesystem::path& path) {
  // A file already gone counts as removed, so removing twice is not an error.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
    return Status::IoError(ErrorText(path, "cannot remove", errno));
  }
  return Status::Ok();
}

Status PosixFileSystem::Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::rename(from.c_str(), to.c_str()) != 0) {
    return Status::IoError(ErrorText(from, "cannot rename", errno));
  }
  return Status::Ok();
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Only 'a' to 'z' are raised, so "abc" equals "ABC" but every other byte, including those of
    // double-byte text, must match exactly.
    auto fold = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; };
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}

Result<std::filesystem::path> PosixFileSystem::FindIgnoringCase(const std::filesystem::path& path) {
  // The exact name is tried first, so the directory is listed only when the case differs; a found
  // entry keeps the parent path when one was given and stays a bare name otherwise.
  if (Exists(path)) return path;
  std::filesystem::path directory = path.has_parent_path() ? path.parent_path() : ".";
  std::string wanted = path.filename().string();
  std::error_code error;
  // A directory that cannot be opened sets `error` and yields no entries, so the result is
  // NotFound; with several matches the first in listing order wins.
  for (const auto& entry : std::filesystem::directory_iterator(directory, error)) {
    if (EqualsIgnoringAsciiCase(entry.path().filename().string(), wanted)) {
      return path.has_parent_path() ? entry.path() : entry.path().filename();
    }
  }
  return Status::NotFound(path.string() + ": no such file");
}

FileSystem* FileSystem::Default() {
  // One instance for the process, built on first use.
  static PosixFileSystem file_system;
  return &file_system;
}

}  // namespace tavrel::xbase
