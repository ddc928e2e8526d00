/*
 * Shows the summary rows through the shared estimate-grid model, keyed by CODE, with DEF_CHK as
 * the mark field. Its edit rule leaves NAME, SANKUM and REMARK editable. Typed values go to the
 * summary editor rather than the handle, and Edited is emitted only when the editor reports a
 * write.
 */
#include "views/ui/SummaryGridModel.h"

#include "views/ListColumns.h"
#include "views/ui/CoreText.h"

namespace tavrel::views::ui {

SummaryGridModel::SummaryGridModel(xbase::Table& summary, std::unique_ptr<xbase::Table> reader,
                                   SummaryEditor& editor, QObject* parent)
    : EstimateGridModel(summary, std::move(reader), "CODE", nullptr, "", SummaryColumns(), parent), editor_(editor) {
  SetMarkField("DEF_CHK");
  SetEditRule([](const xbase::Table&, const std::string& field) {
    return field == "NAME" || field == "SANKUM" || field == "REMARK";
  });
}

bool SummaryGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  // The flags check applies the edit rule, so other columns are refused even when setData is
  // called directly.
  if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
  const std::string& field = columns()[static_cast<size_t>(index.column())].field;
  std::string typed = ToCore(value.toString());
  // The text is converted to the core encoding first. SANKUM goes to SetAmountText, which takes
  // the typed amount text; the other fields go to SetText by row and field name.
  bool written = field == "SANKUM" ? editor_.SetAmountText(index.row(), typed)
                                   : editor_.SetText(index.row(), field, typed);
  if (written) emit Edited();
  return written;
}

}  // namespace tavrel::views::ui
