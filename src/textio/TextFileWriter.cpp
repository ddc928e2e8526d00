#include "textio/TextFileWriter.h"

namespace tavrel::textio {

namespace {

// Large enough that a project's lines take a few writes, small enough to
// report a full disk close to where it happened.
constexpr size_t kBlockSize = 64 * 1024;

}  // namespace

TextFileWriter::~TextFileWriter() {
  if (file_) Discard();
}

void TextFileWriter::Discard() {
  file_.reset();
  // Only a file being written is discarded, and the failure that stopped it
  // is what gets reported; a copy that cannot be removed harms no file of
  // the project.
  (void)fs_.Remove(path_);
}

Status TextFileWriter::Create(const std::filesystem::path& path) {
  if (file_) Discard();
  path_ = path;
  pending_.clear();
  written_ = 0;
  auto file = fs_.Open(path, xbase::OpenOptions::ForNewFile());
  if (!file.ok()) return file.status().WithContext(path.string());
  // A read-only file opens for reading; it is not ours to remove.
  if (!(*file)->IsWritable()) return Status::IoError(path.string() + ": the file is read-only");
  file_ = std::move(*file);
  return Status::Ok();
}

Status TextFileWriter::WriteLine(std::string_view line) {
  if (!file_) return Status::IoError(path_.string() + ": the file is not open");
  pending_.append(line);
  pending_.append("\r\n");
  return pending_.size() >= kBlockSize ? Flush() : Status::Ok();
}

Status TextFileWriter::Flush() {
  if (pending_.empty()) return Status::Ok();
  Status status = file_->WriteAt(written_, pending_);
  if (!status.ok()) return status.WithContext(path_.string());
  written_ += pending_.size();
  pending_.clear();
  return Status::Ok();
}

Status TextFileWriter::Finish() {
  if (!file_) return Status::IoError(path_.string() + ": the file is not open");
  Status status = Flush();
  if (status.ok()) {
    status = file_->Sync();
    if (!status.ok()) status = status.WithContext(path_.string());
  }
  if (status.ok()) {
    file_.reset();
  } else {
    Discard();
  }
  return status;
}

}  // namespace tavrel::textio
