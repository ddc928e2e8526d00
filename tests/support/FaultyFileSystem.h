// FaultyFileSystem: an in-memory file system whose writes start failing after
// a set number, to check that every writer reports the failure.
#pragma once

#include "support/MemoryFileSystem.h"

namespace tavrel::testing {

class FaultyFileSystem : public MemoryFileSystem {
 public:
  // After `writes` more successful writes (or truncations), every write fails
  // with an I/O error. A negative count never fails.
  void FailAfter(int writes) { *budget_ = writes; }
  int writes_done() const { return *done_; }

  Result<std::unique_ptr<xbase::File>> Open(const std::filesystem::path& path,
                                            const xbase::OpenOptions& options) override;

 private:
  std::shared_ptr<int> budget_ = std::make_shared<int>(-1);
  std::shared_ptr<int> done_ = std::make_shared<int>(0);
};

}  // namespace tavrel::testing
