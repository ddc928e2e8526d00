// MaterialListModel: the material list (ELST20) as the batch price grid shows
// it — read from and written through the module's own handle of the list, so
// that an edited price goes through the list's edit rule like any other edit.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "xbase/Table.h"

namespace tavrel::views::ui {

class MaterialListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { kCode, kName, kStad, kUnit, kCst, kLabor, kExpen, kRemark, kColumnCount };

  // Follows `list` (which may still be closed) through its data events until
  // destroyed; `list` must outlive the model.
  explicit MaterialListModel(xbase::Table& list, QObject* parent = nullptr);
  ~MaterialListModel() override;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // Only the three prices are writable. A text (or number) that is not a
  // price of at most 11 whole digits and 2 decimals is refused; an empty text
  // is 0. The row is edited through the handle, whose edit rule posts it.
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

  // Reads again which records the list holds, in its current order.
  void Reload();
  // While the core's bulk commands rewrite the list the model shows nothing
  // and follows nothing; Resume reloads.
  void Suspend();
  void Resume();
  bool suspended() const { return suspended_; }

  // The row showing record `record`, or -1.
  int RowOfRecord(uint32_t record) const;
  // The record shown in `row`, or 0.
  uint32_t RecordOfRow(int row) const;

  static const char* FieldOf(int column);
  // The column's default width in characters.
  static int WidthOf(int column);
  static bool IsPriceColumn(int column) { return column >= kCst && column <= kExpen; }
  // Whether `text` can be typed as a price: up to 11 digits, optionally a
  // point and up to 2 decimals.
  static bool IsPriceText(const QString& text);
  // The pattern of IsPriceText, for editors' validators.
  static QString PricePattern();
  // A price as shown ("##,###,###,###.##": grouped, at most two decimals
  // without trailing zeros, nothing for 0) and as typed (the same ungrouped).
  static QString DisplayPrice(double price);
  static QString EditPrice(double price);

 private:
  void OnDataEvent(xbase::DataEvent event);
  void ResolveFields();
  QVariant CellValue(int column, int role) const;

  xbase::Table& list_;
  std::vector<uint32_t> records_;
  std::unordered_map<uint32_t, int> rows_;
  int fields_[kColumnCount] = {};
  bool suspended_ = false;
  // Set while the model itself moves the handle to read a row, whose
  // notifications are its own doing.
  mutable bool reading_ = false;
};

}  // namespace tavrel::views::ui
