// DbfFile: the record store under the handles. Appends and edits go through
// the page cache; the header's count is derived from the file size on open, so
// records written by a process that died before updating the header are kept.
#include "xbase/DbfFile.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <map>

namespace tavrel::xbase {

namespace {

constexpr char kEndMark = '\x1A';

// Files open in this process, by file system and file identity.
std::map<std::string, std::weak_ptr<DbfFile>>& Registry() {
  static std::map<std::string, std::weak_ptr<DbfFile>> registry;
  return registry;
}

std::string RegistryKey(const FileSystem& fs, const std::string& identity) {
  return std::to_string(reinterpret_cast<uintptr_t>(&fs)) + "/" + identity;
}

std::filesystem::path WithExtension(const std::filesystem::path& path, const char* extension) {
  std::filesystem::path result = path;
  result.replace_extension(extension);
  return result;
}

}  // namespace

DbfFile::DbfFile(FileSystem& fs, std::filesystem::path path, std::unique_ptr<File> file,
                 ShareMode mode)
    : fs_(fs), path_(std::move(path)), file_(std::move(file)), mode_(mode),
      identity_(RegistryKey(fs, file_->Identity())) {}

DbfFile::~DbfFile() {
  // The handles commit as they close, so little is left for this commit: a
  // second try of writes that already failed once, or the header's count
  // put right for a file whose open failed after reading it. Either way the
  // file stays as a failed write would leave it, which the next open reads.
  (void)Commit();
  // Closing the file below drops the lock as well; releasing it first only
  // makes that explicit.
  (void)file_->Lock(LockKind::kNone);
  auto& registry = Registry();
  auto found = registry.find(identity_);
  if (found != registry.end() && found->second.expired()) registry.erase(found);
}

Result<std::shared_ptr<DbfFile>> DbfFile::Open(FileSystem& fs, const std::filesystem::path& path,
                                               ShareMode mode, DamagedIndex damaged) {
  auto located = fs.FindIgnoringCase(path);
  if (!located.ok()) return located.status();
  auto file = fs.Open(*located, OpenOptions{});
  if (!file.ok()) return file.status();
  std::string key = RegistryKey(fs, (*file)->Identity());
  auto& registry = Registry();
  if (auto found = registry.find(key); found != registry.end()) {
    if (auto existing = found->second.lock()) {
      if (mode == ShareMode::kExclusive || existing->exclusive()) {
        return Status::Busy(located->filename().string() + ": the table is already open");
      }
      return existing;
    }
  }
  TAVREL_RETURN_IF_ERROR((*file)->Lock(mode == ShareMode::kExclusive ? LockKind::kExclusive
                                                                     : LockKind::kShared));
  std::shared_ptr<DbfFile> table(new DbfFile(fs, *located, std::move(*file), mode));
  TAVREL_RETURN_IF_ERROR(table->Load());
  if (damaged == DamagedIndex::kRefuse) TAVREL_RETURN_IF_ERROR(table->indexes().damage());
  registry[key] = table;
  return table;
}

Status DbfFile::Load() {
  std::string name = this->name();
  auto size = file_->Size();
  if (!size.ok()) return size.status();
  char prefix[kDbfPrefixSize];
  auto read = file_->ReadAt(0, sizeof prefix, prefix);
  if (!read.ok()) return read.status();
  auto header = ParseDbfPrefix(std::string_view(prefix, *read), name);
  if (!header.ok()) return header.status();
  header_ = std::move(*header);
  if (header_.header_length > *size) {
    return Status::Corruption(name + ": the header is longer than the file");
  }
  std::string bytes(header_.header_length, '\0');
  auto got = file_->ReadAt(0, bytes.size(), bytes.data());
  if (!got.ok()) return got.status();
  TAVREL_RETURN_IF_ERROR(ParseDbfFields(bytes, name, header_));
  std::vector<std::string_view> names;
  for (const FieldInfo& field : header_.fields) names.push_back(field.name);
  field_index_ = FieldNameIndex(names);
  // The records the file really holds; a header that says otherwise was left
  // by a writer that stopped before updating it.
  uint64_t by_size = (*size - header_.header_length) / header_.record_length;
  record_count_ = static_cast<uint32_t>(std::min<uint64_t>(by_size, UINT32_MAX));
  if (record_count_ != header_.record_count) header_dirty_ = end_dirty_ = true;
  cache_ = std::make_unique<PageCache>(file_.get(), *size);
  TAVREL_RETURN_IF_ERROR(OpenMemo());
  indexes_ = std::make_unique<IndexSet>(fs_, path_, header_.fields);
  return indexes_->Load(CurrentStamp(), Reader(), [this] { return record_count_; });
}

TableStamp DbfFile::CurrentStamp() {
  TableStamp stamp;
  auto size = file_->Size();
  auto modified = file_->ModifiedTime();
  if (!size.ok() || !modified.ok()) return stamp;
  stamp.known = true;
  stamp.size = *size;
  stamp.modified = *modified;
  return stamp;
}

IndexSet::RecordReader DbfFile::Reader() {
  return [this](uint32_t number, std::string& record) {
    record.resize(header_.record_length);
    return ReadRecord(number, record.data());
  };
}

Status DbfFile::OpenMemo() {
  MemoFormat format = header_.memo_format();
  if (format == MemoFormat::kNone) return Status::Ok();
  const char* first = format == MemoFormat::kFpt ? ".FPT" : ".DBT";
  const char* second = format == MemoFormat::kFpt ? ".DBT" : ".FPT";
  auto located = fs_.FindIgnoringCase(WithExtension(path_, first));
  if (!located.ok()) {
    located = fs_.FindIgnoringCase(WithExtension(path_, second));
    if (located.ok()) format = format == MemoFormat::kFpt ? MemoFormat::kDbt : MemoFormat::kFpt;
  }
  if (!located.ok()) {
    return Status::NotFound(name() + ": its memo file " +
                            WithExtension(path_, first).filename().string() + " is missing");
  }
  auto memo = MemoFile::Open(fs_, *located, format, header_.version);
  if (!memo.ok()) return memo.status();
  memo_ = std::move(*memo);
  return Status::Ok();
}

Status DbfFile::Create(FileSystem& fs, const std::filesystem::path& path,
                       const std::vector<FieldSpec>& fields) {
  auto header = MakeDbfHeader(fields);
  if (!header.ok()) return header.status().WithContext(path.filename().string());
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  header->year = static_cast<uint8_t>(local.tm_year % 256);
  header->month = static_cast<uint8_t>(local.tm_mon + 1);
  header->day = static_cast<uint8_t>(local.tm_mday);
  auto file = fs.Open(path, OpenOptions::ForNewFile());
  if (!file.ok()) return file.status();
  std::string bytes = SerializeDbfHeader(*header);
  bytes.push_back(kEndMark);
  TAVREL_RETURN_IF_ERROR((*file)->WriteAt(0, bytes));
  if (header->HasMemoFields()) TAVREL_RETURN_IF_ERROR(MemoFile::Create(fs, WithExtension(path, ".DBT")));
  return Status::Ok();
}

int DbfFile::FindField(std::string_view name) const {
  return field_index_.Find(name);
}

uint64_t DbfFile::RecordOffset(uint32_t record_number) const {
  return header_.header_length + static_cast<uint64_t>(record_number - 1) * header_.record_length;
}

Status DbfFile::CheckWritable() const {
  if (!file_->IsWritable()) return Status::NotSupported(name() + ": the table is read-only");
  return Status::Ok();
}

Status DbfFile::ReadRecord(uint32_t record_number, char* dst) {
  if (record_number == 0 || record_number > record_count_) {
    return Status::NotFound(name() + ": no record " + std::to_string(record_number));
  }
  return cache_->Read(RecordOffset(record_number), header_.record_length, dst);
}

Result<bool> DbfFile::IsDeleted(uint32_t record_number) {
  if (record_number == 0 || record_number > record_count_) {
    return Status::NotFound(name() + ": no record " + std::to_string(record_number));
  }
  char flag = ' ';
  TAVREL_RETURN_IF_ERROR(cache_->Read(RecordOffset(record_number), 1, &flag));
  return flag == '*';
}

Status DbfFile::WriteRecord(uint32_t record_number, std::string_view bytes, bool durable) {
  TAVREL_RETURN_IF_ERROR(CheckWritable());
  if (record_number == 0 || record_number > record_count_ || bytes.size() != record_length()) {
    return Status::InvalidArgument(name() + ": no record " + std::to_string(record_number));
  }
  TAVREL_RETURN_IF_ERROR(indexes_->BeginChange());
  TAVREL_RETURN_IF_ERROR(cache_->Write(RecordOffset(record_number), bytes));
  indexes_->SetRecord(record_number, bytes);
  header_dirty_ = true;
  return durable ? Flush() : Status::Ok();
}

Result<uint32_t> DbfFile::AppendRecord(std::string_view bytes, bool durable) {
  TAVREL_RETURN_IF_ERROR(CheckWritable());
  if (bytes.size() != record_length()) return Status::InvalidArgument("record has a wrong length");
  if (record_count_ == UINT32_MAX) return Status::IoError(name() + ": the table is full");
  uint32_t record_number = record_count_ + 1;
  TAVREL_RETURN_IF_ERROR(indexes_->BeginChange());
  TAVREL_RETURN_IF_ERROR(cache_->Write(RecordOffset(record_number), bytes));
  record_count_ = record_number;
  indexes_->SetRecord(record_number, bytes);
  header_dirty_ = end_dirty_ = true;
  ++generation_;
  if (durable) TAVREL_RETURN_IF_ERROR(Flush());
  return record_number;
}

void DbfFile::Stamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  header_.year = static_cast<uint8_t>(local.tm_year % 256);
  header_.month = static_cast<uint8_t>(local.tm_mon + 1);
  header_.day = static_cast<uint8_t>(local.tm_mday);
  header_.record_count = record_count_;
}

