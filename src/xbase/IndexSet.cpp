// IndexSet: an index is trusted without reading the records only when its
// stamp says it was written after the table's last change; the stamp is
// cleared before the engine first changes the table, and written again with
// the index. Any other index (another program's, a stale one) is checked
// against every record, which costs what building costs. A damaged file is
// reported, not mended: whether to write it again is the opener's choice
// (the table may be someone else's file).
#include "xbase/IndexSet.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "xbase/PosixFileSystem.h"

namespace tavrel::xbase {

namespace {

// The stamp sits in the directory header's unused bytes; other engines
// ignore them, and an index they wrote has none.
constexpr size_t kStampOffset = 16;
constexpr char kStampMark[8] = {'T', 'A', 'V', 'S', 'T', 'A', 'M', 'P'};
constexpr size_t kStampSize = 24;  // the mark, the table's size, its modification time

std::filesystem::path IndexPathFor(FileSystem& fs, const std::filesystem::path& table_path) {
  std::filesystem::path wanted = table_path;
  std::string extension = table_path.extension().string();
  bool lower = !extension.empty() && extension[1] >= 'a' && extension[1] <= 'z';
  wanted.replace_extension(lower ? ".cdx" : ".CDX");
  auto found = fs.FindIgnoringCase(wanted);
  return found.ok() ? *found : wanted;
}

std::string StampBytes(const TableStamp& stamp) {
  std::string bytes(kStampMark, sizeof kStampMark);
  for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<char>((stamp.size >> (8 * i)) & 0xFF));
  auto modified = static_cast<uint64_t>(stamp.modified);
  for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<char>((modified >> (8 * i)) & 0xFF));
  return bytes;
}

bool CarriesStamp(std::string_view bytes, const TableStamp& stamp) {
  return stamp.known && bytes.size() >= kStampOffset + kStampSize &&
         bytes.substr(kStampOffset, kStampSize) == StampBytes(stamp);
}

}  // namespace

IndexSet::IndexSet(FileSystem& fs, std::filesystem::path table_path, std::vector<FieldInfo> fields)
    : fs_(fs), path_(IndexPathFor(fs, table_path)), fields_(std::move(fields)) {}

IndexSet::~IndexSet() = default;

const TagIndex* IndexSet::Find(std::string_view name) const {
  for (size_t i = 0; i < tags_.size(); ++i) {
    if (!EqualsIgnoringAsciiCase(tags_[i]->name(), name)) continue;
    EnsureLoaded(i);
    Status built = const_cast<IndexSet*>(this)->EnsureBuilt(name);
    if (!built.ok()) {
      AddProblem(path_.filename().string() + ": tag " + tags_[i]->name() +
                 " could not be built: " + built.message());
    }
    return tags_[i].get();
  }
  return nullptr;
}

bool IndexSet::IsUnbuilt(const TagIndex* tag) const {
  return std::find(unbuilt_.begin(), unbuilt_.end(), tag) != unbuilt_.end();
}

Status IndexSet::EnsureBuilt(std::string_view name) {
  bool wanted = std::any_of(unbuilt_.begin(), unbuilt_.end(), [&](const TagIndex* tag) {
    return EqualsIgnoringAsciiCase(tag->name(), name);
  });
  return wanted ? BuildNewTags() : Status::Ok();
}

Status IndexSet::BuildNewTags() {
  if (unbuilt_.empty()) return Status::Ok();
  TAVREL_RETURN_IF_ERROR(BuildTags(unbuilt_, count_(), read_));
  unbuilt_.clear();
  return Status::Ok();
}

std::vector<std::string> IndexSet::TagNames() const {
  std::vector<std::string> names;
  for (const auto& tag : tags_) names.push_back(tag->name());
  return names;
}

Status IndexSet::BuildTags(const std::vector<TagIndex*>& tags, uint32_t record_count,
                           const RecordReader& read) {
  for (TagIndex* tag : tags) tag->Clear();
  if (tags.empty()) return Status::Ok();
  // One pass for all tags: reading the records costs more than keying them.
  std::string record;
  for (uint32_t n = 1; n <= record_count; ++n) {
    TAVREL_RETURN_IF_ERROR(read(n, record));
    for (TagIndex* tag : tags) tag->SetRecord(n, record);
  }
  return Status::Ok();
}

