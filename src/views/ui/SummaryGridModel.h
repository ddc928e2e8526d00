// SummaryGridModel: the overall summary's rows as its grid shows them — read
// like the estimate grids, through a reader handle of their own — with the
// typed names, amounts and remarks written through the summary editor, so
// that a typed amount that is no number is refused with a message and a
// write that fails leaves the row as it was.
#pragma once

#include "views/SummaryEditor.h"
#include "views/ui/EstimateGridModel.h"

namespace tavrel::views::ui {

class SummaryGridModel : public EstimateGridModel {
  Q_OBJECT

 public:
  // `summary` is the editor's summary handle; `editor` must outlive the
  // model.
  SummaryGridModel(xbase::Table& summary, std::unique_ptr<xbase::Table> reader, SummaryEditor& editor,
                   QObject* parent = nullptr);

  // NAME, SANKUM and REMARK are typed into; DEF_CODE is not.
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

 signals:
  // A typed value reached the summary.
  void Edited();

 private:
  SummaryEditor& editor_;
};

}  // namespace tavrel::views::ui