Status DbfFile::WriteEnd() {
  uint64_t end = RecordOffset(record_count_ + 1);
  TAVREL_RETURN_IF_ERROR(cache_->Write(end, std::string_view(&kEndMark, 1)));
  if (cache_->size() > end + 1) TAVREL_RETURN_IF_ERROR(cache_->Truncate(end + 1));
  end_dirty_ = false;
  return Status::Ok();
}

Status DbfFile::Flush() {
  if (!cache_ || !file_->IsWritable()) return Status::Ok();  // never loaded, or read-only
  if (!header_dirty_ && !end_dirty_ && !cache_->HasPendingWrites()) return Status::Ok();
  if (end_dirty_) TAVREL_RETURN_IF_ERROR(WriteEnd());
  // Records first, then the header that counts them.
  TAVREL_RETURN_IF_ERROR(cache_->Flush());
  if (header_dirty_) TAVREL_RETURN_IF_ERROR(WriteCountAndDate());
  return Status::Ok();
}

Status DbfFile::WriteCountAndDate() {
  // header_ holds what the file's header says; a post that leaves the count
  // and the day as they were costs no second write (one for every record a
  // recalculation changes).
  const std::string written = SerializeDbfCountAndDate(header_);
  const uint8_t year = header_.year, month = header_.month, day = header_.day;
  const uint32_t count = header_.record_count;
  Stamp();
  std::string count_and_date = SerializeDbfCountAndDate(header_);
  if (count_and_date != written) {
    Status status = cache_->Write(1, count_and_date);
    if (status.ok()) status = cache_->Flush();
    if (!status.ok()) {
      // As the file still says, so that the next flush writes them again.
      header_.year = year;
      header_.month = month;
      header_.day = day;
      header_.record_count = count;
      return status;
    }
  }
  header_dirty_ = false;
  return Status::Ok();
}

