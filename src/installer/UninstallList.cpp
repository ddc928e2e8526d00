// UninstallList: the two slots of a record are Pascal short strings.
#include "installer/UninstallList.h"

#include <fstream>
#include <iterator>

namespace tavrel::installer {

namespace {

// 250, because a slot's one length byte can name at most that many of its 251 bytes.
constexpr size_t kLongestString = kUninstallSlotSize - 1;

// Expects a zero-filled record and text of at most 250 bytes. For "ab" at offset 251, byte 251
// becomes 2, bytes 252–253 take the text, and bytes 254–501 stay zero.
void PutSlot(std::string& record, size_t offset, std::string_view text) {
  record[offset] = static_cast<char>(static_cast<unsigned char>(text.size()));
  record.replace(offset + 1, text.size(), text);
}

Result<std::string> TakeSlot(std::string_view record, size_t offset) {
  auto length = static_cast<unsigned char>(record[offset]);
  // A length above 250 would read into the next slot or past the record's end.
  if (length > kLongestString) return Status::Corruption("a string longer than its slot");
  return std::string(record.substr(offset + 1, length));
}

}  // namespace

Result<std::string> EncodeUninstallRecord(const UninstallRecord& record) {
  // Both strings are checked before any byte is written, so a failure returns no partial record.
  for (const std::string* text : {&record.directory, &record.file}) {
    if (text->size() > kLongestString) {
      return Status::InvalidArgument(*text + ": longer than the " + std::to_string(kLongestString) +
                                     " bytes a record holds");
    }
  }
  std::string bytes(kUninstallRecordSize, '\0');
  PutSlot(bytes, 0, record.directory);
  PutSlot(bytes, kUninstallSlotSize, record.file);
  return bytes;
}

Result<std::vector<UninstallRecord>> ReadUninstallList(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return Status::NotFound(file.string() + ": cannot be read");
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // An empty file passes this check and yields a list of no records.
  if (bytes.size() % kUninstallRecordSize != 0) {
    return Status::Corruption(file.string() + ": not a whole number of 502-byte records");
  }
  std::vector<UninstallRecord> records;
  for (size_t offset = 0; offset < bytes.size(); offset += kUninstallRecordSize) {
    std::string_view record(bytes.data() + offset, kUninstallRecordSize);
    auto directory = TakeSlot(record, 0);
    auto name = TakeSlot(record, kUninstallSlotSize);
    if (!directory.ok() || !name.ok()) {
      // Records are counted from 1 in the message: the failing record is the one after those
      // already read.
      return Status::Corruption(file.string() + ": record " + std::to_string(records.size() + 1) +
                                " holds a string longer than its slot");
    }
    records.push_back({*directory, *name});
  }
  return records;
}

Result<UninstallListWriter> UninstallListWriter::Create(const std::filesystem::path& file,
                                                        std::string directory) {
  // Checked here, so each later Append can fail only on the file name's length or on writing.
  if (directory.size() > kLongestString) {
    return Status::InvalidArgument(directory + ": longer than the 250 bytes a record holds");
  }
  std::FILE* handle = std::fopen(file.c_str(), "wbe");
  if (!handle) return Status::IoError(file.string() + ": cannot be created");
  return UninstallListWriter(handle, file, std::move(directory));
}

UninstallListWriter::UninstallListWriter(UninstallListWriter&& other) noexcept
    : file_(other.file_), path_(std::move(other.path_)), directory_(std::move(other.directory_)) {
  // Leaves the source with no handle, so only one destructor closes the file.
  other.file_ = nullptr;
}

UninstallListWriter::~UninstallListWriter() {
  if (file_) std::fclose(file_);
}

Status UninstallListWriter::Append(std::string_view relative_file) {
  // After Finish or Discard the handle is null.
  if (!file_) return Status::IoError(path_.string() + ": closed");
  auto record = EncodeUninstallRecord({directory_, std::string(relative_file)});
  if (!record.ok()) return record.status();
  if (std::fwrite(record->data(), 1, record->size(), file_) != record->size()) {
    return Status::IoError(path_.string() + ": cannot be written");
  }
  return Status::Ok();
}

Status UninstallListWriter::Finish() {
  // On a writer already closed, Append returns before fclose, so a second Finish never closes a
  // null handle.
  TAVREL_RETURN_IF_ERROR(Append(kUninstallListRecordName));
  int closed = std::fclose(file_);
  file_ = nullptr;
  return closed == 0 ? Status::Ok() : Status::IoError(path_.string() + ": cannot be written");
}

void UninstallListWriter::Discard() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  std::error_code ignored;
  // A failed removal is ignored. This also runs after Finish and then deletes the finished list.
  std::filesystem::remove(path_, ignored);
}

}  // namespace tavrel::installer