std::string IndexSet::CompareWithFile(TagIndex& tag, std::string_view bytes, uint32_t header_offset,
                                      uint16_t key_length) const {
  std::string name = path_.filename().string();
  CdxTagEntry entry;
  entry.definition = tag.definition();
  entry.header_offset = header_offset;
  entry.key_length = key_length;
  auto keys = ReadCdxTagKeys(bytes, entry, tag.expression().pad(), name);
  // The file's order is what a sort of the keys would give in the usual
  // case; confirming that takes one walk and spares the sort.
  if (keys.ok() && key_length == tag.key_length() && tag.AdoptOrder(keys->records, keys->keys)) {
    return {};
  }
  bool matches = keys.ok() && key_length == tag.key_length() && keys->records.size() == tag.size();
  for (size_t p = 0; matches && p < tag.size(); ++p) {
    matches = keys->records[p] == tag.RecordAt(p) &&
              std::string_view(keys->keys).substr(p * key_length, key_length) == tag.KeyAt(p);
  }
  if (matches) return {};
  return name + ": tag " + tag.name() + " did not match its table and was rebuilt" +
         (keys.ok() ? "" : " (" + keys.status().message() + ")");
}

void IndexSet::AddProblem(std::string problem) const {
  if (damage_.ok()) damage_ = Status::Corruption(problem);
  problems_.push_back(std::move(problem));
}

void IndexSet::ForgetFile() const {
  unread_.assign(tags_.size(), std::nullopt);
  image_ = {};
  mapping_.reset();
  std::string().swap(bytes_);
}

Status IndexSet::Load(const TableStamp& stamp, const RecordReader& read, const RecordCount& count) {
  read_ = read;
  count_ = count;
  tags_.clear();
  unbuilt_.clear();
  problems_.clear();
  damage_ = Status::Ok();
  dirty_ = changed_ = false;
  on_disk_ = TableStamp();
  ForgetFile();
  auto opened = OpenForReading();
  if (!opened.ok()) return opened.status();
  if (!opened->file) return Status::Ok();
  std::string name = path_.filename().string();
  if (opened->too_large) {
    // A file too large to be an index is damage; a failed read is not.
    AddProblem(name + ": too large; the table opens without its index");
    return Status::Ok();
  }
  // Mapped, the open reads only the pages of the directory; the tags' pages
  // are read when each tag is first used.
  mapping_ = opened->file->MapForReading(opened->size);
  if (mapping_) {
    image_ = mapping_->bytes();
  } else {
    bytes_.resize(static_cast<size_t>(opened->size));
    auto got = opened->file->ReadAt(0, bytes_.size(), bytes_.data());
    if (!got.ok()) return got.status();
    bytes_.resize(*got);
    image_ = bytes_;
  }
  auto directory = ReadCdxDirectory(image_, name);
  if (!directory.ok()) {
    AddProblem(directory.status().message() + "; the table opens without its index");
    ForgetFile();
    return Status::Ok();
  }
  if (!CarriesStamp(image_, stamp)) {
    Status checked = LoadChecked(image_, *directory);
    ForgetFile();
    return checked;
  }
  on_disk_ = stamp;
  for (const CdxTagEntry& entry : *directory) {
    auto tag = TagIndex::Create(entry.definition, fields_);
    if (!tag.ok()) {
      AddProblem(name + ": tag " + entry.definition.name + ": " + tag.status().message());
      continue;
    }
    tags_.push_back(std::make_unique<TagIndex>(std::move(*tag)));
    unread_.push_back(entry);
  }
  if (tags_.empty()) ForgetFile();
  return Status::Ok();
}

Status IndexSet::LoadChecked(std::string_view bytes, const std::vector<CdxTagEntry>& directory) {
  std::string name = path_.filename().string();
  // Every tag the engine understands is built in one pass, then each is
  // checked (or reported as not understood) in the order of the directory.
  std::vector<std::unique_ptr<TagIndex>> built(directory.size());
  std::vector<std::string> refused(directory.size());
  std::vector<TagIndex*> building;
  for (size_t i = 0; i < directory.size(); ++i) {
    const CdxTagEntry& entry = directory[i];
    auto tag = TagIndex::Create(entry.definition, fields_);
    if (!tag.ok()) {
      refused[i] = name + ": tag " + entry.definition.name + ": " + tag.status().message();
      continue;
    }
    built[i] = std::make_unique<TagIndex>(std::move(*tag));
    building.push_back(built[i].get());
  }
  TAVREL_RETURN_IF_ERROR(BuildTags(building, count_(), read_));
  for (size_t i = 0; i < directory.size(); ++i) {
    if (!built[i]) {
      AddProblem(refused[i]);
      continue;
    }
    const CdxTagEntry& entry = directory[i];
    std::string problem = CompareWithFile(*built[i], bytes, entry.header_offset, entry.key_length);
    if (!problem.empty()) AddProblem(problem);
    tags_.push_back(std::move(built[i]));
  }
  return Status::Ok();
}

