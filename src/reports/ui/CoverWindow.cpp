/*
 * Builds the cover-sheet window as a grid of six labelled line edits, one per cover entry, inside
 * the body that ReportWindow provides. When the window opens, the bid total is read into the cover
 * report and shown as the placeholder of the amount edit, so the user sees what an empty amount
 * prints. Before printing, the edit texts are copied into the report's entries and checked. A
 * failed check is shown to the user and puts the cursor in the amount edit.
 */
#include "reports/ui/CoverWindow.h"

#include <QGridLayout>
#include <QLabel>

#include "reports/NumberPattern.h"
#include "reports/ui/UiText.h"

namespace tavrel::reports::ui {

CoverWindow::CoverWindow(data::DataModuleTav10& module, QWidget* parent)
    : ReportWindow(module, cover_, "ETRGA", parent), module_(module) {
  setObjectName(QStringLiteral("TEtrga_00Form"));
  setWindowTitle(Utf8("표지출력"));
  auto* grid = new QGridLayout;
  // The grid must be the first item of the body layout, because Edit looks it up as itemAt(0).
  body_layout()->addLayout(grid);
  title_ = Edit("EditTitle", "타이틀", 0, FromCore(DefaultCoverTitle()));
  mng_no_ = Edit("EditMngNo", "관리번호", 1);
  gongsa_name_ = Edit("EditGongsaName", "공사명", 2);
  sum_ = Edit("EditSum", "입찰금액", 3);
  company_ = Edit("EditCompany", "회사명", 4);
  owner_ = Edit("EditOwner", "대표자", 5);
  // Rows 0 to 5 are exactly the six Edit calls above; each label gets its edit as buddy, which
  // ties the label to that edit for keyboard focus.
  for (int row = 0; row < 6; ++row) {
    auto* label = static_cast<QLabel*>(grid->itemAtPosition(row, 0)->widget());
    auto* edit = static_cast<QLineEdit*>(grid->itemAtPosition(row, 1)->widget());
    label->setBuddy(edit);
  }
  resize(460, 340);
}

// Puts a label in column 0 and the named edit in column 1 of the given row; the object name lets
// the edit be found by name.
QLineEdit* CoverWindow::Edit(const char* name, const char* label, int row, QString text) {
  auto* grid = static_cast<QGridLayout*>(body_layout()->itemAt(0)->layout());
  auto* edit = new QLineEdit(text, this);
  edit->setObjectName(QString::fromLatin1(name));
  grid->addWidget(new QLabel(Utf8(label), this), row, 0);
  grid->addWidget(edit, row, 1);
  return edit;
}

bool CoverWindow::Opened() {
  // The amount held starts as the bid total.
  Status total = cover_.TakeBidTotal(module_);
  // The placeholder shows the held amount with thousands separators, for example 1234567 shows as
  // "1,234,567".
  if (total.ok()) {
    // What an empty 입찰금액 prints.
    sum_->setPlaceholderText(Utf8("비워 두면 총공사비 ") + FromCore(FormatNumber(cover_.amount(), "#,##0")) + Utf8("원"));
  } else {
    // A failed read is only reported: Opened still returns true, so the window stays open with no
    // placeholder.
    module_.interaction().ShowMessage(data::Cp949Text("입찰금액을 읽지 못했습니다.\r\r") + total.message(),
                                      data::Cp949Text("확인"), data::Icon::kError);
  }
  return true;
}

void CoverWindow::TakeEntries() {
  cover_.entries.title = ToCore(title_->text());
  cover_.entries.mng_no = ToCore(mng_no_->text());
  cover_.entries.gongsa_name = ToCore(gongsa_name_->text());
  cover_.entries.sum = ToCore(sum_->text());
  cover_.entries.company = ToCore(company_->text());
  cover_.entries.owner = ToCore(owner_->text());
}

bool CoverWindow::CheckEntries() {
  // The edits are copied first so the report checks what is on screen now; whichever entry fails,
  // the focus goes to the amount edit with its text selected.
  TakeEntries();
  Status status = cover_.CheckEntries();
  if (status.ok()) return true;
  module_.interaction().ShowMessage(status.message(), data::Cp949Text("확인"), data::Icon::kWarning);
  sum_->setFocus();
  sum_->selectAll();
  return false;
}

}  // namespace tavrel::reports::ui
