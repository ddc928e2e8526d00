/*
 * Sets up the overall-summary report window by calling OfferSpreadsheet with the sheet title, then
 * adding the two notices from OverallSummaryNotice below the form row, both in dark red.
 */
#include "reports/ui/OverallSummaryWindow.h"

#include <QLabel>

#include "reports/ui/UiText.h"

namespace tavrel::reports::ui {

OverallSummaryWindow::OverallSummaryWindow(data::DataModuleTav10& module, QWidget* parent)
    : ReportWindow(module, summary_, "ETRW0", parent) {
  setObjectName(QStringLiteral("TEtrw0_00Form"));
  setWindowTitle(Utf8("총괄집계표출력"));
  OfferSpreadsheet("총괄집계표");
  auto* first = new QLabel(FromCore(OverallSummaryNotice(1)), this);
  first->setObjectName(QStringLiteral("LabelDisplayStatus"));
  auto* second = new QLabel(FromCore(OverallSummaryNotice(2)), this);
  second->setObjectName(QStringLiteral("Label1"));
  for (QLabel* label : {first, second}) {
    label->setStyleSheet(QStringLiteral("color: #b00000"));
    body_layout()->addWidget(label);
  }
}

}  // namespace tavrel::reports::ui
