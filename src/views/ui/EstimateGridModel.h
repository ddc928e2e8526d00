// EstimateGridModel: a grid's rows over one table handle of the working set —
// the records the handle's master-detail link lets through, read by position
// through a reader handle of its own so that painting never moves the grid's
// handle; the current row follows the handle and the handle's data events.
#pragma once

#include <QAbstractTableModel>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "views/EstimateColumns.h"
#include "xbase/Table.h"

namespace tavrel::views::ui {

class EstimateGridModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  // The display text as code page 949 bytes (QByteArray), for the cell painter.
  static constexpr int kCoreTextRole = Qt::UserRole + 1;
  // The column's field name (QString).
  static constexpr int kFieldRole = Qt::UserRole + 2;
  // The column's most decimals, -1 for a text field (int).
  static constexpr int kDecimalsRole = Qt::UserRole + 3;
  // A column's group title, empty for none (QString; header data).
  static constexpr int kGroupTitleRole = Qt::UserRole + 4;
  // Whether the row is marked (bool): its mark field shows "☜".
  static constexpr int kMarkedRole = Qt::UserRole + 5;

  // Whether `field` of the record `row` may be edited.
  using EditRule = std::function<bool(const xbase::Table& row, const std::string& field)>;

  // `bound` is the grid's handle; `reader` a closed handle of the same table
  // (opened on demand, closed whenever `bound` closes, so that the working
  // set can be prepared exclusively); `order` the tag the rows follow;
  // `master` and `master_field` the link `bound` follows (no master: every
  // record). `bound` and `master` must outlive the model.
  EstimateGridModel(xbase::Table& bound, std::unique_ptr<xbase::Table> reader, std::string order,
                    const xbase::Table* master, std::string master_field, std::vector<GridColumnSpec> columns,
                    QObject* parent = nullptr);
  ~EstimateGridModel() override;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // Sets the field on the grid's handle (the edit rules attached to it post
  // and recalculate); the handle stays on the edited record.
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

  void SetEditRule(EditRule rule) { edit_rule_ = std::move(rule); }
  // The calculated field that shows a row's mark (DEF_CHK of the list
  // windows); none by default.
  void SetMarkField(std::string field);
  const std::vector<GridColumnSpec>& columns() const { return columns_; }
  void SetColumnWidth(int column, int characters);

  // The row of the handle's current record, or -1.
  int CurrentRow() const;
  // Makes row `row` the handle's current record.
  void MoveTo(int row);
  // Whether a record's key in the model's order begins with `key`.
  bool HasRowsWithKey(std::string_view key);
  // Reads the rows again.
  void Reload();
  // Reads the shown values again for rows that did not change, such as the
  // marks of a list kept outside the table.
  void Repaint();

 signals:
  void CurrentRowChanged(int row);

 private:
  void OnDataEvent(xbase::DataEvent event);
  bool EnsureReader() const;
  bool Seat(int row) const;
  std::string ScopeKey() const;
  std::string DisplayBytes(int column) const;

  xbase::Table& bound_;
  std::unique_ptr<xbase::Table> reader_;
  std::string order_;
  const xbase::Table* master_;
  std::string master_field_;
  std::vector<GridColumnSpec> columns_;
  mutable std::vector<int> field_index_;
  std::string mark_field_;
  mutable int mark_index_ = -1;
  std::vector<uint32_t> rows_;  // record numbers, in order
  std::unordered_map<uint32_t, int> row_of_record_;
  mutable uint32_t seated_ = 0;  // the record the reader holds, 0 when unknown
  int current_row_ = -1;
  EditRule edit_rule_;
};

}  // namespace tavrel::views::ui
