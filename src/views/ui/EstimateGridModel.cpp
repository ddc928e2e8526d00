/*
 * Shows one table handle's records as grid rows without moving that handle. Reload walks a
 * separate reader handle in the model's order, within the master's key when there is a master, and
 * stores the record numbers; data and flags seat the reader on a row's record to read it. The
 * bound handle's data events drive reloads, row refreshes and CurrentRowChanged, and its closing
 * also closes the reader. setData edits on the bound handle and then returns it to the edited
 * record. seated_ caches the reader's position and is set to 0 whenever the reader may have moved.
 */
#include "views/ui/EstimateGridModel.h"

#include "views/NumberDisplay.h"
#include "views/ui/CoreText.h"

namespace tavrel::views::ui {

EstimateGridModel::EstimateGridModel(xbase::Table& bound, std::unique_ptr<xbase::Table> reader, std::string order,
                                     const xbase::Table* master, std::string master_field,
                                     std::vector<GridColumnSpec> columns, QObject* parent)
    : QAbstractTableModel(parent),
      bound_(bound),
      reader_(std::move(reader)),
      order_(std::move(order)),
      master_(master),
      master_field_(std::move(master_field)),
      columns_(std::move(columns)) {
  bound_.SetOnDataEvent([this](xbase::Table&, xbase::DataEvent event) { OnDataEvent(event); });
  // A closing working set must find no reader holding its files.
  bound_.SetOnStateChange([this](xbase::Table& table) {
    if (table.state() == xbase::TableState::kInactive) {
      reader_->Close();
      seated_ = 0;
    }
  });
  // Reads the rows at once, so the grid has them as soon as it is attached.
  Reload();
}

// Unhooks both callbacks, so the handle, which outlives the model, never calls into a destroyed
// model.
EstimateGridModel::~EstimateGridModel() {
  bound_.SetOnDataEvent(nullptr);
  bound_.SetOnStateChange(nullptr);
  reader_->Close();
}

// Opens the reader only when needed, shared, on the bound handle's file; this fails while that
// handle is closed or held exclusively. Field indices are resolved anew on each opening, and a
// missing field gives -1.
bool EstimateGridModel::EnsureReader() const {
  if (reader_->IsActive()) return true;
  if (!bound_.IsActive() || bound_.IsExclusive()) return false;
  if (!reader_->Open(bound_.path(), xbase::ShareMode::kShared).ok()) return false;
  // A reader without its order would list the rows in the wrong sequence, so it is closed again.
  if (!reader_->SetOrder(order_).ok()) {
    reader_->Close();
    return false;
  }
  field_index_.clear();
  for (const GridColumnSpec& column : columns_) field_index_.push_back(reader_->FindField(column.field));
  mark_index_ = mark_field_.empty() ? -1 : reader_->FindField(mark_field_);
  seated_ = 0;
  return true;
}

// The master's current value of the link field, padded with blanks to the field's length; for
// example, "A1" in a 6-wide field becomes "A1" plus four blanks. A missing field gives width 0 and
// no padding.
std::string EstimateGridModel::ScopeKey() const {
  int field = master_->FindField(master_field_);
  std::string key = master_->GetText(field);
  size_t width = field < 0 ? 0 : master_->Field(field).length;
  if (key.size() < width) key.append(width - key.size(), ' ');
  return key;
}

// With no master the walk starts at First; with a master it starts at the Seek of the scope key
// and stops at the first key that does not begin with it. It also stops at Eof, at record 0 or on
// a failed Next.
void EstimateGridModel::Reload() {
  std::vector<uint32_t> rows;
  seated_ = 0;
  if (EnsureReader() && (!master_ || master_->IsActive())) {
    std::string key = master_ ? ScopeKey() : std::string();
    auto found = master_ ? reader_->Seek(key) : Result<bool>(reader_->First().ok());
    for (bool more = found.ok() && *found; more && !reader_->Eof() && reader_->RecNo() != 0;
         more = reader_->Next().ok()) {
      if (master_ && !reader_->CurrentKey().starts_with(key)) break;
      rows.push_back(reader_->RecNo());
    }
  }
  if (rows == rows_ && !rows_.empty()) {
    // The same records: only their values may have changed. A reset would
    // close an open cell editor and send the grid's cursor to nowhere.
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
  } else {
    // Otherwise, including when both lists are empty, the rows are replaced and row_of_record_ is
    // rebuilt, mapping each record number back to its row for CurrentRow.
    beginResetModel();
    rows_ = std::move(rows);
    row_of_record_.clear();
    for (size_t row = 0; row < rows_.size(); ++row) row_of_record_.emplace(rows_[row], static_cast<int>(row));
    endResetModel();
  }
  // CurrentRowChanged is sent after every reload, even when the row is unchanged.
  current_row_ = CurrentRow();
  emit CurrentRowChanged(current_row_);
}

void EstimateGridModel::SetMarkField(std::string field) {
  mark_field_ = std::move(field);
  // If the reader is not open yet, EnsureReader resolves the index when it opens.
  mark_index_ = reader_->IsActive() && !mark_field_.empty() ? reader_->FindField(mark_field_) : -1;
}

void EstimateGridModel::Repaint() {
  // Makes Seat call SetRecNo again before the next read, so the values are read afresh.
  seated_ = 0;
  if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void EstimateGridModel::OnDataEvent(xbase::DataEvent event) {
  switch (event) {
    case xbase::DataEvent::kDataSetChanged:
      Reload();
      return;
    // A change to one record refreshes only the current row; a scroll sends a signal only when the
    // row is different.
    case xbase::DataEvent::kRecordChanged: {
      seated_ = 0;
      int row = CurrentRow();
      if (row >= 0) emit dataChanged(index(row, 0), index(row, columnCount() - 1));
      return;
    }
    case xbase::DataEvent::kScrolled: {
      int row = CurrentRow();
      if (row == current_row_) return;
      current_row_ = row;
      emit CurrentRowChanged(row);
      return;
    }
  }
}

// -1 when the handle is closed or its record is not among the rows, such as a record outside the
// master's scope.
int EstimateGridModel::CurrentRow() const {
  if (!bound_.IsActive()) return -1;
  auto found = row_of_record_.find(bound_.RecNo());
  return found == row_of_record_.end() ? -1 : found->second;
}

// Out-of-range rows and the row already current are skipped.
void EstimateGridModel::MoveTo(int row) {
  if (row < 0 || row >= rowCount() || bound_.RecNo() == rows_[static_cast<size_t>(row)]) return;
  // A row that cannot be reached keeps the handle, and so every edit, on
  // the row it stood on; the grid follows the handle on its next read.
  (void)bound_.SetRecNo(rows_[static_cast<size_t>(row)]);
}

bool EstimateGridModel::HasRowsWithKey(std::string_view key) {
  if (!EnsureReader()) return false;
  // Seek moves the reader, so its cached position no longer holds.
  seated_ = 0;
  auto found = reader_->Seek(key);
  return found.ok() && *found;
}

// For example, with rows_ {7, 3}, Seat(1) moves the reader to record 3 unless seated_ is 3 and the
// reader is still there.
bool EstimateGridModel::Seat(int row) const {
  if (row < 0 || row >= static_cast<int>(rows_.size()) || !EnsureReader()) return false;
  uint32_t record = rows_[static_cast<size_t>(row)];
  if (seated_ == record && reader_->RecNo() == record) return true;
  if (!reader_->SetRecNo(record).ok()) return false;
  seated_ = record;
  return true;
}

// Expects the reader to be seated. Text fields come back as stored; numeric fields are grouped to
// the column's decimals.
std::string EstimateGridModel::DisplayBytes(int column) const {
  const GridColumnSpec& spec = columns_[static_cast<size_t>(column)];
  int field = field_index_[static_cast<size_t>(column)];
  if (spec.decimals < 0) return reader_->GetText(field);
  return GroupedNumber(reader_->GetFloat(field), spec.decimals);
}

int EstimateGridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int EstimateGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

// The column roles answer without the reader; the value roles first seat the reader and give
// nothing when it cannot be seated.
QVariant EstimateGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const GridColumnSpec& spec = columns_[static_cast<size_t>(index.column())];
  switch (role) {
    case kFieldRole:
      return QString::fromStdString(spec.field);
    case kDecimalsRole:
      return spec.decimals;
    case Qt::TextAlignmentRole:
      if (spec.alignment == data::CellAlignment::kRight) return int(Qt::AlignRight | Qt::AlignVCenter);
      if (spec.alignment == data::CellAlignment::kCenter) return int(Qt::AlignCenter);
      return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::DisplayRole:
    case kCoreTextRole:
    case Qt::EditRole:
    case kMarkedRole:
      break;
    default:
      return {};
  }
  if (!Seat(index.row())) return {};
  // A row counts as marked when its mark field is not empty.
  if (role == kMarkedRole) return mark_index_ >= 0 && !reader_->GetText(mark_index_).empty();
  // The editor gets EditNumber's text for numbers instead of the grouped display text.
  if (role == Qt::EditRole && spec.decimals >= 0) {
    return QString::fromStdString(EditNumber(reader_->GetFloat(field_index_[static_cast<size_t>(index.column())]),
                                             spec.decimals));
  }
  std::string bytes = DisplayBytes(index.column());
  // The painter gets the raw bytes, without the Unicode conversion.
  if (role == kCoreTextRole) return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
  return FromCore(bytes);
}

QVariant EstimateGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
  const GridColumnSpec& spec = columns_[static_cast<size_t>(section)];
  if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
  if (role == kGroupTitleRole) return spec.group.empty() ? QString() : FromCore(spec.group);
  if (role != Qt::DisplayRole) return {};
  return FromCore(spec.title);
}

