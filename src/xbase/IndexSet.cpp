// IndexSet: the file is only trusted after every key in it has been checked;
// checking costs what building costs, so a stale or foreign-edited index is
// never used. A damaged file is reported, not mended: whether to write it
// again is the opener's choice (the table may be someone else's file).
#include "xbase/IndexSet.h"

#include <algorithm>

#include "xbase/CdxFile.h"
#include "xbase/PosixFileSystem.h"

namespace tavrel::xbase {

namespace {

std::filesystem::path IndexPathFor(FileSystem& fs, const std::filesystem::path& table_path) {
  std::filesystem::path wanted = table_path;
  std::string extension = table_path.extension().string();
  bool lower = !extension.empty() && extension[1] >= 'a' && extension[1] <= 'z';
  wanted.replace_extension(lower ? ".cdx" : ".CDX");
  auto found = fs.FindIgnoringCase(wanted);
  return found.ok() ? *found : wanted;
}

Result<std::string> ReadWhole(FileSystem& fs, const std::filesystem::path& path) {
  OpenOptions options;
  options.write = false;
  auto file = fs.Open(path, options);
  if (!file.ok()) return file.status();
  auto size = (*file)->Size();
  if (!size.ok()) return size.status();
  if (*size > (uint64_t{1} << 31)) return Status::Corruption(path.filename().string() + ": too large");
  std::string bytes(static_cast<size_t>(*size), '\0');
  auto read = (*file)->ReadAt(0, bytes.size(), bytes.data());
  if (!read.ok()) return read.status();
  bytes.resize(*read);
  return bytes;
}

}  // namespace

IndexSet::IndexSet(FileSystem& fs, std::filesystem::path table_path, std::vector<FieldInfo> fields)
    : fs_(fs), path_(IndexPathFor(fs, table_path)), fields_(std::move(fields)) {}

const TagIndex* IndexSet::Find(std::string_view name) const {
  for (const auto& tag : tags_) {
    if (EqualsIgnoringAsciiCase(tag->name(), name)) return tag.get();
  }
  return nullptr;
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

void IndexSet::CheckAgainstFile(TagIndex& tag, std::string_view bytes, uint32_t header_offset,
                                uint16_t key_length) {
  std::string name = path_.filename().string();
  CdxTagEntry entry;
  entry.definition = tag.definition();
  entry.header_offset = header_offset;
  entry.key_length = key_length;
  auto keys = ReadCdxTagKeys(bytes, entry, tag.expression().pad(), name);
  // The file's order is what a sort of the keys would give in the usual
  // case; confirming that takes one walk and spares the sort.
  if (keys.ok() && key_length == tag.key_length() && tag.AdoptOrder(keys->records, keys->keys)) {
    return;
  }
  bool matches = keys.ok() && key_length == tag.key_length() && keys->records.size() == tag.size();
  for (size_t p = 0; matches && p < tag.size(); ++p) {
    matches = keys->records[p] == tag.RecordAt(p) &&
              std::string_view(keys->keys).substr(p * key_length, key_length) == tag.KeyAt(p);
  }
  if (matches) return;
  AddProblem(name + ": tag " + tag.name() + " did not match its table and was rebuilt" +
             (keys.ok() ? "" : " (" + keys.status().message() + ")"));
}

void IndexSet::AddProblem(std::string problem) {
  if (damage_.ok()) damage_ = Status::Corruption(problem);
  problems_.push_back(std::move(problem));
}

Status IndexSet::Load(uint32_t record_count, const RecordReader& read) {
  tags_.clear();
  problems_.clear();
  damage_ = Status::Ok();
  dirty_ = false;
  if (!fs_.Exists(path_)) return Status::Ok();
  auto bytes = ReadWhole(fs_, path_);
  if (!bytes.ok()) {
    // A file too large to be an index is damage; a failed read is not.
    if (!bytes.status().IsCorruption()) return bytes.status();
    AddProblem(bytes.status().message() + "; the table opens without its index");
    return Status::Ok();
  }
  std::string name = path_.filename().string();
  auto directory = ReadCdxDirectory(*bytes, name);
  if (!directory.ok()) {
    AddProblem(directory.status().message() + "; the table opens without its index");
    return Status::Ok();
  }
  // Every tag the engine understands is built in one pass, then each is
  // checked (or reported as not understood) in the order of the directory.
  std::vector<std::unique_ptr<TagIndex>> built(directory->size());
  std::vector<std::string> refused(directory->size());
  std::vector<TagIndex*> building;
  for (size_t i = 0; i < directory->size(); ++i) {
    const CdxTagEntry& entry = (*directory)[i];
    auto tag = TagIndex::Create(entry.definition, fields_);
    if (!tag.ok()) {
      refused[i] = name + ": tag " + entry.definition.name + ": " + tag.status().message();
      continue;
    }
    built[i] = std::make_unique<TagIndex>(std::move(*tag));
    building.push_back(built[i].get());
  }
  TAVREL_RETURN_IF_ERROR(BuildTags(building, record_count, read));
  for (size_t i = 0; i < directory->size(); ++i) {
    if (!built[i]) {
      AddProblem(refused[i]);
      continue;
    }
    const CdxTagEntry& entry = (*directory)[i];
    CheckAgainstFile(*built[i], *bytes, entry.header_offset, entry.key_length);
    tags_.push_back(std::move(built[i]));
  }
  return Status::Ok();
}

Status IndexSet::CreateTag(const TagDefinition& definition, uint32_t record_count,
                           const RecordReader& read) {
  return CreateTags({definition}, record_count, read);
}

Status IndexSet::CreateTags(const std::vector<TagDefinition>& definitions, uint32_t record_count,
                            const RecordReader& read) {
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
  std::vector<TagIndex*> building;
  for (const auto& tag : built) building.push_back(tag.get());
  TAVREL_RETURN_IF_ERROR(BuildTags(building, record_count, read));
  for (auto& tag : built) {
    auto same = std::find_if(tags_.begin(), tags_.end(), [&](const auto& t) {
      return EqualsIgnoringAsciiCase(t->name(), tag->name());
    });
    if (same != tags_.end()) {
      **same = std::move(*tag);  // in place: handles hold pointers to the tag
    } else {
      tags_.push_back(std::move(tag));
    }
    dirty_ = true;
  }
  return Status::Ok();
}

Status IndexSet::Rebuild(uint32_t record_count, const RecordReader& read) {
  std::vector<TagIndex*> tags;
  for (auto& tag : tags_) tags.push_back(tag.get());
  TAVREL_RETURN_IF_ERROR(BuildTags(tags, record_count, read));
  dirty_ = dirty_ || !tags_.empty();
  return Status::Ok();
}

void IndexSet::SetRecord(uint32_t number, std::string_view record) {
  for (auto& tag : tags_) {
    uint64_t before = tag->version();
    tag->SetRecord(number, record);
    dirty_ = dirty_ || tag->version() != before;
  }
}

void IndexSet::Truncate(uint32_t count) {
  for (auto& tag : tags_) {
    if (count == 0) {
      tag->Clear();
    } else {
      tag->Truncate(count);
    }
  }
  dirty_ = dirty_ || !tags_.empty();
}

Status IndexSet::Flush() {
  if (!dirty_ || tags_.empty()) return Status::Ok();
  std::vector<const TagIndex*> tags;
  for (const auto& tag : tags_) tags.push_back(tag.get());
  std::string bytes = WriteCdx(tags);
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
  dirty_ = false;
  damage_ = Status::Ok();  // the file now holds what the tags hold
  return Status::Ok();
}

}  // namespace tavrel::xbase