void IndexSet::EnsureLoaded(size_t i) const {
  if (i >= unread_.size() || !unread_[i]) return;
  CdxTagEntry entry = std::move(*unread_[i]);
  unread_[i].reset();
  TagIndex& tag = *tags_[i];
  std::string name = path_.filename().string();
  uint32_t count = count_();
  auto keys = ReadCdxTagKeys(image_, entry, tag.expression().pad(), name);
  bool adopted = keys.ok() && entry.key_length == tag.key_length() &&
                 tag.AdoptFileKeys(keys->records, keys->keys, count);
  if (!adopted) {
    // A tag with a condition or unique keys is checked against the records;
    // any other that the file does not describe is built from them.
    Status built = const_cast<IndexSet*>(this)->BuildTags({&tag}, count, read_);
    if (!built.ok()) {
      AddProblem(name + ": tag " + tag.name() + " could not be built: " + built.message());
    } else {
      std::string problem = CompareWithFile(tag, image_, entry.header_offset, entry.key_length);
      if (!problem.empty()) AddProblem(problem);
    }
  }
  if (std::none_of(unread_.begin(), unread_.end(), [](const auto& e) { return e.has_value(); })) ForgetFile();
}

Result<IndexSet::OpenedFile> IndexSet::OpenForReading() const {
  OpenedFile opened;
  if (!fs_.Exists(path_)) return opened;
  OpenOptions options;
  options.write = false;
  auto file = fs_.Open(path_, options);
  if (!file.ok()) return file.status();
  auto size = (*file)->Size();
  if (!size.ok()) return size.status();
  opened.file = std::move(*file);
  opened.size = *size;
  opened.too_large = *size > (uint64_t{1} << 31);
  return opened;
}

void IndexSet::EnsureAllLoaded() const {
  for (size_t i = 0; i < unread_.size(); ++i) EnsureLoaded(i);
}

Result<std::vector<std::string>> IndexSet::Check() {
  auto opened = OpenForReading();
  if (!opened.ok()) return opened.status();
  if (!opened->file) return std::vector<std::string>();
  std::string name = path_.filename().string();
  if (opened->too_large) return std::vector<std::string>{name + ": too large"};
  std::string bytes(static_cast<size_t>(opened->size), '\0');
  auto got = opened->file->ReadAt(0, bytes.size(), bytes.data());
  if (!got.ok()) return got.status();
  bytes.resize(*got);
  auto directory = ReadCdxDirectory(bytes, name);
  if (!directory.ok()) return std::vector<std::string>{directory.status().message()};
  // A second set on the same file, checked the long way, leaves this one as
  // it is.
  IndexSet checked(fs_, path_, fields_);
  checked.path_ = path_;
  checked.read_ = read_;
  checked.count_ = count_;
  TAVREL_RETURN_IF_ERROR(checked.LoadChecked(bytes, *directory));
  return checked.problems_;
}

Status IndexSet::CreateTag(const TagDefinition& definition) { return CreateTags({definition}); }

Status IndexSet::CreateTags(const std::vector<TagDefinition>& definitions) {
  std::vector<std::unique_ptr<TagIndex>> built;
  for (const TagDefinition& definition : definitions) {
    if (definition.name.empty() || definition.name.size() > 10) {
      return Status::InvalidArgument("a tag name has 1 to 10 characters");
    }
    TAVREL_RETURN_IF_ERROR(CheckFitsTagHeader(definition));
    auto tag = TagIndex::Create(definition, fields_);
    if (!tag.ok()) return tag.status();
    built.push_back(std::make_unique<TagIndex>(std::move(*tag)));
  }
  // The index is written whole at the next flush, and a replaced tag must
  // not be read back from the file before then: every tag kept is read now.
  EnsureAllLoaded();
  for (auto& tag : built) {
    auto same = std::find_if(tags_.begin(), tags_.end(), [&](const auto& t) {
      return EqualsIgnoringAsciiCase(t->name(), tag->name());
    });
    TagIndex* placed = nullptr;
    if (same != tags_.end()) {
      **same = std::move(*tag);  // in place: handles hold pointers to the tag
      placed = same->get();
    } else {
      tags_.push_back(std::move(tag));
      unread_.emplace_back();
      placed = tags_.back().get();
    }
    // Built later, with the other new tags: reading the records is the
    // cost, and tags made one after another should pay it once.
    if (!IsUnbuilt(placed)) unbuilt_.push_back(placed);
    dirty_ = true;
  }
  return Status::Ok();
}