Status DbfFile::Commit() {
  TAVREL_RETURN_IF_ERROR(Flush());
  if (!cache_ || !indexes_ || !file_->IsWritable()) return Status::Ok();
  return WriteIndex();
}

Status DbfFile::WriteNewTags() {
  TAVREL_RETURN_IF_ERROR(Flush());
  return new_tags_ ? WriteIndex() : Status::Ok();
}

Status DbfFile::WriteIndex() {
  TAVREL_RETURN_IF_ERROR(indexes_->Flush(CurrentStamp()));
  if (!new_tags_) return Status::Ok();
  // Only now: a table marked for an index that is not there yet fails to
  // open in other engines.
  TAVREL_RETURN_IF_ERROR(MarkStructuralIndex());
  new_tags_ = false;
  // The mark changed the table after the index was stamped.
  return indexes_->Flush(CurrentStamp());
}

Status DbfFile::MarkStructuralIndex() {
  // Byte 28 bit 0 tells other engines to open the compound index with the table.
  char flags = 0;
  TAVREL_RETURN_IF_ERROR(cache_->Read(28, 1, &flags));
  if (flags & 0x01) return Status::Ok();
  TAVREL_RETURN_IF_ERROR(indexes_->BeginChange());
  flags = static_cast<char>(flags | 0x01);
  TAVREL_RETURN_IF_ERROR(cache_->Write(28, std::string_view(&flags, 1)));
  return cache_->Flush();
}

