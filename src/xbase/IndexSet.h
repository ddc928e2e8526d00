// IndexSet: the tags of a table's compound index, loaded and checked against
// the records when the table opens, kept right as records change, and written
// back to the .CDX file beside the table when flushed.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/File.h"
#include "xbase/TagIndex.h"

namespace tavrel::xbase {

// What opening a table makes of a compound index that does not describe its
// records: a file that cannot be read, a tag whose keys disagree with the
// records, or a tag whose expression the engine does not read.
enum class DamagedIndex {
  // The table opens with such tags built from the records (or, when they
  // cannot be, left out) and the damage listed in its index problems. The
  // file stays as it is until the tags are next written.
  kRepairInMemory,
  // The open fails with the Corruption status that names the index file.
  kRefuse,
};

class IndexSet {
 public:
  // Reads record `number` (1-based) into the string.
  using RecordReader = std::function<Status(uint32_t number, std::string& record)>;

  IndexSet(FileSystem& fs, std::filesystem::path table_path, std::vector<FieldInfo> fields);

  // Reads the compound index beside the table, if there is one. Every tag is
  // rebuilt from the records and compared with what the file holds: a tag
  // that disagrees is used as rebuilt, a tag whose expression is not
  // understood is left out, and a file that cannot be read as an index gives
  // no tags; each is reported in problems() and damage(). The file itself is
  // not rewritten for it. Errors are those of reading the files (the records
  // included), never the index's damage.
  Status Load(uint32_t record_count, const RecordReader& read);

  bool empty() const { return tags_.empty(); }
  // The tag named `name` (any case), or nullptr.
  const TagIndex* Find(std::string_view name) const;
  std::vector<std::string> TagNames() const;
  // What was wrong with the file when it was loaded, one line each.
  const std::vector<std::string>& problems() const { return problems_; }
  // OK, or the Corruption status naming the index file and its first
  // problem while the file on disk still holds the damage that Load found
  // (until the tags are next written).
  const Status& damage() const { return damage_; }

  // Adds or replaces a tag, building it over every record.
  Status CreateTag(const TagDefinition& definition, uint32_t record_count, const RecordReader& read);
  // Adds or replaces tags in the given order, building them all in one pass
  // over the records. When a definition is refused nothing changes.
  Status CreateTags(const std::vector<TagDefinition>& definitions, uint32_t record_count,
                    const RecordReader& read);
  // Builds every tag again from the records.
  Status Rebuild(uint32_t record_count, const RecordReader& read);
  // A record was written or added.
  void SetRecord(uint32_t number, std::string_view record);
  // The table now holds `count` records (zap).
  void Truncate(uint32_t count);

  // Writes the compound index when it changed (beside, then renamed over).
  Status Flush();
  const std::filesystem::path& path() const { return path_; }

 private:
  // Reads every record once and gives it to each of `tags`.
  Status BuildTags(const std::vector<TagIndex*>& tags, uint32_t record_count, const RecordReader& read);
  void CheckAgainstFile(TagIndex& tag, std::string_view bytes, uint32_t header_offset, uint16_t key_length);

  // Notes a problem of the file as loaded.
  void AddProblem(std::string problem);

  FileSystem& fs_;
  std::filesystem::path path_;
  std::vector<FieldInfo> fields_;
  std::vector<std::unique_ptr<TagIndex>> tags_;
  std::vector<std::string> problems_;
  Status damage_;
  bool dirty_ = false;
};

}  // namespace tavrel::xbase
