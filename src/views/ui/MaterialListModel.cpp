/*
 * Presents an xbase table's records as a Qt table model, reading each cell by moving the table's
 * single record handle and then moving it back. Reload walks the table once to build records_ (row
 * to record number) and rows_ (record number to row). The table's data events trigger reloads or
 * row repaints, except while the model is moving the handle itself (reading_) or is suspended.
 * Only the price columns are editable; prices are shown with their whole digits grouped in threes
 * but edited as plain digits.
 */
#include "views/ui/MaterialListModel.h"

#include <QRegularExpression>
#include <cmath>

#include "xbase/Cp949.h"

namespace tavrel::views::ui {

namespace {

struct ColumnSpec {
  const char* field;
  int width;          // characters
  const char* title;  // UTF-8
};

// The order here is the model's column order; ResolveFields looks up each table field by these
// names.
constexpr ColumnSpec kColumns[MaterialListModel::kColumnCount] = {
    {"CODE", 12, "코 드"},     {"NAME", 32, "품       명"}, {"STAD", 32, "규       격"},
    {"UNIT", 6, "단위"},       {"CST", 15, "재료비"},       {"LABOR", 15, "노무비"},
    {"EXPEN", 15, "경    비"}, {"REMARK", 12, "비 고"},
};

bool IsEditing(const xbase::Table& table) {
  return table.state() == xbase::TableState::kEdit || table.state() == xbase::TableState::kInsert;
}

// Groups the whole digits of an unsigned decimal text in threes.
QString Grouped(const QString& digits) {
  QString out;
  const qsizetype length = digits.size();
  for (qsizetype i = 0; i < length; ++i) {
    // Worked example: for "1234567", commas go in where 6 and then 3 digits remain, giving
    // "1,234,567".
    if (i > 0 && (length - i) % 3 == 0) out += QLatin1Char(',');
    out += digits[i];
  }
  return out;
}

// The price rounded to two decimals, split into its sign, whole digits and
// decimals without trailing zeros; false for a price that shows as 0.
bool SplitPrice(double price, bool& negative, QString& whole, QString& decimals) {
  // Rounds through the fixed two-decimal text; e.g. -1200.50 gives whole "1200", decimals "5" and
  // negative true, while 0.004 gives "0.00" and so returns false.
  QString text = QString::number(std::fabs(price), 'f', 2);
  qsizetype point = text.indexOf(QLatin1Char('.'));
  whole = text.left(point);
  decimals = text.mid(point + 1);
  while (decimals.endsWith(QLatin1Char('0'))) decimals.chop(1);
  // A zero whole part is dropped, so 0.5 shows as ".5"; EditPrice puts the 0 back, giving "0.5".
  if (whole == QLatin1String("0")) whole.clear();
  negative = price < 0;
  return !whole.isEmpty() || !decimals.isEmpty();
}

}  // namespace

MaterialListModel::MaterialListModel(xbase::Table& list, QObject* parent)
    : QAbstractTableModel(parent), list_(list) {
  // The table calls back into this model on its data events, and the destructor removes the
  // callback, so the table must outlive the model.
  list_.SetOnDataEvent([this](xbase::Table&, xbase::DataEvent event) { OnDataEvent(event); });
  Reload();
}

MaterialListModel::~MaterialListModel() { list_.SetOnDataEvent(nullptr); }

int MaterialListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(records_.size());
}

int MaterialListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumnCount;
}

QVariant MaterialListModel::data(const QModelIndex& index, int role) const {
  // A suspended model or an inactive table gives no data, and views draw such cells blank.
  if (!index.isValid() || !checkIndex(index, CheckIndexOption::IndexIsValid) || suspended_ ||
      !list_.IsActive())
    return {};
  if (role == Qt::TextAlignmentRole) {
    Qt::Alignment horizontal = IsPriceColumn(index.column()) ? Qt::AlignRight : Qt::AlignLeft;
    return QVariant::fromValue(horizontal | Qt::AlignVCenter);
  }
  if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
  uint32_t record = RecordOfRow(index.row());
  uint32_t home = list_.RecNo();
  // The row under the handle is read in place, without moving it.
  if (record == home) return CellValue(index.column(), role);
  // Moving the handle would post a pending edit behind the editor's back.
  if (record == 0 || IsEditing(list_)) return {};
  // reading_ makes OnDataEvent ignore the events raised by the handle moves below, so reading a
  // cell never reloads or repaints the model.
  reading_ = true;
  QVariant value;
  if (list_.SetRecNo(record).ok()) value = CellValue(index.column(), role);
  // Back to the row the handle stood on; it was read a moment ago, and a
  // read moves nothing that a later write depends on.
  if (home != 0) (void)list_.SetRecNo(home);
  reading_ = false;
  return value;
}