Status DbfFile::CreateTag(const TagDefinition& definition) { return CreateTags({definition}); }

Status DbfFile::CreateTags(const std::vector<TagDefinition>& definitions) {
  TAVREL_RETURN_IF_ERROR(CheckWritable());
  if (!exclusive()) return Status::Busy(name() + ": creating an index tag needs exclusive use");
  TAVREL_RETURN_IF_ERROR(indexes_->CreateTags(definitions));
  ++generation_;
  // The index file is written whole, so it waits for the commit: tags made
  // one after another then cost one write, not one each. No one else reads
  // the file meanwhile (the table is ours alone), and a process that dies
  // first leaves it as it was before these tags, still describing the table
  // or, once a record was written, no longer stamped as doing so.
  if (!definitions.empty()) new_tags_ = true;
  return Status::Ok();
}

Status DbfFile::EnsureTagBuilt(std::string_view name) { return indexes_->EnsureBuilt(name); }

Status DbfFile::Reindex() {
  TAVREL_RETURN_IF_ERROR(CheckWritable());
  TAVREL_RETURN_IF_ERROR(Flush());
  TAVREL_RETURN_IF_ERROR(indexes_->Rebuild(record_count_, Reader()));
  ++generation_;
  return WriteIndex();
}

Status DbfFile::Reload() {
  TAVREL_RETURN_IF_ERROR(Flush());
  TAVREL_RETURN_IF_ERROR(cache_->DropCleanPages());
  uint64_t size = cache_->size();
  uint64_t by_size =
      size > header_.header_length ? (size - header_.header_length) / header_.record_length : 0;
  uint32_t count = static_cast<uint32_t>(std::min<uint64_t>(by_size, UINT32_MAX));
  if (count == record_count_) return Status::Ok();
  // Another process changed the table: its keys must be read again.
  ++generation_;
  record_count_ = count;
  return indexes_->Rebuild(record_count_, Reader());
}

Result<bool> DbfFile::IsPacked() {
  for (uint32_t n = 1; n <= record_count_; ++n) {
    auto deleted = IsDeleted(n);
    if (!deleted.ok()) return deleted.status();
    if (*deleted) return false;
  }
  uint64_t end = RecordOffset(record_count_ + 1);
  if (cache_->size() != end + 1) return false;
  char mark = 0;
  TAVREL_RETURN_IF_ERROR(cache_->Read(end, 1, &mark));
  return mark == kEndMark;
}

Status DbfFile::Share() {
  if (mode_ == ShareMode::kShared) return Status::Ok();
  // Others may read the file from now on: they must find it complete.
  TAVREL_RETURN_IF_ERROR(Commit());
  TAVREL_RETURN_IF_ERROR(file_->Lock(LockKind::kShared));
  mode_ = ShareMode::kShared;
  return Status::Ok();
}

