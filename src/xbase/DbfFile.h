// DbfFile: one open table file in this process — its header, record bytes,
// memo file and lock — shared by every Table handle on that file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "xbase/DbfHeader.h"
#include "xbase/FieldNameIndex.h"
#include "xbase/File.h"
#include "xbase/IndexSet.h"
#include "xbase/MemoFile.h"
#include "xbase/PageCache.h"

namespace tavrel::xbase {

enum class ShareMode { kShared, kExclusive };

class DbfFile : public std::enable_shared_from_this<DbfFile> {
 public:
  // Opens `path` (its memo file is found beside it without regard to letter
  // case). A second open of the same file in this process returns the same
  // object when both opens are shared; an exclusive open fails with Busy while
  // the file is open anywhere else, in this process or another. `damaged`
  // says what a compound index that does not describe the records does to
  // an open that reads it; a second open shares the tags the first one built
  // from the records.
  static Result<std::shared_ptr<DbfFile>> Open(
      FileSystem& fs, const std::filesystem::path& path, ShareMode mode,
      DamagedIndex damaged = DamagedIndex::kRepairInMemory);

  // Creates a new, empty table (and its memo file when it has memo fields),
  // replacing any file of that name.
  static Status Create(FileSystem& fs, const std::filesystem::path& path,
                       const std::vector<FieldSpec>& fields);

  ~DbfFile();
  DbfFile(const DbfFile&) = delete;
  DbfFile& operator=(const DbfFile&) = delete;

  const DbfHeader& header() const { return header_; }
  const std::filesystem::path& path() const { return path_; }
  std::string name() const { return path_.filename().string(); }
  uint32_t record_count() const { return record_count_; }
  uint32_t record_length() const { return header_.record_length; }
  bool exclusive() const { return mode_ == ShareMode::kExclusive; }
  bool writable() const { return file_->IsWritable(); }
  MemoFile* memo() { return memo_.get(); }

  // The field's position, or -1; names compare without regard to ASCII case.
  int FindField(std::string_view name) const;

  // Copies record `record_number` (1-based, at most record_count()) into `dst`.
  Status ReadRecord(uint32_t record_number, char* dst);
  // Whether the record carries the deletion mark.
  Result<bool> IsDeleted(uint32_t record_number);
  // Replaces a record's bytes. With `durable` the change reaches the operating
  // system before returning, so a process killed afterwards keeps it.
  Status WriteRecord(uint32_t record_number, std::string_view bytes, bool durable);
  // Adds a record at the end and returns its number.
  Result<uint32_t> AppendRecord(std::string_view bytes, bool durable);
  // Writes everything pending: records, the end mark and the header's count
  // and date. The compound index is left for Commit: it is checked against
  // the records whenever it is opened, so a stale one is never trusted.
  Status Flush();
  // Flush, and write the compound index when its tags or keys changed.
  Status Commit();
  // Flush, and write the compound index when tags were created since it was
  // last written: the one write such tags wait for, which their owner must
  // hear about. Keys changed by records alone are left for Commit.
  Status WriteNewTags();
  // Reads the file again as another process may have left it.
  Status Reload();
  // Turns exclusive use into shared use, everything pending written first.
  Status Share();

  // Rewrites the table without its deleted records. Needs exclusive use.
  // `renumber[old]` receives the new number of each kept record (0 if dropped).
  Status Pack(std::vector<uint32_t>* renumber);
  // Removes every record. Shared use is taken exclusively for the moment;
  // Busy when another process has the file open.
  Status Zap();

  // The tags of the table's compound index (empty when it has none).
  const IndexSet& indexes() const { return *indexes_; }
  // Adds or replaces a tag, in use at once by every handle on the file. Its
  // keys are built when it is first used or written, in one read of the
  // records for all the tags made until then; the compound index is written
  // at the next WriteNewTags, Commit, Pack or Reindex, once for all of them.
  // Needs exclusive use.
  Status CreateTag(const TagDefinition& definition);
  // As CreateTag for each of `definitions` in order. When one is refused
  // nothing changes.
  Status CreateTags(const std::vector<TagDefinition>& definitions);
  // Builds the keys of tag `name` now when it is a new tag not built yet,
  // so that a failure to read the records is reported here.
  Status EnsureTagBuilt(std::string_view name);
  // Builds every tag again from the records and writes the compound index.
  Status Reindex();
  // Compares every tag with the records (what an open does with an index
  // that is not known to be current); the differences, one line each.
  Result<std::vector<std::string>> CheckIndex() { return indexes_->Check(); }

  // Counts changes to the set of records (appends, pack, zap), so a handle can
  // tell that its position may be stale.
  uint64_t generation() const { return generation_; }

 private:
  DbfFile(FileSystem& fs, std::filesystem::path path, std::unique_ptr<File> file, ShareMode mode);
  Status Load();
  Status OpenMemo();
  IndexSet::RecordReader Reader();
  // The table file as it is on disk now, for the index's stamp.
  TableStamp CurrentStamp();
  // Writes the compound index when its tags or keys changed, and marks the
  // table as carrying it once tags were created.
  Status WriteIndex();
  Status MarkStructuralIndex();
  // Whether the file holds no deleted record and ends with the end mark right
  // after the last record: what Pack would write.
  Result<bool> IsPacked();
  Status CheckWritable() const;
  uint64_t RecordOffset(uint32_t record_number) const;
  Status WriteEnd();
  void Stamp();
  // Writes the header's count and date when Stamp changed them.
  Status WriteCountAndDate();

  FileSystem& fs_;
  std::filesystem::path path_;
  std::unique_ptr<File> file_;
  ShareMode mode_;
  std::string identity_;
  DbfHeader header_;
  uint32_t record_count_ = 0;
  std::unique_ptr<PageCache> cache_;
  std::unique_ptr<MemoFile> memo_;
  std::unique_ptr<IndexSet> indexes_;
  FieldNameIndex field_index_;
  bool header_dirty_ = false;
  bool end_dirty_ = false;
  bool new_tags_ = false;  // tags created since the compound index was last written
  uint64_t generation_ = 0;
};

}  // namespace tavrel::xbase
