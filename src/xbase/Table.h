// Table: a handle on one table file — a cursor with its own position, record
// buffer, edit state, calculated fields and events. Several handles may share
// one file; a change posted through one is read by the others at their next
// fetch or Refresh.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/DbfFile.h"
#include "xbase/DbfHeader.h"
#include "xbase/File.h"
#include "xbase/NumericText.h"
#include "xbase/Ordering.h"
#include "xbase/RecordBuffer.h"

namespace tavrel::xbase {

enum class TableState { kInactive, kBrowse, kEdit, kInsert, kCalcFields };

// What bound views are told (not while controls are disabled).
enum class DataEvent {
  kScrolled,        // another record became current
  kRecordChanged,   // the current record's values changed
  kDataSetChanged,  // anything may have changed: reread everything
};

// A field computed by the owner in the calculated-fields event, never stored.
struct CalculatedField {
  std::string name;
  FieldKind kind = FieldKind::kNumber;  // kText, kNumber or kInteger
  int width = 0;
  int decimals = 0;
};

class Table {
 public:
  Table();
  explicit Table(FileSystem& fs);
  ~Table();
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  // --- Opening -------------------------------------------------------------
  // Declares a calculated field; only while the table is closed.
  Status AddCalculatedField(const CalculatedField& field);
  // Opens the file and goes to the first visible record. Busy when an
  // exclusive open meets another open of the file, or a shared open meets an
  // exclusive one. A compound index that does not describe the records is
  // mended in memory and listed in IndexProblems(), or with
  // DamagedIndex::kRefuse fails the open with its Corruption status; either
  // way the index file is left as it is. An index written by this engine
  // after the table's last change is not checked against the records: each
  // tag's keys are read, and checked as they are read, when the tag is first
  // used (the open's own order is used at once), and damage found later is
  // mended and listed the same way. (A table already open in this process
  // is shared as it is.)
  Status Open(const std::filesystem::path& path, ShareMode mode = ShareMode::kShared,
              DamagedIndex damaged = DamagedIndex::kRepairInMemory);
  // Posts a pending edit, writes what is pending and releases the file. No
  // failure is reported: an owner that must know whether its last edit was
  // stored posts it first, and one that made tags commits them first.
  void Close();
  // Turns an exclusive open into a shared one without closing the file, so
  // the next shared opens of it in this process take it as it is in memory
  // (its index tags included) instead of reading it again. Busy when the
  // lock cannot be shared.
  Status Share();
  bool IsActive() const { return file_ != nullptr; }
  bool IsExclusive() const { return file_ && file_->exclusive(); }
  bool IsReadOnly() const { return !file_ || !file_->writable(); }
  // The file as found on disk (its letter case may differ from what was asked).
  std::filesystem::path path() const;
  TableState state() const { return state_; }

  // --- Navigation (deleted records are never visited) ----------------------
  Status First();
  Status Last();
  Status Next();   // at the last record: Eof, the record stays current
  Status Prior();  // at the first record: Bof, the record stays current
  Status Skip(int64_t count);
  bool Eof() const { return eof_; }
  bool Bof() const { return bof_; }
  // The current record's number, 0 when there is none (empty table, or past
  // the end after a deletion or a failed search).
  uint32_t RecNo() const { return record_number_; }
  // Makes record `number` current; NotFound (position kept) when it does not
  // exist or is deleted.
  Status SetRecNo(uint32_t number);
  // Records in the file, deleted ones included (progress bars).
  uint32_t PhysicalRecordCount() const;
  // Records that are not deleted.
  Result<uint32_t> VisibleRecordCount();
  bool IsEmpty();

  // --- Editing --------------------------------------------------------------
  // Starts editing the current record (an empty table starts an insert).
  Status Edit();
  // Starts a new record; Post adds it at the end of the file.
  Status Insert();
  Status Post();
  // Drops the pending edit or insert.
  void Cancel();
  // Marks the current record deleted and moves to the next visible record, or
  // past the end (Eof, no current record) when there is none.
  Status Delete();
  // Adds a blank record at the end and edits it. Records added this way reach
  // the file in bulk at Commit (or Close); other handles see them at once.
  Status AppendBlank();
  // From now until Commit (or Close), posts and deletions through this handle
  // reach the file in bulk, as AppendBlank's records do, instead of one
  // write each; other handles see them at once. For commands that change
  // many records and Commit at their end.
  void DeferWrites();
  // Posts a pending edit and writes everything pending to the file, and the
  // compound index when tags were created since it was last written.
  Status Commit();
  // Removes deleted records for good; needs an exclusive open.
  Status Pack();
  // Removes every record; a shared open is taken exclusively for the moment.
  Status Zap();
  // Rereads the current record (and the file, as another process may have
  // changed it); a record deleted meanwhile gives way to the next visible one.
  Status Refresh();

