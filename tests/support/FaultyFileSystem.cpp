// FaultyFileSystem: wraps each opened file in one that counts its writes.
#include "support/FaultyFileSystem.h"

namespace tavrel::testing {

namespace {

// Every call goes straight to the wrapped file. Only WriteAt and Truncate pass through Spend
// first, so reads, size queries, syncs, locks and identity are never refused by injection.
class FaultyFile final : public xbase::File {
 public:
  // The budget and done counters are shared pointers held by the FaultyFileSystem, so every file
  // it opens draws on one budget and adds to one count.
  FaultyFile(std::unique_ptr<xbase::File> inner, std::shared_ptr<int> budget,
             std::shared_ptr<int> done)
      : inner_(std::move(inner)), budget_(std::move(budget)), done_(std::move(done)) {}

  Result<size_t> ReadAt(uint64_t offset, size_t length, char* dst) override {
    return inner_->ReadAt(offset, length, dst);
  }
  Status WriteAt(uint64_t offset, std::string_view data) override {
    TAVREL_RETURN_IF_ERROR(Spend());
    return inner_->WriteAt(offset, data);
  }
  Result<uint64_t> Size() override { return inner_->Size(); }
  Status Truncate(uint64_t size) override {
    TAVREL_RETURN_IF_ERROR(Spend());
    return inner_->Truncate(size);
  }
  Status Sync() override { return inner_->Sync(); }
  Status Lock(xbase::LockKind kind) override { return inner_->Lock(kind); }
  std::string Identity() const override { return inner_->Identity(); }
  bool IsWritable() const override { return inner_->IsWritable(); }

 private:
  // A budget of 0 refuses the write before the inner file sees it. A positive budget counts down
  // and a negative one is left as it is, so it never reaches 0. For example, FailAfter(2) lets two
  // writes through (budget 2 to 1 to 0), and the third fails. The done counter counts only writes
  // that were let through.
  Status Spend() {
    if (*budget_ == 0) return Status::IoError("injected write failure");
    if (*budget_ > 0) --*budget_;
    ++*done_;
    return Status::Ok();
  }

  std::unique_ptr<xbase::File> inner_;
  std::shared_ptr<int> budget_;
  std::shared_ptr<int> done_;
};

}  // namespace

// Opening goes through MemoryFileSystem unchanged and spends nothing from the budget; an open
// failure is passed back as it came. Only the handle it returns is wrapped.
Result<std::unique_ptr<xbase::File>> FaultyFileSystem::Open(const std::filesystem::path& path,
                                                            const xbase::OpenOptions& options) {
  auto file = MemoryFileSystem::Open(path, options);
  if (!file.ok()) return file.status();
  return std::unique_ptr<xbase::File>(new FaultyFile(std::move(*file), budget_, done_));
}

}  // namespace tavrel::testing
