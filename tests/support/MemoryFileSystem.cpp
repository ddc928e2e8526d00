// MemoryFileSystem: a node per name; renaming moves the node, as a POSIX
// rename moves the inode, so open handles keep the data they had.
#include "support/MemoryFileSystem.h"

#include <algorithm>
#include <cstring>

#include "xbase/PosixFileSystem.h"

namespace tavrel::testing {

namespace {

// Handles on one name share its Node, so each sees the others' writes at once. A handle kept after
// the name is removed or renamed still works on the node it was opened with.
class MemoryFile final : public xbase::File {
 public:
  MemoryFile(std::shared_ptr<MemoryFileSystem::Node> node, bool writable)
      : node_(std::move(node)), writable_(writable) {}
  // Releasing through Lock(kNone) keeps a dropped handle from leaving its node locked for other
  // handles.
  ~MemoryFile() override { (void)Lock(xbase::LockKind::kNone); }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  Result<size_t> ReadAt(uint64_t offset, size_t length, char* dst) override {
    const std::string& bytes = node_->bytes;
    // Reading at or past the end gives 0 bytes, not an error. A read that crosses the end is cut
    // short: on a 10-byte file, ReadAt(8, 5) copies 2 bytes.
    if (offset >= bytes.size()) return size_t{0};
    size_t n = std::min<uint64_t>(length, bytes.size() - offset);
    std::memcpy(dst, bytes.data() + offset, n);
    return n;
  }

  Status WriteAt(uint64_t offset, std::string_view data) override {
    if (!writable_) return Status::IoError("write to a read-only file");
    std::string& bytes = node_->bytes;
    // Writing past the end grows the file and fills the gap with NUL: WriteAt(10, "ab") on a
    // 4-byte file leaves 12 bytes, with bytes 4 to 9 zero.
    if (bytes.size() < offset + data.size()) bytes.resize(offset + data.size(), '\0');
    std::memcpy(bytes.data() + offset, data.data(), data.size());
    return Status::Ok();
  }

  Result<uint64_t> Size() override { return static_cast<uint64_t>(node_->bytes.size()); }

  Status Truncate(uint64_t size) override {
    if (!writable_) return Status::IoError("truncate of a read-only file");
    // resize both shrinks and grows the file; growth is filled with NUL.
    node_->bytes.resize(size, '\0');
    return Status::Ok();
  }

  Status Sync() override { return Status::Ok(); }

  Status Lock(xbase::LockKind kind) override {
    // Drop what this handle holds, then take the new lock if it fits.
    if (held_ == xbase::LockKind::kShared) --node_->shared_locks;
    if (held_ == xbase::LockKind::kExclusive) node_->exclusive_lock = false;
    xbase::LockKind previous = held_;
    held_ = xbase::LockKind::kNone;
    if (kind == xbase::LockKind::kNone) return Status::Ok();
    // A request conflicts with any exclusive holder, and an exclusive request also conflicts with
    // any shared holder. Because this handle's own lock was dropped first, a lone shared holder
    // can move up to exclusive.
    bool conflict = node_->exclusive_lock ||
                    (kind == xbase::LockKind::kExclusive && node_->shared_locks > 0);
    if (conflict) {
      // On a conflict the lock held before is taken again, so a refused request leaves the handle
      // holding what it had.
      if (previous != xbase::LockKind::kNone) (void)Lock(previous);
      return Status::Busy("the file is in use");
    }
    if (kind == xbase::LockKind::kShared) ++node_->shared_locks;
    else node_->exclusive_lock = true;
    held_ = kind;
    return Status::Ok();
  }

  // The id belongs to the node, so the identity follows a file across a rename. A file removed and
  // made again under the same name gets a new id.
  std::string Identity() const override { return "mem:" + std::to_string(node_->id); }
  bool IsWritable() const override { return writable_; }

 private:
  std::shared_ptr<MemoryFileSystem::Node> node_;
  bool writable_;
  xbase::LockKind held_ = xbase::LockKind::kNone;
};

}  // namespace

// A missing name is made only when options.create is set; each new node gets the next id. A write
// request on a read-only node fails unless fallback_to_read_only is set, and then the handle is
// opened without write access. Truncation applies only to writable handles, so a fallback open
// keeps the bytes.
Result<std::unique_ptr<xbase::File>> MemoryFileSystem::Open(const std::filesystem::path& path,
                                                            const xbase::OpenOptions& options) {
  auto found = nodes_.find(path.string());
  if (found == nodes_.end()) {
    if (!options.create) return Status::NotFound(path.string() + ": no such file");
    auto node = std::make_shared<Node>();
    node->id = next_id_++;
    found = nodes_.emplace(path.string(), node).first;
  }
  auto& node = found->second;
  bool writable = options.write && !node->read_only;
  if (options.write && node->read_only && !options.fallback_to_read_only) {
    return Status::IoError(path.string() + ": permission denied");
  }
  if (options.truncate && writable) node->bytes.clear();
  return std::unique_ptr<xbase::File>(new MemoryFile(node, writable));
}

bool MemoryFileSystem::Exists(const std::filesystem::path& path) {
  return nodes_.count(path.string()) > 0;
}

// Removing a missing name also succeeds. Handles already open keep the node and its bytes.
Status MemoryFileSystem::Remove(const std::filesystem::path& path) {
  nodes_.erase(path.string());
  return Status::Ok();
}

// Assigning to the `to` name replaces any node there. Handles open on the replaced node keep their
// data, as after a POSIX rename over an existing file.
Status MemoryFileSystem::Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
  auto found = nodes_.find(from.string());
  if (found == nodes_.end()) return Status::NotFound(from.string() + ": no such file");
  auto node = found->second;
  nodes_.erase(found);
  nodes_[to.string()] = node;
  return Status::Ok();
}

// An exact match wins. Otherwise the first key, in the map's sorted order, with exactly the same
// directory string and a filename equal apart from ASCII case is returned. Only the filename is
// compared without case.
Result<std::filesystem::path> MemoryFileSystem::FindIgnoringCase(const std::filesystem::path& path) {
  if (Exists(path)) return path;
  std::string directory = path.parent_path().string();
  std::string name = path.filename().string();
  for (const auto& [key, node] : nodes_) {
    std::filesystem::path candidate(key);
    if (candidate.parent_path().string() == directory &&
        xbase::EqualsIgnoringAsciiCase(candidate.filename().string(), name)) {
      return candidate;
    }
  }
  return Status::NotFound(path.string() + ": no such file");
}

std::string& MemoryFileSystem::Bytes(const std::filesystem::path& path) {
  // operator[] inserts an empty pointer for a new name, which is filled with a fresh node here, so
  // Bytes also creates files.
  auto& node = nodes_[path.string()];
  if (!node) {
    node = std::make_shared<Node>();
    node->id = next_id_++;
  }
  return node->bytes;
}

void MemoryFileSystem::SetBytes(const std::filesystem::path& path, std::string bytes) {
  Bytes(path) = std::move(bytes);
}

// Bytes makes the file when it is missing. read_only is checked only in Open, so handles already
// open keep their write access.
void MemoryFileSystem::MakeReadOnly(const std::filesystem::path& path) {
  Bytes(path);
  nodes_[path.string()]->read_only = true;
}

}  // namespace tavrel::testing
