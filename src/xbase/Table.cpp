// Table: the cursor and edit state machine over a DbfFile.
#include "xbase/Table.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "xbase/Blanks.h"
#include "xbase/Cp949.h"
#include "xbase/NumericText.h"
#include "xbase/PosixFileSystem.h"

namespace tavrel::xbase {

namespace {

uint32_t ReadLe32(const char* p) {
  uint32_t v = 0;
  // Bytes are taken from the highest address down, so p[0] ends least significant: bytes 01 02 00
  // 00 read as 0x201, that is 513.
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(p[i]);
  return v;
}

int64_t ReadLe64(const char* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(p[i]);
  return static_cast<int64_t>(v);
}

// The block number of a memo field: ten text digits, or four binary bytes.
uint32_t MemoBlock(const FieldInfo& field, std::string_view bytes) {
  if (field.kind == FieldKind::kBinaryMemo) return ReadLe32(bytes.data());
  // Text digits are parsed as a number and any fraction dropped; a value not above zero or not
  // below 2^32 gives 0, which ReadMemo takes as no memo.
  double block = ParseNumericText(bytes);
  return block > 0 && block < 4294967296.0 ? static_cast<uint32_t>(block) : 0;
}

bool IsNumberKind(FieldKind kind) {
  return kind == FieldKind::kNumber || kind == FieldKind::kInteger ||
         kind == FieldKind::kBinaryInteger || kind == FieldKind::kDouble ||
         kind == FieldKind::kCurrency;
}

bool IsMemoKind(FieldKind kind) {
  return kind == FieldKind::kMemo || kind == FieldKind::kBinaryMemo;
}

}  // namespace

Table::Table() : Table(*FileSystem::Default()) {}
Table::Table(FileSystem& fs) : fs_(fs) {}
Table::~Table() {
  // The owner's handlers may refer to things already gone.
  on_calc_fields_ = nullptr;
  on_field_change_ = nullptr;
  on_state_change_ = nullptr;
  after_delete_ = nullptr;
  on_data_event_ = nullptr;
  Close();
}

// --- Opening -----------------------------------------------------------------

Status Table::AddCalculatedField(const CalculatedField& field) {
  // Calculated fields are appended after the stored ones only when Open builds fields_, so one
  // added while open would have no slot; each becomes a field of type 'C' or 'N', hence the three
  // kinds allowed.
  if (IsActive()) return Status::InvalidArgument("calculated fields are declared before opening");
  if (field.kind != FieldKind::kText && field.kind != FieldKind::kNumber &&
      field.kind != FieldKind::kInteger) {
    return Status::InvalidArgument("a calculated field is text or a number");
  }
  calculated_specs_.push_back(field);
  return Status::Ok();
}

Status Table::Open(const std::filesystem::path& path, ShareMode mode, DamagedIndex damaged) {
  if (IsActive()) Close();
  auto file = DbfFile::Open(fs_, path, mode, damaged);
  if (!file.ok()) return file.status();
  file_ = std::move(*file);
  fields_ = file_->header().fields;
  // stored_field_count_ splits fields_: indexes below it are columns read from buffer_, those at
  // or above it are calculated and kept in calculated_values_ at index minus this count.
  stored_field_count_ = static_cast<int>(fields_.size());
  readers_.clear();
  for (const FieldInfo& field : fields_) {
    FieldReader reader;
    // Each reader keeps a stored field's offset, length and decimals with a coarse kind: text, the
    // two kinds stored as number text, or any other.
    reader.kind = field.kind == FieldKind::kText ? FieldReader::kText
                  : field.kind == FieldKind::kNumber || field.kind == FieldKind::kInteger
                      ? FieldReader::kNumber
                      : FieldReader::kOther;
    reader.decimals = field.decimals;
    reader.offset = field.offset;
    reader.length = field.length;
    readers_.push_back(reader);
  }
  for (const CalculatedField& spec : calculated_specs_) {
    FieldInfo field;
    field.name = spec.name;
    // A calculated field takes type 'C' for text and 'N' otherwise, with the spec's width and
    // decimals, so it lists like a stored field of that shape.
    field.type = spec.kind == FieldKind::kText ? 'C' : 'N';
    field.kind = spec.kind;
    field.length = static_cast<uint32_t>(spec.width);
    field.decimals = static_cast<uint8_t>(spec.decimals);
    fields_.push_back(field);
  }
  calculated_values_.assign(calculated_specs_.size(), CalculatedValue{});
  read_only_.assign(fields_.size(), 0);
  // Calculated fields start writable; a stored field starts read-only when its FieldInfo says it
  // cannot be written, and SetFieldReadOnly never lifts that.
  for (int i = 0; i < stored_field_count_; ++i) read_only_[i] = !fields_[i].IsWritable();
  memo_values_.assign(fields_.size(), std::nullopt);
  memo_changed_.assign(fields_.size(), false);
  memo_fields_.clear();
  for (int i = 0; i < stored_field_count_; ++i) {
    if (IsMemoKind(fields_[i].kind)) memo_fields_.push_back(i);
  }
  // The buffer and the blank record are both one record length of blanks; the blank record is what
  // AppendBlank appends.
  buffer_.Assign(file_->record_length(), ' ');
  blank_record_.assign(file_->record_length(), ' ');
  // State is set directly, not through SetState, so no state-change handler runs until the open
  // has succeeded; the handler is called once at the end.
  state_ = TableState::kBrowse;
  // order_name_ may have been set by SetOrder before opening; an empty name means record order.
  Status status = ApplyOrder(order_name_);
  // The keys of the order's tag are read now, and damage in them found.
  if (status.ok() && damaged == DamagedIndex::kRefuse) status = file_->indexes().damage();
  if (status.ok()) status = First();
  // Any failure after the file opened closes it again, so the table is either active with a
  // position or inactive.
  if (!status.ok()) {
    Close();
    return status;
  }
  if (on_state_change_) on_state_change_(*this);
  return Status::Ok();
}

Status Table::Share() {
  TAVREL_RETURN_IF_ERROR(CheckBrowseMode());
  return file_->Share();
}

void Table::Close() {
  if (!IsActive()) return;
  // Close cannot report, and little waits for it: every Post writes its
  // record through at once, and records added with AppendBlank and tags
  // made with CreateTag are their owner's to Commit. What is left to write
  // is the compound index, which every open checks against the records. An
  // edit still pending is posted as a move would post it; an owner that
  // needs to know it was stored posts it first.
  if (state_ == TableState::kEdit || state_ == TableState::kInsert) (void)Post();
  (void)file_->Commit();
  // Links are cut both ways, so neither a master nor a detail keeps a pointer to this closed
  // table.
  if (master_) std::erase(master_->details_, this);
  master_ = nullptr;
  for (Table* detail : details_) detail->master_ = nullptr;
  details_.clear();
  ordering_ = Ordering();
  file_.reset();
  fields_.clear();
  readers_.clear();
  record_number_ = 0;
  eof_ = bof_ = true;
  bulk_ = false;
  SetState(TableState::kInactive);
}

std::filesystem::path Table::path() const { return file_ ? file_->path() : std::filesystem::path(); }

Status Table::CheckActive() const {
  if (!IsActive()) return Status::InvalidArgument("the table is not open");
  return Status::Ok();
}

// Leaves edit or insert state by posting, as a move of the cursor does.
Status Table::CheckBrowseMode() {
  TAVREL_RETURN_IF_ERROR(CheckActive());
  if (state_ == TableState::kEdit || state_ == TableState::kInsert) return Post();
  return Status::Ok();
}

void Table::SetState(TableState state) {
  if (state_ == state) return;
  state_ = state;
  if (on_state_change_) on_state_change_(*this);
}

void Table::Notify(DataEvent event) {
  if (controls_disabled_ == 0 && on_data_event_) on_data_event_(*this, event);
}

// --- Fetching ------------------------------------------------------------------

void Table::ClearBuffer() {
  buffer_.Assign(file_->record_length(), ' ');
  ForgetMemos();
}

// Only memo fields ever fill a slot of memo_values_, and a table has few of
// them, so a fetch visits just those rather than a slot for every field.
void Table::ForgetMemos() {
  for (int i : memo_fields_) {
    memo_values_[static_cast<size_t>(i)].reset();
    memo_changed_[static_cast<size_t>(i)] = false;
  }
}

Status Table::Fetch(uint32_t record_number) {
  // record_number_ moves only after a successful read; then the memo cache, calculated values,
  // listeners and details follow the new record in that order.
  TAVREL_RETURN_IF_ERROR(file_->ReadRecord(record_number, buffer_.data()));
  record_number_ = record_number;
  ForgetMemos();
  InvalidateCalculatedFields();
  Notify(DataEvent::kScrolled);
  RescopeDetails();
  return Status::Ok();
}

void Table::RunCalculatedFields() {
  // The stale flag is cleared first so a handler that reads calculated fields does not start
  // another run, and the values are reset so a field the handler leaves unset reads as empty text
  // and zero.
  calculated_stale_ = false;
  for (auto& value : calculated_values_) value = CalculatedValue{};
  if (!on_calc_fields_ || calculated_values_.empty()) return;
  TableState saved = state_;
  // While the handler runs the state is kCalcFields, which lets SetText and SetFloat fill slots
  // without running the handler again; the earlier state is restored afterwards.
  state_ = TableState::kCalcFields;
  on_calc_fields_(*this);
  state_ = saved;
}

const Table::CalculatedValue& Table::Calculated(int index) const {
  // A read computes what the last fetch or change left stale; the handler
  // fills the values through the non-const interface of this same table.
  if (calculated_stale_) const_cast<Table*>(this)->RunCalculatedFields();
  // Calculated field i lives at slot i minus stored_field_count_: with 5 stored fields, field 6 is
  // slot 1.
  return calculated_values_[static_cast<size_t>(index - stored_field_count_)];
}

// The first visible record after `after` in the current order; 0 starts at
// the beginning.
Result<uint32_t> Table::NextVisible(uint32_t after) {
  uint32_t count = file_->record_count();
  // The ordering walks record order or a tag's keys; deleted records are skipped one at a time,
  // each with its own IsDeleted read, and 0 means none is left.
  uint32_t n = after == 0 ? ordering_.First(count) : ordering_.Next(after, count);
  for (; n != 0; n = ordering_.Next(n, count)) {
    auto deleted = file_->IsDeleted(n);
    if (!deleted.ok()) return deleted.status();
    if (!*deleted) return n;
  }
  return 0u;
}

// The last visible record before `before` in the current order; 0 or a number
// past the last record starts at the end.
Result<uint32_t> Table::PriorVisible(uint32_t before) {
  uint32_t count = file_->record_count();
  // For 10 records, Last asks PriorVisible(11), which starts at ordering_.Last(10) rather than
  // stepping back from 11.
  uint32_t n = before == 0 || before > count ? ordering_.Last(count) : ordering_.Prior(before, count);
  for (; n != 0; n = ordering_.Prior(n, count)) {
    auto deleted = file_->IsDeleted(n);
    if (!deleted.ok()) return deleted.status();
    if (!*deleted) return n;
  }
  return 0u;
}

// No current record: after the last one.
void Table::GoPastEnd() {
  // The buffer is cleared so field reads past the end give blanks, not the last record's values.
  ClearBuffer();
  record_number_ = 0;
  eof_ = true;
  bof_ = false;
  InvalidateCalculatedFields();
  Notify(DataEvent::kScrolled);
  RescopeDetails();
}

// For moves that nobody can be told of (a master moved, a link was dropped):
// a record that could not be read is not left half-read in the buffer as if
// it were current; the handle stands past the end until the next First. An
// edit that could not be posted stays pending as it was.
void Table::ShowFirstRecord() {
  // First posts a pending edit before moving; if that post fails the state is still edit or insert
  // and the buffer keeps the edit, so GoPastEnd, which would clear it, is skipped.
  if (First().ok() || state_ != TableState::kBrowse) return;
  GoPastEnd();
}

// --- Navigation ------------------------------------------------------------

Status Table::First() {
  TAVREL_RETURN_IF_ERROR(CheckBrowseMode());
  auto first = NextVisible(0);
  if (!first.ok()) return first.status();
  // An empty or wholly deleted table stands past the end with both bof_ and eof_ true.
  if (*first == 0) {
    GoPastEnd();
    bof_ = true;
    return Status::Ok();
  }
  TAVREL_RETURN_IF_ERROR(Fetch(*first));
  bof_ = true;
  eof_ = false;
  return Status::Ok();
}

Status Table::Last() {
  TAVREL_RETURN_IF_ERROR(CheckBrowseMode());
  auto last = PriorVisible(file_->record_count() + 1);
  if (!last.ok()) return last.status();
  if (*last == 0) {
    GoPastEnd();
    bof_ = true;
    return Status::Ok();
  }
  TAVREL_RETURN_IF_ERROR(Fetch(*last));
  bof_ = false;
  eof_ = true;
  return Status::Ok();
}

Status Table::Next() {
  TAVREL_RETURN_IF_ERROR(CheckBrowseMode());
  // With no current record there is nothing to move from; Next only sets eof_.
  if (record_number_ == 0) {
    eof_ = true;
    return Status::Ok();
  }
  auto next = NextVisible(record_number_);
  if (!next.ok()) return next.status();
  if (*next == 0) {
    eof_ = true;
    return Status::Ok();
  }
  TAVREL_RETURN_IF_ERROR(Fetch(*next));
  bof_ = eof_ = false;
  return Status::Ok();
}

Status Table::Prior() {
  TAVREL_RETURN_IF_ERROR(CheckBrowseMode());
  // From past the end, Prior starts at count + 1, which PriorVisible reads as the end, so it lands
  // on the last visible record.
  uint32_t from = record_number_ == 0 ? file_->record_count() + 1 : record_number_;
  auto prior = PriorVisible(from);
  if (!prior.ok()) return prior.status();
  if (*prior == 0) {
    bof_ = true;
    return Status::Ok();
  }
  TAVREL_RETURN_IF_ERROR(Fetch(*prior));
  bof_ = eof_ = false;
  return Status::Ok();
}

Status Table::Skip(int64_t count) {
  TAVREL_RETURN_IF_ERROR(CheckBrowseMode());
  // Skip(0) reloads the file and re-reads the current record through Refresh.
  if (count == 0) return Refresh();
  // Each step is a full Next or Prior and the loop stops at an end: with three visible records
  // after the current one, Skip(5) stops on the last of them after the fourth Next sets eof_.
  for (; count > 0 && !eof_; --count) TAVREL_RETURN_IF_ERROR(Next());
  for (; count < 0 && !bof_; ++count) TAVREL_RETURN_IF_ERROR(Prior());
  return Status::Ok();
}

Status Table::SetRecNo(uint32_t number) {
  TAVREL_RETURN_IF_ERROR(CheckBrowseMode());
  // Record numbers are 1-based; 0, a number past the count or a deleted record gives NotFound and
  // leaves the cursor where it was.
  if (number == 0 || number > file_->record_count()) {
    return Status::NotFound(file_->name() + ": no record " + std::to_string(number));
  }
  auto deleted = file_->IsDeleted(number);
  if (!deleted.ok()) return deleted.status();
  if (*deleted) return Status::NotFound(file_->name() + ": record " + std::to_string(number) + " is deleted");
  TAVREL_RETURN_IF_ERROR(Fetch(number));
  bof_ = eof_ = false;
  return Status::Ok();
}

uint32_t Table::PhysicalRecordCount() const { return file_ ? file_->record_count() : 0; }

Result<uint32_t> Table::VisibleRecordCount() {
  TAVREL_RETURN_IF_ERROR(CheckActive());
  uint32_t visible = 0;
  auto n = NextVisible(0);
  // Counting walks every visible record in the current order, reading each deletion mark, and
  // stops at the first read error.
  for (; n.ok() && *n != 0; n = NextVisible(*n)) ++visible;
  if (!n.ok()) return n.status();
  return visible;
}

bool Table::IsEmpty() {
  if (!IsActive()) return true;
  auto first = NextVisible(0);
  // A read error counts as empty here, since this returns no Status.
  return !first.ok() || *first == 0;
}

// --- Editing -----------------------------------------------------------------

Status Table::Edit() {
  TAVREL_RETURN_IF_ERROR(CheckActive());
  // Calling Edit during edit or insert keeps the buffer as it is.
  if (state_ == TableState::kEdit || state_ == TableState::kInsert) return Status::Ok();
  if (IsReadOnly()) return Status::NotSupported(file_->name() + ": the table is read-only");
  if (record_number_ == 0) {
    // An empty table has no record to edit, so Edit becomes Insert; a table with records but no
    // current one is an error.
    if (IsEmpty()) return Insert();
    return Status::NotFound(file_->name() + ": there is no current record to edit");
  }
  // Start from what the file holds now: another handle may have posted.
  TAVREL_RETURN_IF_ERROR(file_->ReadRecord(record_number_, buffer_.data()));
  SetState(TableState::kEdit);
  InvalidateCalculatedFields();
  return Status::Ok();
}

Status Table::Insert() {
  TAVREL_RETURN_IF_ERROR(CheckBrowseMode());
  if (IsReadOnly()) return Status::NotSupported(file_->name() + ": the table is read-only");
  // record_before_insert_ is where Cancel returns to; 0 sends Cancel past the end.
  record_before_insert_ = record_number_;
  ClearBuffer();
  SetState(TableState::kInsert);
  InvalidateCalculatedFields();
  Notify(DataEvent::kRecordChanged);
  return Status::Ok();
}

Status Table::WritePendingMemos() {
  for (int i : memo_fields_) {
    // Only memos set since the last fetch are written; the memo file's block number then replaces
    // the field's bytes as digits of the field's width, or blanks for block 0.
    if (!memo_changed_[i]) continue;
    MemoFile* memo = file_->memo();
    if (!memo) return Status::NotSupported(file_->name() + ": the table has no memo file");
    auto block = memo->Write(*memo_values_[i]);
    if (!block.ok()) return block.status().WithContext(file_->name());
    const FieldInfo& field = fields_[i];
    char* out = buffer_.data() + field.offset;
    if (*block == 0) {
      std::memset(out, ' ', field.length);
    } else {
      TAVREL_RETURN_IF_ERROR(FormatNumericText(*block, static_cast<int>(field.length), 0, out));
    }
    memo_changed_[i] = false;
  }
  return Status::Ok();
}

Status Table::Post() {
  TAVREL_RETURN_IF_ERROR(CheckActive());
  if (state_ != TableState::kEdit && state_ != TableState::kInsert) return Status::Ok();
  TAVREL_RETURN_IF_ERROR(WritePendingMemos());
  if (state_ == TableState::kInsert) {
    // The second argument is false while writes are deferred by AppendBlank or DeferWrites, and
    // true again once Commit clears bulk_.
    auto added = file_->AppendRecord(buffer_.view(), !bulk_);
    if (!added.ok()) return added.status();
    record_number_ = *added;
  } else {
    TAVREL_RETURN_IF_ERROR(file_->WriteRecord(record_number_, buffer_.view(), !bulk_));
  }
  bof_ = eof_ = false;
  SetState(TableState::kBrowse);
  Notify(DataEvent::kRecordChanged);
  return Status::Ok();
}

void Table::Cancel() {
  if (!IsActive()) return;
  if (state_ == TableState::kInsert) {
    SetState(TableState::kBrowse);
    // Insert never touched the file, so Cancel returns to the record current before it; if that
    // record cannot be read the cursor goes past the end.
    if (record_before_insert_ == 0 || !Fetch(record_before_insert_).ok()) GoPastEnd();
  } else if (state_ == TableState::kEdit) {
    SetState(TableState::kBrowse);
    // Edit changed only the buffer, so re-reading the record discards the changes.
    if (!Fetch(record_number_).ok()) GoPastEnd();
  }
  Notify(DataEvent::kRecordChanged);
}

Status Table::Delete() {
  TAVREL_RETURN_IF_ERROR(CheckActive());
  if (IsReadOnly()) return Status::NotSupported(file_->name() + ": the table is read-only");
  // A pending edit or insert is discarded, not posted, before the delete.
  if (state_ == TableState::kInsert || state_ == TableState::kEdit) Cancel();
  if (record_number_ == 0) return Status::NotFound(file_->name() + ": there is no current record");
  // The record is re-read so the mark lands on what the file holds now rather than on a buffer
  // another handle's post may have outdated; the mark is '*' in the first byte.
  TAVREL_RETURN_IF_ERROR(file_->ReadRecord(record_number_, buffer_.data()));
  buffer_[0] = '*';
  TAVREL_RETURN_IF_ERROR(file_->WriteRecord(record_number_, buffer_.view(), !bulk_));
  uint32_t deleted = record_number_;
  if (after_delete_) after_delete_(*this);
  // after_delete_ runs while record_number_ still names the deleted record; the cursor then moves
  // to the next visible record, or past the end when none follows.
  auto next = NextVisible(deleted);
  if (!next.ok()) return next.status();
  if (*next == 0) {
    GoPastEnd();
    return Status::Ok();
  }
  TAVREL_RETURN_IF_ERROR(Fetch(*next));
  bof_ = eof_ = false;
  return Status::Ok();
}

Status Table::AppendBlank() {
  TAVREL_RETURN_IF_ERROR(CheckBrowseMode());
  if (IsReadOnly()) return Status::NotSupported(file_->name() + ": the table is read-only");
  // The blank record goes to the file at once and becomes current in edit state, so the caller's
  // Post writes its fields over it; bulk_ stays true until Commit.
  auto added = file_->AppendRecord(blank_record_, false);
  if (!added.ok()) return added.status();
  bulk_ = true;
  TAVREL_RETURN_IF_ERROR(Fetch(*added));
  bof_ = eof_ = false;
  SetState(TableState::kEdit);
  return Status::Ok();
}

void Table::DeferWrites() {
  if (IsActive()) bulk_ = true;
}

Status Table::Commit() {
  TAVREL_RETURN_IF_ERROR(CheckBrowseMode());
  bulk_ = false;
  // Changed keys alone wait for Close: an open checks an index whose stamp
  // the change cleared. A new tag is nowhere but in memory until written.
  return file_->WriteNewTags();
}

Status Table::Pack() {
  TAVREL_RETURN_IF_ERROR(CheckBrowseMode());
  // Pack, and likewise Reindex, needs exclusive use and reports Busy otherwise; afterwards the
  // cursor goes back to the first visible record.
  if (!IsExclusive()) return Status::Busy(file_->name() + ": packing needs exclusive use");
  TAVREL_RETURN_IF_ERROR(file_->Pack(nullptr));
  Notify(DataEvent::kDataSetChanged);
  return First();
}

Status Table::Zap() {
  TAVREL_RETURN_IF_ERROR(CheckActive());
  if (state_ == TableState::kEdit || state_ == TableState::kInsert) Cancel();
  TAVREL_RETURN_IF_ERROR(file_->Zap());
  Notify(DataEvent::kDataSetChanged);
  return First();
}

Status Table::Refresh() {
  TAVREL_RETURN_IF_ERROR(CheckBrowseMode());
  TAVREL_RETURN_IF_ERROR(file_->Reload());
  if (record_number_ != 0) {
    // A current number past the new count is treated as deleted; a deleted current record gives
    // way to the next visible one, then the prior one, then First.
    auto deleted = record_number_ <= file_->record_count() ? file_->IsDeleted(record_number_)
                                                           : Result<bool>(true);
    if (!deleted.ok()) return deleted.status();
    if (!*deleted) return Fetch(record_number_);
    auto next = NextVisible(record_number_);
    if (!next.ok()) return next.status();
    if (*next != 0) return Fetch(*next);
    auto prior = PriorVisible(record_number_);
    if (!prior.ok()) return prior.status();
    if (*prior != 0) return Fetch(*prior);
  }
  return First();
}

// --- Fields ------------------------------------------------------------------

std::vector<std::string> Table::FieldNames() const {
  std::vector<std::string> names;
  names.reserve(fields_.size());
  for (const FieldInfo& field : fields_) names.push_back(field.name);
  return names;
}

int Table::FindField(std::string_view name) const {
  if (!file_) return -1;
  // The file's lookup runs first, so a calculated field named like a stored one is never found by
  // name.
  int stored = file_->FindField(name);
  if (stored >= 0) return stored;
  for (size_t i = static_cast<size_t>(stored_field_count_); i < fields_.size(); ++i) {
    if (EqualsIgnoringAsciiCase(fields_[i].name, name)) return static_cast<int>(i);
  }
  return -1;
}

bool Table::IsFieldReadOnly(int index) const {
  if (index < 0 || index >= FieldCount()) return true;
  // A calculated field is read-only only through its flag; a stored field is also read-only when
  // the whole table is.
  return read_only_[static_cast<size_t>(index)] != 0 || (!IsCalculated(index) && IsReadOnly());
}

void Table::SetFieldReadOnly(int index, bool read_only) {
  if (index < 0 || index >= FieldCount()) return;
  // A stored field the file marks unwritable cannot be made writable here.
  if (!IsCalculated(index) && !Field(index).IsWritable()) return;
  read_only_[static_cast<size_t>(index)] = read_only;
}

std::string_view Table::StoredBytes(int index) const {
  const FieldInfo& field = Field(index);
  return std::string_view(buffer_.data() + field.offset, field.length);
}

std::string_view Table::OtherTextView(int index) const {
  if (index < 0 || index >= FieldCount()) return {};
  if (IsCalculated(index)) {
    const CalculatedValue& value = Calculated(index);
    // Views exist only for text fields, stored number text and text calculated fields; number text
    // is trimmed on both sides, so "   12.50" gives "12.50", and other kinds give an empty view.
    return Field(index).kind == FieldKind::kText ? std::string_view(value.text) : std::string_view();
  }
  const FieldInfo& field = Field(index);
  if (IsMemoKind(field.kind) || field.kind == FieldKind::kBinaryInteger ||
      field.kind == FieldKind::kDouble || field.kind == FieldKind::kCurrency) {
    return {};
  }
  std::string_view bytes = TrimTrailingBlanks(StoredBytes(index));
  if (IsNumberKind(field.kind)) return TrimBlanks(bytes);
  return bytes;
}

Result<std::string> Table::ReadMemo(int index) const {
  if (index < 0 || index >= stored_field_count_ || !IsMemoKind(Field(index).kind)) return std::string();
  auto& cached = memo_values_[static_cast<size_t>(index)];
  // The cached text lasts until the next fetch, clear or insert; text set through StoreText is
  // held here before Post writes it.
  if (cached) return *cached;
  uint32_t block = MemoBlock(Field(index), StoredBytes(index));
  if (block == 0) return std::string();
  MemoFile* memo = file_->memo();
  if (!memo) return Status::NotFound(file_->name() + ": the table has no memo file");
  auto text = memo->Read(block);
  if (!text.ok()) return text.status();
  cached = *text;
  return *text;
}

std::string Table::GetText(int index) const {
  if (index < 0 || index >= FieldCount()) return {};
  const FieldInfo& field = Field(index);
  if (IsCalculated(index)) {
    const CalculatedValue& value = Calculated(index);
    if (field.kind == FieldKind::kText) return value.text;
    return ShortestNumberText(value.number);
  }
  switch (field.kind) {
    case FieldKind::kMemo:
    case FieldKind::kBinaryMemo: {
      auto text = ReadMemo(index);
      return text.ok() ? *text : std::string();
    }
    case FieldKind::kNumber:
    case FieldKind::kInteger: {
      std::string_view stored = TrimBlanks(StoredBytes(index));
      // Blank number text reads as empty and text starting with '*' reads as "0"; otherwise the
      // parsed value is printed in its shortest form, so " 12.50" reads as "12.5".
      if (stored.empty() || stored[0] == '*') return std::string(stored.empty() ? "" : "0");
      return ShortestNumberText(GetFloat(index));
    }
    case FieldKind::kBinaryInteger:
    case FieldKind::kDouble:
    case FieldKind::kCurrency:
      return ShortestNumberText(GetFloat(index));
    case FieldKind::kLogical: {
      char c = StoredBytes(index)[0];
      // T, Y, F and N are accepted in either case; any other byte, such as a blank, reads as empty
      // text, which GetBool takes as false.
      if (c == 'T' || c == 't' || c == 'Y' || c == 'y') return "T";
      if (c == 'F' || c == 'f' || c == 'N' || c == 'n') return "F";
      return "";
    }
    default:
      return std::string(TrimTrailingBlanks(StoredBytes(index)));
  }
}

double Table::OtherFloat(int index) const {
  if (index < 0 || index >= FieldCount()) return 0;
  if (IsCalculated(index)) {
    const CalculatedValue& value = Calculated(index);
    return Field(index).kind == FieldKind::kText ? ParseNumericText(value.text) : value.number;
  }
  const FieldInfo& field = Field(index);
  std::string_view bytes = StoredBytes(index);
  switch (field.kind) {
    // Binary integers are signed 32-bit little-endian; currency is a 64-bit count of
    // ten-thousandths, so a stored 123450000 reads as 12345.
    case FieldKind::kBinaryInteger: return static_cast<int32_t>(ReadLe32(bytes.data()));
    case FieldKind::kDouble: {
      double value;
      std::memcpy(&value, bytes.data(), sizeof value);  // little-endian hosts only
      // Infinity and NaN read as 0.
      return std::isfinite(value) ? value : 0.0;
    }
    case FieldKind::kCurrency: return static_cast<double>(ReadLe64(bytes.data())) / 10000.0;
    case FieldKind::kLogical: return GetBool(index) ? 1.0 : 0.0;
    case FieldKind::kMemo:
    case FieldKind::kBinaryMemo: return ParseNumericText(GetText(index));
    default: return ParseNumericField(bytes.data(), bytes.size(), field.decimals);
  }
}

int64_t Table::GetInteger(int index) const {
  double value = GetFloat(index);
  // A magnitude not below 9.2e18 gives 0, and so does NaN, for which the comparison is false,
  // since neither fits int64_t for llround.
  if (!(std::fabs(value) < 9.2e18)) return 0;
  return static_cast<int64_t>(std::llround(value));
}

bool Table::GetBool(int index) const {
  if (index < 0 || index >= FieldCount()) return false;
  if (Field(index).kind == FieldKind::kLogical && !IsCalculated(index)) return GetText(index) == "T";
  return GetFloat(index) != 0;
}

std::string Table::DisplayText(int index) const {
  if (index < 0 || index >= FieldCount()) return {};
  const FieldInfo& field = Field(index);
  // Stored number fields show their text as stored, with its decimals ("12.50"), where GetText
  // would give "12.5".
  if (!IsCalculated(index) && (field.kind == FieldKind::kNumber || field.kind == FieldKind::kInteger)) {
    return std::string(TrimBlanks(StoredBytes(index)));
  }
  return GetText(index);
}

Status Table::CheckWritableField(int index) const {
  TAVREL_RETURN_IF_ERROR(CheckActive());
  if (index < 0 || index >= FieldCount()) return Status::InvalidArgument("no such field");
  if (IsFieldReadOnly(index)) {
    return Status::InvalidArgument(file_->name() + ": field " + Field(index).name + " is read-only");
  }
  // Calculated fields can be set in any state, since the handler fills them while browsing; stored
  // ones only in edit or insert.
  if (!IsCalculated(index) && state_ != TableState::kEdit && state_ != TableState::kInsert) {
    return Status::InvalidArgument(file_->name() + ": not in edit or insert mode");
  }
  return Status::Ok();
}

void Table::AfterFieldSet(int index) {
  if (IsCalculated(index)) return;
  InvalidateCalculatedFields();
  if (on_field_change_) on_field_change_(*this, index);
  Notify(DataEvent::kRecordChanged);
}

Status Table::StoreText(int index, std::string_view value) {
  const FieldInfo& field = Field(index);
  char* out = buffer_.data() + field.offset;
  switch (field.kind) {
    case FieldKind::kText: {
      // Text is cut to the field length at a point Cp949SafeLength chooses, and the rest of the
      // field is padded with blanks.
      size_t length = Cp949SafeLength(value, field.length);
      // An empty view may carry no pointer at all, which memcpy must not get.
      if (length > 0) std::memcpy(out, value.data(), length);
      std::memset(out + length, ' ', field.length - length);
      return Status::Ok();
    }
    case FieldKind::kNumber:
    case FieldKind::kInteger: {
      if (TrimBlanks(value).empty()) {
        std::memset(out, ' ', field.length);
        return Status::Ok();
      }
      // Blank text clears the field; other text must read as a number and is stored through
      // StoreNumber, formatted again to the field's width and decimals.
      if (!IsNumericText(value)) {
        return Status::InvalidArgument(file_->name() + ": field " + field.name + " needs a number, not '" +
                                       std::string(value) + "'");
      }
      return StoreNumber(index, ParseNumericText(value));
    }
    case FieldKind::kLogical: {
      std::string_view v = TrimBlanks(value);
      char c = v.empty() ? ' ' : v[0];
      // The first non-blank character decides: T, t, Y, y or 1 store 'T', any other stores 'F',
      // and blank text stores a blank.
      bool truth = c == 'T' || c == 't' || c == 'Y' || c == 'y' || c == '1';
      *out = v.empty() ? ' ' : (truth ? 'T' : 'F');
      return Status::Ok();
    }
    case FieldKind::kDate: {
      std::string_view v = TrimBlanks(value);
      // A date is exactly eight digits or blank; any other length or a separator is refused before
      // the field is touched.
      bool digits = v.size() == 8;
      for (char c : v) digits = digits && c >= '0' && c <= '9';
      if (!v.empty() && !digits) {
        return Status::InvalidArgument(file_->name() + ": field " + field.name + " needs a date YYYYMMDD");
      }
      std::memset(out, ' ', field.length);
      std::memcpy(out, v.data(), v.size());
      return Status::Ok();
    }
    case FieldKind::kMemo:
      // Memo text is held until Post, whose WritePendingMemos writes it to the memo file and
      // stores the block number.
      memo_values_[static_cast<size_t>(index)] = std::string(value);
      memo_changed_[static_cast<size_t>(index)] = true;
      return Status::Ok();
    default:
      return Status::NotSupported(file_->name() + ": field " + field.name + " cannot be written");
  }
}

Status Table::StoreNumber(int index, double value) {
  const FieldInfo& field = Field(index);
  Status status = FormatNumericText(value, static_cast<int>(field.length), field.decimals,
                                    buffer_.data() + field.offset);
  // The context is built only for a failure: this runs for every number set.
  if (status.ok()) return status;
  return status.WithContext(file_->name() + ": field " + field.name);
}

Status Table::SetText(int index, std::string_view value) {
  TAVREL_RETURN_IF_ERROR(CheckWritableField(index));
  if (IsCalculated(index)) {
    // Outside the handler, stale values are computed first so a later run cannot wipe the value
    // set here; inside it (kCalcFields) that run would start the handler again.
    if (calculated_stale_ && state_ != TableState::kCalcFields) RunCalculatedFields();
    auto& slot = calculated_values_[static_cast<size_t>(index - stored_field_count_)];
    slot.text = std::string(value);
    slot.number = ParseNumericText(value);
    return Status::Ok();
  }
  TAVREL_RETURN_IF_ERROR(StoreText(index, value));
  AfterFieldSet(index);
  return Status::Ok();
}

Status Table::SetFloat(int index, double value) {
  TAVREL_RETURN_IF_ERROR(CheckWritableField(index));
  if (IsCalculated(index)) {
    if (calculated_stale_ && state_ != TableState::kCalcFields) RunCalculatedFields();
    auto& slot = calculated_values_[static_cast<size_t>(index - stored_field_count_)];
    slot.number = value;
    slot.text = ShortestNumberText(value);
    return Status::Ok();
  }
  FieldKind kind = Field(index).kind;
  if (kind == FieldKind::kNumber || kind == FieldKind::kInteger) {
    TAVREL_RETURN_IF_ERROR(StoreNumber(index, value));
  } else if (kind == FieldKind::kLogical) {
    // Logical fields store 'T' for any nonzero value; other kinds get the shortest text of the
    // number through StoreText.
    TAVREL_RETURN_IF_ERROR(StoreText(index, value != 0 ? "T" : "F"));
  } else {
    TAVREL_RETURN_IF_ERROR(StoreText(index, ShortestNumberText(value)));
  }
  AfterFieldSet(index);
  return Status::Ok();
}

Status Table::CopyField(const Table& source, int from, int to) {
  auto kind_of = [](const Table& table, int index) {
    bool stored = index >= 0 && index < table.FieldCount() && !table.IsCalculated(index);
    // Anything but a stored field maps to kMemo, so only stored text-to-text and number-to-number
    // copies take the two direct paths.
    return stored ? table.Field(index).kind : FieldKind::kMemo;  // anything but the two below
  };
  auto is_number = [](FieldKind kind) { return kind == FieldKind::kNumber || kind == FieldKind::kInteger; };
  FieldKind from_kind = kind_of(source, from);
  FieldKind to_kind = kind_of(*this, to);
  if (from_kind == FieldKind::kText && to_kind == FieldKind::kText) return SetText(to, source.GetTextView(from));
  if (is_number(from_kind) && is_number(to_kind)) {
    std::string_view stored = TrimBlanks(source.StoredBytes(from));
    if (stored.empty()) return SetText(to, "");
    // Stored text starting with '*' copies as 0.
    double value = stored[0] == '*' ? 0.0 : source.GetFloat(from);
    double magnitude = std::fabs(value);
    // The shortest text reads back as the same number, so storing the number
    // stores what the text would; zero (of either sign) is the text "0".
    if (value == 0) return SetFloat(to, 0.0);
    // A nonzero magnitude below 1e-5 or from 1e16 up falls through and copies the source's text
    // instead.
    if (magnitude >= 1e-5 && magnitude < 1e16) return SetFloat(to, value);
  }
  return SetText(to, source.GetText(from));
}

Status Table::SetInteger(int index, int64_t value) {
  return SetFloat(index, static_cast<double>(value));
}

Status Table::SetBool(int index, bool value) { return SetText(index, value ? "T" : "F"); }

Status Table::SetText(std::string_view name, std::string_view value) {
  int index = FindField(name);
  if (index < 0) return Status::InvalidArgument("no field " + std::string(name));
  return SetText(index, value);
}

Status Table::SetFloat(std::string_view name, double value) {
  int index = FindField(name);
  if (index < 0) return Status::InvalidArgument("no field " + std::string(name));
  return SetFloat(index, value);
}

Status Table::SetInteger(std::string_view name, int64_t value) {
  int index = FindField(name);
  if (index < 0) return Status::InvalidArgument("no field " + std::string(name));
  return SetInteger(index, value);
}

// --- Bookmarks ----------------------------------------------------------------

std::string Table::GetBookmark() const {
  return record_number_ == 0 ? std::string() : std::to_string(record_number_);
}

Status Table::GotoBookmark(std::string_view bookmark) {
  uint32_t number = 0;
  // A bookmark is the record number in decimal; a sign, blanks, trailing characters, overflow or 0
  // make it invalid.
  auto [end, ec] = std::from_chars(bookmark.data(), bookmark.data() + bookmark.size(), number);
  if (ec != std::errc() || end != bookmark.data() + bookmark.size() || number == 0) {
    return Status::InvalidArgument("not a bookmark: '" + std::string(bookmark) + "'");
  }
  return SetRecNo(number);
}

// --- Notification --------------------------------------------------------------

void Table::DisableControls() { ++controls_disabled_; }

void Table::EnableControls() {
  if (controls_disabled_ == 0) return;
  // Calls nest: only the EnableControls that brings the count back to zero notifies, once, with
  // kDataSetChanged; a call at zero is ignored.
  if (--controls_disabled_ == 0) Notify(DataEvent::kDataSetChanged);
}

// --- Orders and searching -------------------------------------------------------

void Table::UseRecordOrder() {
  ordering_.UseRecordOrder();
  order_name_.clear();
}

Status Table::ApplyOrder(std::string_view name) {
  if (name.empty()) {
    UseRecordOrder();
    return Status::Ok();
  }
  TAVREL_RETURN_IF_ERROR(file_->EnsureTagBuilt(name));
  const TagIndex* tag = file_->indexes().Find(name);
  if (!tag) return Status::NotFound(file_->name() + ": no index tag " + std::string(name));
  ordering_.UseTag(tag);
  // order_name_ takes the tag's own name, which may differ in case from `name`.
  order_name_ = tag->name();
  return Status::Ok();
}

Status Table::SetOrder(std::string_view name) {
  if (!IsActive()) {
    order_name_ = std::string(name);
    return Status::Ok();
  }
  TAVREL_RETURN_IF_ERROR(CheckBrowseMode());
  uint32_t current = record_number_;
  TAVREL_RETURN_IF_ERROR(ApplyOrder(name));
  // A table with no master drops any scope when a named order is chosen; a detail keeps its
  // master's scope.
  if (!name.empty() && master_ == nullptr) ordering_.ClearScope();
  // The current record stays current; only the walk around it changes.
  if (current != 0 && ordering_.Contains(current, file_->record_count())) return Status::Ok();
  return First();
}

std::vector<std::string> Table::TagNames() const {
  return file_ ? file_->indexes().TagNames() : std::vector<std::string>();
}

std::string Table::TagExpression(std::string_view name) const {
  const TagIndex* tag = file_ ? file_->indexes().Find(name) : nullptr;
  return tag ? tag->definition().expression : std::string();
}

std::vector<std::string> Table::IndexProblems() const {
  return file_ ? file_->indexes().problems() : std::vector<std::string>();
}

Result<std::vector<std::string>> Table::CheckIndex() {
  TAVREL_RETURN_IF_ERROR(CheckActive());
  return file_->CheckIndex();
}

Status Table::CreateTag(const TagDefinition& definition) { return CreateTags({definition}); }

Status Table::CreateTags(const std::vector<TagDefinition>& definitions) {
  TAVREL_RETURN_IF_ERROR(CheckBrowseMode());
  TAVREL_RETURN_IF_ERROR(file_->CreateTags(definitions));
  // A replaced tag may have changed the order this handle walks.
  if (!order_name_.empty()) TAVREL_RETURN_IF_ERROR(ApplyOrder(order_name_));
  Notify(DataEvent::kDataSetChanged);
  return Status::Ok();
}

Status Table::CreateTag(std::string_view name, std::string_view expression) {
  TagDefinition definition;
  definition.name = std::string(name);
  definition.expression = std::string(expression);
  return CreateTag(definition);
}

Status Table::Reindex() {
  TAVREL_RETURN_IF_ERROR(CheckBrowseMode());
  if (!IsExclusive()) return Status::Busy(file_->name() + ": reindexing needs exclusive use");
  TAVREL_RETURN_IF_ERROR(file_->Reindex());
  Notify(DataEvent::kDataSetChanged);
  return First();
}

Result<bool> Table::FindKey(std::string_view key) {
  TAVREL_RETURN_IF_ERROR(CheckBrowseMode());
  // The first record whose key matches and is not deleted becomes current; with no match the
  // cursor stays where it was, while Seek moves it past the end.
  if (!ordering_.tag()) return Status::InvalidArgument(file_->name() + ": searching needs an order");
  uint32_t count = file_->record_count();
  for (uint32_t n = ordering_.FirstWithKey(key); n != 0 && ordering_.MatchesKey(n, key);
       n = ordering_.Next(n, count)) {
    auto deleted = file_->IsDeleted(n);
    if (!deleted.ok()) return deleted.status();
    if (*deleted) continue;
    TAVREL_RETURN_IF_ERROR(Fetch(n));
    bof_ = eof_ = false;
    return true;
  }
  return false;
}

std::string Table::CurrentKey() const {
  // Empty when there is no order or no current record.
  if (!ordering_.tag() || record_number_ == 0) return {};
  return std::string(ordering_.tag()->KeyOf(record_number_));
}

Result<bool> Table::Seek(std::string_view key) {
  auto found = FindKey(key);
  if (!found.ok() || *found) return found;
  GoPastEnd();
  return false;
}

// --- Master-detail ------------------------------------------------------------------

Status Table::SetMasterSource(Table& master, std::string_view field) {
  TAVREL_RETURN_IF_ERROR(CheckActive());
  // A detail is scoped through its tag's keys, so it needs an order first.
  if (!ordering_.tag()) {
    return Status::InvalidArgument(file_->name() + ": a detail table needs an order");
  }
  int index = master.FindField(field);
  if (index < 0) return Status::InvalidArgument("the master table has no field " + std::string(field));
  // Re-linking leaves the old master's list before joining the new one, so a table is on at most
  // one master's list.
  if (master_) std::erase(master_->details_, this);
  master_ = &master;
  master_field_ = index;
  master.details_.push_back(this);
  Rescope();
  return Status::Ok();
}

void Table::ClearMasterSource() {
  if (master_) std::erase(master_->details_, this);
  master_ = nullptr;
  master_field_ = -1;
  ordering_.ClearScope();
  if (IsActive()) {
    UseRecordOrder();
    ShowFirstRecord();
  } else {
    order_name_.clear();
  }
}

std::string Table::MasterValue() const {
  const FieldInfo& field = master_->Field(master_field_);
  // A stored text field is used with its padding; other kinds become text padded with blanks to
  // the field length, so "42" in a length-5 field becomes "42   ".
  if (!master_->IsCalculated(master_field_) && field.kind == FieldKind::kText) {
    return std::string(master_->StoredBytes(master_field_));
  }
  std::string value = master_->GetText(master_field_);
  if (value.size() < field.length) value.append(field.length - value.size(), ' ');
  return value;
}

void Table::Rescope() {
  if (!master_ || !IsActive()) return;
  // A detail whose pending edit cannot be posted keeps its scope and record.
  if (CheckBrowseMode().ok()) {
    ordering_.SetScope(MasterValue());
    ShowFirstRecord();
    Notify(DataEvent::kDataSetChanged);
  }
}

void Table::RescopeDetails() {
  // A detail's rescope fetches in turn, and each Fetch rescopes that detail's own details, so a
  // chain of tables follows the master's move.
  for (Table* detail : details_) detail->Rescope();
}

}  // namespace tavrel::xbase