QVariant MaterialListModel::CellValue(int column, int role) const {
  int field = fields_[column];
  if (IsPriceColumn(column)) {
    double price = list_.GetFloat(field);
    // EditRole gets the plain form and DisplayRole the grouped one; e.g. 1234.5 edits as "1234.5"
    // and shows as "1,234.5".
    return role == Qt::EditRole ? EditPrice(price) : DisplayPrice(price);
  }
  // Text fields are stored in code page 949 and converted to UTF-8 for display.
  return QString::fromStdString(Cp949ToUtf8(list_.GetTextView(field)));
}

QVariant MaterialListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= kColumnCount) {
    return QAbstractTableModel::headerData(section, orientation, role);
  }
  if (role == Qt::DisplayRole) return QString::fromUtf8(kColumns[section].title);
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
  return {};
}

Qt::ItemFlags MaterialListModel::flags(const QModelIndex& index) const {
  if (!index.isValid() || !checkIndex(index, CheckIndexOption::IndexIsValid))
    return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (IsPriceColumn(index.column()) && !suspended_) flags |= Qt::ItemIsEditable;
  return flags;
}

bool MaterialListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !index.isValid() ||
      !checkIndex(index, CheckIndexOption::IndexIsValid) || !IsPriceColumn(index.column()) ||
      suspended_ || !list_.IsActive()) {
    return false;
  }
  // String values are trimmed; other variants are formatted to two decimals, so the double 3.456
  // becomes "3.46".
  QString text = value.typeId() == QMetaType::QString ? value.toString().trimmed()
                                                      : QString::number(value.toDouble(), 'f', 2);
  // Only text the editor's pattern accepts is written, e.g. "123.45" passes and "1.234" is
  // refused.
  if (!IsPriceText(text)) return false;
  double price = text.toDouble();  // "" and "." read as 0
  uint32_t record = RecordOfRow(index.row());
  // The handle moves only when it is not already on the row's record, and a failed move refuses
  // the edit.
  if (record == 0 || (list_.RecNo() != record && !list_.SetRecNo(record).ok())) return false;
  int field = fields_[index.column()];
  // Retyping the same price is no edit: it must not mark the project changed.
  if (list_.GetFloat(field) == price) return true;
  // A value the field refuses cancels the edit, so the table is not left in edit state.
  if (!list_.Edit().ok()) return false;
  if (!list_.SetFloat(field, price).ok()) {
    list_.Cancel();
    return false;
  }
  // The list's edit rule has posted the row; with the rules detached the
  // grid posts it itself, as a grid leaving the cell would.
  if (IsEditing(list_) && !list_.Post().ok()) {
    list_.Cancel();
    return false;
  }
  // The whole row is reported as changed.
  emit dataChanged(index.siblingAtColumn(0), index.siblingAtColumn(kColumnCount - 1));
  return true;
}

void MaterialListModel::ResolveFields() {
  for (int column = 0; column < kColumnCount; ++column)
    fields_[column] = list_.FindField(kColumns[column].field);
}

