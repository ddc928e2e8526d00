// MemoryFileSystem: files held in memory, for tests and fuzzing. Locks behave
// as flock does: per open handle, shared or exclusive, never waiting.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "xbase/File.h"

namespace tavrel::testing {

class MemoryFileSystem : public xbase::FileSystem {
 public:
  Result<std::unique_ptr<xbase::File>> Open(const std::filesystem::path& path,
                                            const xbase::OpenOptions& options) override;
  bool Exists(const std::filesystem::path& path) override;
  Status Remove(const std::filesystem::path& path) override;
  Status Rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
  Result<std::filesystem::path> FindIgnoringCase(const std::filesystem::path& path) override;

  // Direct access to a file's bytes (created empty when missing).
  std::string& Bytes(const std::filesystem::path& path);
  void SetBytes(const std::filesystem::path& path, std::string bytes);
  // Files opened later with `path` refuse writes, as a read-only file would.
  void MakeReadOnly(const std::filesystem::path& path);

  struct Node {
    std::string bytes;
    int shared_locks = 0;
    bool exclusive_lock = false;
    bool read_only = false;
    uint64_t id = 0;
  };

 protected:
  std::map<std::string, std::shared_ptr<Node>> nodes_;
  uint64_t next_id_ = 1;
};

}  // namespace tavrel::testing