  // --- Fields ---------------------------------------------------------------
  // Stored fields first, in file order, then the calculated fields.
  int FieldCount() const { return static_cast<int>(fields_.size()); }
  const FieldInfo& Field(int index) const { return fields_[static_cast<size_t>(index)]; }
  const std::string& FieldName(int index) const { return Field(index).name; }
  std::vector<std::string> FieldNames() const;
  // The field's index, or -1; names compare without regard to ASCII case.
  int FindField(std::string_view name) const;
  bool IsCalculated(int index) const { return index >= stored_field_count_; }
  bool IsFieldReadOnly(int index) const;
  void SetFieldReadOnly(int index, bool read_only);

  // Reads of an absent field (index -1) give an empty text, 0 or false.
  // Text without trailing blanks; numbers in their shortest form; L as "T",
  // "F" or ""; D as "YYYYMMDD"; memos in full.
  std::string GetText(int index) const;
  // The stored text without trailing blanks, without copying. Memos, binary
  // and calculated number fields have no stored text: use GetText.
  std::string_view GetTextView(int index) const {
    const FieldReader* reader = StoredReader(index, FieldReader::kText);
    if (!reader) return OtherTextView(index);
    const char* bytes = buffer_.data() + reader->offset;
    return std::string_view(bytes, TrimmedFieldLength(bytes, reader->length));
  }
  double GetFloat(int index) const {
    const FieldReader* reader = StoredReader(index, FieldReader::kNumber);
    if (!reader) return OtherFloat(index);
    return ParseNumericField(buffer_.data() + reader->offset, reader->length, reader->decimals);
  }
  // A number rounded half away from zero.
  int64_t GetInteger(int index) const;
  bool GetBool(int index) const;
  // The text a grid shows: numbers as stored (with their decimals).
  std::string DisplayText(int index) const;
  // A memo, with the error when its file is damaged.
  Result<std::string> ReadMemo(int index) const;

  // Writes need the edit or insert state (calculated fields: any state).
  // Text longer than the field is cut at a character boundary; a number that
  // does not fit is an InvalidArgument error and the field is unchanged.
  Status SetText(int index, std::string_view value);
  Status SetFloat(int index, double value);
  Status SetInteger(int index, int64_t value);
  Status SetBool(int index, bool value);
  // SetText(to, source.GetText(from)), without making the text when both
  // are stored text fields, or stored number fields holding a number the
  // text would carry in fixed notation.
  Status CopyField(const Table& source, int from, int to);

  std::string GetText(std::string_view name) const { return GetText(FindField(name)); }
  std::string_view GetTextView(std::string_view name) const { return GetTextView(FindField(name)); }
  double GetFloat(std::string_view name) const { return GetFloat(FindField(name)); }
  int64_t GetInteger(std::string_view name) const { return GetInteger(FindField(name)); }
  bool GetBool(std::string_view name) const { return GetBool(FindField(name)); }
  Status SetText(std::string_view name, std::string_view value);
  Status SetFloat(std::string_view name, double value);
  Status SetInteger(std::string_view name, int64_t value);

  // --- Orders and searching ----------------------------------------------------
  // Walks in the order of the tag `name` (any case), or in record order for
  // "". May be set before opening; NotFound for a tag the table lacks.
  Status SetOrder(std::string_view name);
  const std::string& Order() const { return order_name_; }
  std::vector<std::string> TagNames() const;
  // The key expression of a tag ("" when there is no such tag).
  std::string TagExpression(std::string_view name) const;
  // What was wrong with the compound index when the table was opened. The
  // index file keeps the damage until the tags are next written (after a
  // change to the keys, Pack, Zap, CreateTags or Reindex).
  std::vector<std::string> IndexProblems() const;
  // Compares every tag of the compound index with the records, as an open
  // does with an index it cannot take as current; the differences, one line
  // each (none for an index that describes the table). Nothing changes.
  Result<std::vector<std::string>> CheckIndex();
  // Adds or replaces a tag; needs an exclusive open. The tag is in use at
  // once. Its keys are built when an order first uses it or the index is
  // written, in one read of the records for all the tags made until then,
  // and the compound index file is written at the next Commit (which
  // reports a failure to build or write it) or else at Close, once for all
  // of them.
  Status CreateTag(const TagDefinition& definition);
  Status CreateTag(std::string_view name, std::string_view expression);
  // Adds or replaces several tags in order; when one is refused nothing
  // changes. Needs an exclusive open; built and written as CreateTag's are.
  Status CreateTags(const std::vector<TagDefinition>& definitions);
  // Builds every tag again; needs an exclusive open.
  Status Reindex();
  // Goes to the first record in the current order whose key begins with
  // `key`; when there is none, goes past the end (Eof) and returns false.
  // InvalidArgument without an order.
  Result<bool> Seek(std::string_view key);
  // As Seek, but a key that is not found leaves the position as it was.
  Result<bool> FindKey(std::string_view key);
  // The current record's key in the current order ("" in record order or
  // without a current record).
  std::string CurrentKey() const;

