// IndexSet: the tags of a table's compound index — read from the .CDX file
// beside the table when first used (or built and checked against the records
// when the file cannot vouch for them), kept right as records change, and
// written back when flushed.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/CdxFile.h"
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

// What the table file was like when the index was last written beside it:
// an index whose stamp matches the table it opens with describes it.
struct TableStamp {
  bool known = false;  // false where the file system keeps no modification time
  uint64_t size = 0;
  int64_t modified = 0;  // nanoseconds

  bool operator==(const TableStamp&) const = default;
};

class IndexSet {
 public:
  // Reads record `number` (1-based) into the string.
  using RecordReader = std::function<Status(uint32_t number, std::string& record)>;
  // The table's record count as it is now.
  using RecordCount = std::function<uint32_t()>;

  IndexSet(FileSystem& fs, std::filesystem::path table_path, std::vector<FieldInfo> fields);
  ~IndexSet();

  // Reads the directory of the compound index beside the table, if there is
  // one. When the file's stamp matches `stamp` (it was written after the
  // table's last change), each tag's keys are read from the file when the tag
  // is first used, and checked as they are read: every record once, in key
  // order. Otherwise every tag is built from the records and compared with
  // the file. Either way a tag that disagrees is used as built, a tag whose
  // expression is not understood is left out, and a file that cannot be read
  // as an index gives no tags; each is reported in problems() and damage().
  // The file itself is not rewritten for it. Errors are those of reading the
  // files (the records included), never the index's damage. `read` and
  // `count` must outlive the set.
  Status Load(const TableStamp& stamp, const RecordReader& read, const RecordCount& count);
  // Builds every tag from the records and compares it with the file, as Load
  // does for a file without a matching stamp; the differences, one line
  // each (none when the file describes the table). Nothing changes.
  Result<std::vector<std::string>> Check();

  bool empty() const { return tags_.empty(); }
  // The tag named `name` (any case), or nullptr. Its keys are read (or, for
  // a new tag, built) on first use, and damage or a failed build found then
  // is reported as Load reports it; EnsureBuilt first reports a failed
  // build as an error instead.
  const TagIndex* Find(std::string_view name) const;
  std::vector<std::string> TagNames() const;
  // What was wrong with the file when it was loaded, one line each.
  const std::vector<std::string>& problems() const { return problems_; }
  // OK, or the Corruption status naming the index file and its first
  // problem while the file on disk still holds the damage that Load found
  // (until the tags are next written).
  const Status& damage() const { return damage_; }

  // Adds or replaces a tag, as CreateTags does.
  Status CreateTag(const TagDefinition& definition);
  // Adds or replaces tags in the given order; when a definition is refused
  // nothing changes. Their keys are built from the records as they are when
  // first needed (EnsureBuilt, Find, Rebuild or Flush): every tag created
  // until then in one pass over the records, however many calls made them.
  // The file is left for the next Flush.
  Status CreateTags(const std::vector<TagDefinition>& definitions);
  // Builds the keys of tag `name` when it is a new tag not built yet,
  // together with every other such tag. Errors are those of reading the
  // records; the tags then stay to be built.
  Status EnsureBuilt(std::string_view name);
  // Builds every tag again from the records.
  Status Rebuild(uint32_t record_count, const RecordReader& read);
  // A record was written or added.
  void SetRecord(uint32_t number, std::string_view record);
  // The table now holds `count` records (zap).
  void Truncate(uint32_t count);

  // Clears the file's stamp before the table first changes after the index
  // was written (or found current), so that a table changed without its
  // index being written after it is never read through the old keys.
  Status BeginChange();
  // Writes the compound index when it changed (beside, then renamed over),
  // stamped with `stamp`, the table as it is written now; an index that did
  // not change and describes the table gets the stamp alone.
  Status Flush(const TableStamp& stamp);
  const std::filesystem::path& path() const { return path_; }

 private:
  // Reads every record once and gives it to each of `tags`.
  Status BuildTags(const std::vector<TagIndex*>& tags, uint32_t record_count, const RecordReader& read);
  // Builds every tag created and not built yet, in one pass over the records.
  Status BuildNewTags();
  bool IsUnbuilt(const TagIndex* tag) const;
  // Empty when `tag` matches what the file holds, else the problem.
  std::string CompareWithFile(TagIndex& tag, std::string_view bytes, uint32_t header_offset,
                              uint16_t key_length) const;
  // Builds every understood tag of `directory` and compares it with the file.
  Status LoadChecked(std::string_view bytes, const std::vector<CdxTagEntry>& directory);
  // Reads the keys of tag `i` from the file if they have not been yet.
  void EnsureLoaded(size_t i) const;
  void EnsureAllLoaded() const;
  void ForgetFile() const;
  Status WriteStamp(const TableStamp& stamp);

  // The index file opened for reading, with its size; no file when there is
  // none. `too_large` tells a file no index can be as large as.
  struct OpenedFile {
    std::unique_ptr<File> file;
    uint64_t size = 0;
    bool too_large = false;
  };
  Result<OpenedFile> OpenForReading() const;

  // Notes a problem of the file as loaded.
  void AddProblem(std::string problem) const;

  FileSystem& fs_;
  std::filesystem::path path_;
  std::vector<FieldInfo> fields_;
  std::vector<std::unique_ptr<TagIndex>> tags_;
  // Where the file holds the keys of tags not read yet (same positions as
  // tags_), and the file's bytes while any is unread.
  mutable std::vector<std::optional<CdxTagEntry>> unread_;
  mutable std::unique_ptr<MappedBytes> mapping_;
  mutable std::string bytes_;  // where the file cannot be mapped
  mutable std::string_view image_;
  // Tags created since they were last built or written, whose keys are still
  // to be built from the records.
  std::vector<TagIndex*> unbuilt_;
  RecordReader read_;
  RecordCount count_;
  mutable std::vector<std::string> problems_;
  mutable Status damage_;
  bool dirty_ = false;
  TableStamp on_disk_;    // the stamp the file carries (not known: none)
  bool changed_ = false;  // the table changed since the file was last stamped
};

}  // namespace tavrel::xbase