Status DbfFile::Pack(std::vector<uint32_t>* renumber) {
  TAVREL_RETURN_IF_ERROR(CheckWritable());
  if (!exclusive()) return Status::Busy(name() + ": packing needs exclusive use");
  TAVREL_RETURN_IF_ERROR(Flush());
  // Tables are packed every time a project opens and seldom hold a deleted
  // record; a copy of such a file would be the same bytes, so it is not made.
  auto packed_already = IsPacked();
  if (!packed_already.ok()) return packed_already.status();
  if (*packed_already) {
    if (renumber) {
      renumber->resize(record_count_ + 1);
      for (uint32_t n = 0; n <= record_count_; ++n) (*renumber)[n] = n;
    }
    ++generation_;
    TAVREL_RETURN_IF_ERROR(indexes_->Rebuild(record_count_, Reader()));
    return WriteIndex();
  }
  TAVREL_RETURN_IF_ERROR(indexes_->BeginChange());
  std::filesystem::path temporary = path_;
  temporary += ".pack";
  auto out = fs_.Open(temporary, OpenOptions::ForNewFile());
  if (!out.ok()) return out.status();
  DbfHeader packed = header_;
  std::string record(header_.record_length, ' ');
  std::string body;
  body.reserve(static_cast<size_t>(record_count_) * header_.record_length + 1);
  uint32_t kept = 0;
  if (renumber) renumber->assign(record_count_ + 1, 0);
  for (uint32_t n = 1; n <= record_count_; ++n) {
    TAVREL_RETURN_IF_ERROR(ReadRecord(n, record.data()));
    if (record[0] == '*') continue;
    body += record;
    ++kept;
    if (renumber) (*renumber)[n] = kept;
  }
  body.push_back(kEndMark);
  packed.record_count = kept;
  std::string header_bytes(header_.header_length, '\0');
  TAVREL_RETURN_IF_ERROR(cache_->Read(0, header_bytes.size(), header_bytes.data()));
  std::string count_and_date = SerializeDbfCountAndDate(packed);
  std::memcpy(header_bytes.data() + 1, count_and_date.data(), count_and_date.size());
  Status written = (*out)->WriteAt(0, header_bytes);
  if (written.ok()) written = (*out)->WriteAt(header_bytes.size(), body);
  if (written.ok()) written = (*out)->Sync();
  if (!written.ok()) {
    out->reset();
    // Only the unfinished copy goes: the failure is returned and the table
    // itself is untouched.
    (void)fs_.Remove(temporary);
    return written;
  }
  // Take the lock on the new file before it replaces the old one, so no one
  // can open it in between.
  TAVREL_RETURN_IF_ERROR((*out)->Lock(LockKind::kExclusive));
  TAVREL_RETURN_IF_ERROR(fs_.Rename(temporary, path_));
  auto& registry = Registry();
  registry.erase(identity_);
  // The old file is gone from its name and closed on the next line, which
  // drops its lock anyway.
  (void)file_->Lock(LockKind::kNone);
  file_ = std::move(*out);
  cache_ = std::make_unique<PageCache>(file_.get(), header_bytes.size() + body.size());
  header_.record_count = kept;
  record_count_ = kept;
  identity_ = RegistryKey(fs_, file_->Identity());
  registry[identity_] = weak_from_this();
  header_dirty_ = end_dirty_ = false;
  ++generation_;
  TAVREL_RETURN_IF_ERROR(indexes_->Rebuild(record_count_, Reader()));
  return WriteIndex();
}

Status DbfFile::Zap() {
  TAVREL_RETURN_IF_ERROR(CheckWritable());
  TAVREL_RETURN_IF_ERROR(indexes_->BeginChange());
  if (!exclusive()) TAVREL_RETURN_IF_ERROR(file_->Lock(LockKind::kExclusive));
  Status status = cache_->Truncate(header_.header_length);
  record_count_ = 0;
  indexes_->Truncate(0);
  header_dirty_ = end_dirty_ = true;
  ++generation_;
  if (status.ok()) status = Commit();
  if (status.ok() && memo_ && memo_->IsWritable()) status = memo_->Zap();
  if (!exclusive()) {
    Status relock = file_->Lock(LockKind::kShared);
    if (status.ok()) status = relock;
  }
  return status;
}

}  // namespace tavrel::xbase