void MaterialListModel::Reload() {
  beginResetModel();
  records_.clear();
  rows_.clear();
  // A table in edit or insert state is not walked, because moving the handle would post the
  // pending edit; the model then shows no rows until the next reload.
  if (list_.IsActive() && !IsEditing(list_)) {
    ResolveFields();
    reading_ = true;
    uint32_t home = list_.RecNo();
    // The walk stops at the end of the table, at a failed step, or when the handle has no record
    // (RecNo 0); each record seen gets the next row number.
    for (Status s = list_.First(); s.ok() && list_.RecNo() != 0 && !list_.Eof(); s = list_.Next()) {
      rows_.emplace(list_.RecNo(), static_cast<int>(records_.size()));
      records_.push_back(list_.RecNo());
    }
    // Positioning only, as above.
    if (home != 0) (void)list_.SetRecNo(home);
    // A handle that had no record is left on the first row's record, so a grid with rows has a
    // current record.
    if (list_.RecNo() == 0 && !records_.empty()) (void)list_.SetRecNo(records_.front());
    reading_ = false;
  }
  endResetModel();
}

void MaterialListModel::Suspend() {
  // A second Suspend does nothing; Resume always reloads.
  if (suspended_) return;
  // Views see no rows rather than rows the core is rewriting.
  beginResetModel();
  suspended_ = true;
  records_.clear();
  rows_.clear();
  endResetModel();
}

void MaterialListModel::Resume() {
  suspended_ = false;
  Reload();
}

void MaterialListModel::OnDataEvent(xbase::DataEvent event) {
  // Events raised while the model itself moves the handle, or while it is suspended, are ignored;
  // Resume rebuilds everything anyway.
  if (reading_ || suspended_) return;
  switch (event) {
    case xbase::DataEvent::kScrolled:
      return;
    case xbase::DataEvent::kDataSetChanged:
      // A change to the whole data set rebuilds the rows, unless a pending edit would be posted by
      // walking the table.
      if (!IsEditing(list_)) Reload();
      return;
    case xbase::DataEvent::kRecordChanged: {
      // A known record repaints only its own row.
      int row = RowOfRecord(list_.RecNo());
      if (row >= 0) {
        emit dataChanged(index(row, 0), index(row, kColumnCount - 1));
      } else if (!IsEditing(list_)) {
        Reload();  // a record this model has not seen
      }
      return;
    }
  }
}

int MaterialListModel::RowOfRecord(uint32_t record) const {
  auto found = rows_.find(record);
  return found == rows_.end() ? -1 : found->second;
}

uint32_t MaterialListModel::RecordOfRow(int row) const {
  // Out-of-range rows map to record 0, which callers treat as no record.
  return row >= 0 && static_cast<size_t>(row) < records_.size() ? records_[static_cast<size_t>(row)]
                                                                : 0;
}

const char* MaterialListModel::FieldOf(int column) {
  return column >= 0 && column < kColumnCount ? kColumns[column].field : "";
}

// Width 0 for a column outside kColumns.
int MaterialListModel::WidthOf(int column) {
  return column >= 0 && column < kColumnCount ? kColumns[column].width : 0;
}

// Up to 11 whole digits, then optionally a point and up to two decimals. Every part may be empty,
// so "", "." and "5." all match, but a sign never does.
QString MaterialListModel::PricePattern() { return QStringLiteral("\\d{0,11}(\\.\\d{0,2})?"); }

bool MaterialListModel::IsPriceText(const QString& text) {
  // Compiled once and anchored, so the whole text must match.
  static const QRegularExpression pattern(QRegularExpression::anchoredPattern(PricePattern()));
  return pattern.match(text).hasMatch();
}

QString MaterialListModel::DisplayPrice(double price) {
  bool negative = false;
  QString whole, decimals;
  // A price that rounds to zero, such as 0.004, shows as an empty cell.
  if (!SplitPrice(price, negative, whole, decimals)) return {};
  QString text = negative ? QStringLiteral("-") : QString();
  text += Grouped(whole);
  if (!decimals.isEmpty()) text += QLatin1Char('.') + decimals;
  return text;
}

QString MaterialListModel::EditPrice(double price) {
  bool negative = false;
  QString whole, decimals;
  if (!SplitPrice(price, negative, whole, decimals)) return {};
  QString text = negative ? QStringLiteral("-") : QString();
  text += whole.isEmpty() ? QStringLiteral("0") : whole;
  if (!decimals.isEmpty()) text += QLatin1Char('.') + decimals;
  return text;
}

}  // namespace tavrel::views::ui
