// File and FileSystem: the one seam through which the engine touches storage.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "xbase/Result.h"
#include "xbase/Status.h"

namespace tavrel::xbase {

enum class LockKind { kNone, kShared, kExclusive };

// A file's leading bytes mapped into memory for reading; unmapped when
// destroyed. The bytes follow what is written to the file afterwards.
class MappedBytes {
 public:
  virtual ~MappedBytes() = default;
  virtual std::string_view bytes() const = 0;
  // Lets the operating system take back the mapped pages of `length` bytes
  // at `offset` (clipped to the mapping), which count as the process's
  // memory while mapped; the next read of them finds them in its cache (or
  // on disk) again. The bytes stay the same.
  virtual void Release(uint64_t offset, size_t length) {
    (void)offset;
    (void)length;
  }
};

// An open file addressed by byte offsets. Not thread-safe; the engine runs on
// one thread.
class File {
 public:
  virtual ~File() = default;

  // Reads up to `length` bytes at `offset` into `dst`; returns how many were
  // read (fewer only at the end of the file).
  virtual Result<size_t> ReadAt(uint64_t offset, size_t length, char* dst) = 0;
  // Writes all of `data` at `offset`, extending the file when needed.
  virtual Status WriteAt(uint64_t offset, std::string_view data) = 0;
  virtual Result<uint64_t> Size() = 0;
  // When the file's data last changed, in nanoseconds since the epoch, as
  // the file system keeps it; NotSupported where it keeps no such time.
  virtual Result<int64_t> ModifiedTime() { return Status::NotSupported("no modification time"); }
  // The first `length` bytes (no more than the file holds) mapped for
  // reading, or null where mapping is not supported or fails: callers then
  // read with ReadAt. The file must not shrink below `length` while mapped.
  virtual std::unique_ptr<MappedBytes> MapForReading(uint64_t length) {
    (void)length;
    return nullptr;
  }
  virtual Status Truncate(uint64_t size) = 0;
  virtual Status Sync() = 0;
  // Takes, changes or drops this handle's advisory lock without waiting;
  // Busy when another handle (in this process or another) holds a
  // conflicting one.
  virtual Status Lock(LockKind kind) = 0;
  // A key that is equal for two handles on the same file.
  virtual std::string Identity() const = 0;
  virtual bool IsWritable() const = 0;
};

struct OpenOptions {
  bool write = true;         // open for reading and writing
  bool create = false;       // create the file when missing
  bool truncate = false;     // empty the file on open
  bool fallback_to_read_only = true;  // a file we may not write opens read-only

  // A new, empty file for writing, replacing any file of that name.
  static OpenOptions ForNewFile() { return {true, true, true, false}; }
};

// Creates files and names in directories. Default() is the operating system;
// tests substitute in-memory and failing implementations.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  virtual Result<std::unique_ptr<File>> Open(const std::filesystem::path& path,
                                             const OpenOptions& options) = 0;
  virtual bool Exists(const std::filesystem::path& path) = 0;
  virtual Status Remove(const std::filesystem::path& path) = 0;
  // Replaces `to` with `from` in one step.
  virtual Status Rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
  // The existing file in `path`'s directory whose name equals `path`'s name
  // without regard to ASCII letter case; NotFound when there is none.
  virtual Result<std::filesystem::path> FindIgnoringCase(const std::filesystem::path& path) = 0;

  static FileSystem* Default();
};

}  // namespace tavrel::xbase