Status IndexSet::Rebuild(uint32_t record_count, const RecordReader& read) {
  ForgetFile();  // every tag is built anew: nothing is read from the file
  std::vector<TagIndex*> tags;
  for (auto& tag : tags_) tags.push_back(tag.get());
  TAVREL_RETURN_IF_ERROR(BuildTags(tags, record_count, read));
  unbuilt_.clear();
  dirty_ = dirty_ || !tags_.empty();
  return Status::Ok();
}

void IndexSet::SetRecord(uint32_t number, std::string_view record) {
  EnsureAllLoaded();
  for (auto& tag : tags_) {
    // Its build reads the record as written now.
    if (!unbuilt_.empty() && IsUnbuilt(tag.get())) continue;
    uint64_t before = tag->version();
    tag->SetRecord(number, record);
    dirty_ = dirty_ || tag->version() != before;
  }
}

void IndexSet::Truncate(uint32_t count) {
  if (count == 0) {
    ForgetFile();
  } else {
    EnsureAllLoaded();
  }
  for (auto& tag : tags_) {
    if (!unbuilt_.empty() && IsUnbuilt(tag.get())) continue;  // its build reads the table as cut
    if (count == 0) {
      tag->Clear();
    } else {
      tag->Truncate(count);
    }
  }
  dirty_ = dirty_ || !tags_.empty();
}

Status IndexSet::BeginChange() {
  changed_ = true;
  if (!on_disk_.known) return Status::Ok();
  // The file is opened for this one write; the tags not read yet are read
  // through the mapping, which sees the cleared bytes and nothing else.
  auto file = fs_.Open(path_, OpenOptions{});
  if (!file.ok()) return file.status();
  TAVREL_RETURN_IF_ERROR((*file)->WriteAt(kStampOffset, std::string(kStampSize, '\0')));
  on_disk_ = TableStamp();
  return Status::Ok();
}

Status IndexSet::WriteStamp(const TableStamp& stamp) {
  auto file = fs_.Open(path_, OpenOptions{});
  if (!file.ok()) return file.status();
  TAVREL_RETURN_IF_ERROR((*file)->WriteAt(kStampOffset, StampBytes(stamp)));
  on_disk_ = stamp;
  changed_ = false;
  return Status::Ok();
}

Status IndexSet::Flush(const TableStamp& stamp) {
  if (tags_.empty()) return Status::Ok();
  TAVREL_RETURN_IF_ERROR(BuildNewTags());
  if (!dirty_) {
    // Unchanged keys over a changed table (a field no tag reads): the file
    // still describes the table, and says so again. A file with damage
    // found in it never does, and a table that did not change leaves its
    // index file as it found it.
    if (!changed_ || !stamp.known || on_disk_ == stamp || !damage_.ok() || !fs_.Exists(path_)) {
      return Status::Ok();
    }
    return WriteStamp(stamp);
  }
  EnsureAllLoaded();
  std::vector<const TagIndex*> tags;
  for (const auto& tag : tags_) tags.push_back(tag.get());
  std::string bytes = WriteCdx(tags);
  if (stamp.known) bytes.replace(kStampOffset, kStampSize, StampBytes(stamp));
  std::filesystem::path temporary = path_;
  temporary += ".new";
  auto file = fs_.Open(temporary, OpenOptions::ForNewFile());
  if (!file.ok()) return file.status();
  Status status = (*file)->WriteAt(0, bytes);
  if (status.ok()) status = (*file)->Sync();
  file->reset();
  if (status.ok()) status = fs_.Rename(temporary, path_);
  if (!status.ok()) {
    // Only the unfinished copy goes; the failure is returned, and the index
    // it was to replace is untouched.
    (void)fs_.Remove(temporary);
    return status;
  }
  dirty_ = changed_ = false;
  on_disk_ = stamp;
  damage_ = Status::Ok();  // the file now holds what the tags hold
  return Status::Ok();
}

}  // namespace tavrel::xbase