  // --- Master-detail -------------------------------------------------------------
  // Limits this table (which must have an order) to the records whose key
  // begins with the value of `field` in `master`'s current record, blank
  // padded to that field's width; every move of the master applies the new
  // value and goes to the first record. The master must outlive the link or
  // be closed first.
  Status SetMasterSource(Table& master, std::string_view field);
  // Drops the link and the order with it.
  void ClearMasterSource();

  // --- Bookmarks --------------------------------------------------------------
  // An opaque text naming the current record ("" when there is none).
  std::string GetBookmark() const;
  Status GotoBookmark(std::string_view bookmark);

  // --- Notification and events ----------------------------------------------
  // Nested: views hear nothing until the last EnableControls, which tells them
  // that everything changed.
  void DisableControls();
  void EnableControls();
  bool ControlsDisabled() const { return controls_disabled_ > 0; }

  // Fills the calculated fields of the current record. It runs when a
  // calculated field is first read after a fetch or a field change, so scans
  // that never read them do not pay for them.
  void SetOnCalcFields(std::function<void(Table&)> handler) { on_calc_fields_ = std::move(handler); }
  // After a stored field's value was set.
  void SetOnFieldChange(std::function<void(Table&, int)> handler) {
    on_field_change_ = std::move(handler);
  }
  void SetOnStateChange(std::function<void(Table&)> handler) { on_state_change_ = std::move(handler); }
  void SetAfterDelete(std::function<void(Table&)> handler) { after_delete_ = std::move(handler); }
  void SetOnDataEvent(std::function<void(Table&, DataEvent)> handler) {
    on_data_event_ = std::move(handler);
  }

 private:
  // Where a stored field lies and how the scans' readers take it, kept apart
  // from FieldInfo so that a scan's reads touch little memory.
  struct FieldReader {
    enum Kind : uint8_t { kOther, kText, kNumber };
    Kind kind = kOther;
    uint8_t decimals = 0;
    uint32_t offset = 0;
    uint32_t length = 0;
  };

  // The reader of stored field `index` when it is of `kind`, else null.
  const FieldReader* StoredReader(int index, FieldReader::Kind kind) const {
    if (static_cast<size_t>(index) >= readers_.size()) return nullptr;
    const FieldReader& reader = readers_[static_cast<size_t>(index)];
    return reader.kind == kind ? &reader : nullptr;
  }
  std::string_view OtherTextView(int index) const;
  double OtherFloat(int index) const;

  struct CalculatedValue {
    double number = 0;
    std::string text;
  };

  Status CheckActive() const;
  Status CheckBrowseMode();
  Status CheckWritableField(int index) const;
  void SetState(TableState state);
  void Notify(DataEvent event);
  Status Fetch(uint32_t record_number);
  void ClearBuffer();
  void ForgetMemos();
  void RunCalculatedFields();
  // Forgets the calculated values; the next read computes them again.
  void InvalidateCalculatedFields() { calculated_stale_ = true; }
  const CalculatedValue& Calculated(int index) const;
  void AfterFieldSet(int index);
  Result<uint32_t> NextVisible(uint32_t after);
  Result<uint32_t> PriorVisible(uint32_t before);
  void GoPastEnd();
  void ShowFirstRecord();
  void UseRecordOrder();
  Status ApplyOrder(std::string_view name);
  std::string MasterValue() const;
  void Rescope();
  void RescopeDetails();
  Status WritePendingMemos();
  std::string_view StoredBytes(int index) const;
  Status StoreText(int index, std::string_view value);
  Status StoreNumber(int index, double value);

  FileSystem& fs_;
  std::shared_ptr<DbfFile> file_;
  std::vector<FieldInfo> fields_;
  std::vector<FieldReader> readers_;  // one for each stored field
  std::vector<CalculatedField> calculated_specs_;
  std::vector<CalculatedValue> calculated_values_;
  bool calculated_stale_ = true;
  std::vector<char> read_only_;
  int stored_field_count_ = 0;

  RecordBuffer buffer_;  // the current record's bytes (or the one being edited)
  std::string blank_record_;  // what AppendBlank adds, kept to spare an allocation a row
  mutable std::vector<std::optional<std::string>> memo_values_;  // read or set memos
  std::vector<bool> memo_changed_;
  std::vector<int> memo_fields_;  // positions of the memo fields, in file order
  uint32_t record_number_ = 0;
  uint32_t record_before_insert_ = 0;
  Ordering ordering_;
  std::string order_name_;
  Table* master_ = nullptr;      // the table this one follows
  int master_field_ = -1;
  std::vector<Table*> details_;  // the tables that follow this one
  bool eof_ = true;
  bool bof_ = true;
  bool bulk_ = false;  // posts await Commit (AppendBlank, DeferWrites)
  TableState state_ = TableState::kInactive;
  int controls_disabled_ = 0;

  std::function<void(Table&)> on_calc_fields_;
  std::function<void(Table&, int)> on_field_change_;
  std::function<void(Table&)> on_state_change_;
  std::function<void(Table&)> after_delete_;
  std::function<void(Table&, DataEvent)> on_data_event_;
};

}  // namespace tavrel::xbase