// Editable only when an edit rule is set, the row can be seated, and the rule allows that column's
// field for that record.
Qt::ItemFlags EstimateGridModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags flags = QAbstractTableModel::flags(index);
  if (!index.isValid() || !edit_rule_ || !Seat(index.row())) return flags;
  if (edit_rule_(*reader_, columns_[static_cast<size_t>(index.column())].field)) flags |= Qt::ItemIsEditable;
  return flags;
}

// Moves the bound handle to the row and keeps its bookmark; an empty bookmark or a failed Edit
// refuses the value.
bool EstimateGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
  const GridColumnSpec& spec = columns_[static_cast<size_t>(index.column())];
  MoveTo(index.row());
  std::string bookmark = bound_.GetBookmark();
  if (bookmark.empty() || !bound_.Edit().ok()) return false;
  Status status = Status::Ok();
  if (spec.decimals >= 0) {
    bool number = false;
    QString text = value.toString().trimmed();
    // Empty text stores 0; text that is not a number cancels the edit, so "12.5" stores 12.5 but
    // "1,5" is refused.
    double amount = text.isEmpty() ? 0 : text.toDouble(&number);
    if (!text.isEmpty() && !number) {
      bound_.Cancel();
      return false;
    }
    status = bound_.SetFloat(spec.field, amount);
  } else {
    status = bound_.SetText(spec.field, ToCore(value.toString()));
  }
  // The edit rules have posted (and recalculated); without them, post here.
  if (bound_.state() == xbase::TableState::kEdit) {
    if (status.ok()) status = bound_.Post();
    else bound_.Cancel();
  }
  // A recalculation refreshes the grids, which puts them on their first row.
  // Positioning only: the edit has been posted or cancelled above.
  if (bound_.GetBookmark() != bookmark) (void)bound_.GotoBookmark(bookmark);
  // The reader may have moved during the edit; the row the handle now stands on is refreshed, and
  // the result is the set or post status.
  seated_ = 0;
  int row = CurrentRow();
  if (row >= 0) emit dataChanged(this->index(row, 0), this->index(row, columnCount() - 1));
  return status.ok();
}

void EstimateGridModel::SetColumnWidth(int column, int characters) {
  // The width is in characters; a column out of range is ignored.
  if (column >= 0 && column < columnCount()) columns_[static_cast<size_t>(column)].width = characters;
}

}  // namespace tavrel::views::ui
