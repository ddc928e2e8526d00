/*
 * Builds borderless grids of label and value cells from the sections of ManagementInfo::Layout,
 * filled from MANAGE.INI of the working directory. AddSection records each value cell in cells_,
 * and the check and the write read the grids only through that list. Every close passes through
 * done, where confirmed_, set by the button, decides whether the filled-in check runs.
 */
#include "app/ui/ManagementInfoDialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/ui/QtInteraction.h"
#include "views/ui/CoreText.h"

namespace tavrel::app::ui {

using views::ui::Utf8;

namespace {


// Positions of the sections in ManagementInfo::Layout().
constexpr size_t kCompany = 0;
// These index ManagementInfo::Layout(), so they must follow its order.
constexpr size_t kBid = 1;
constexpr size_t kOrderingBody = 2;
constexpr size_t kDemandingBody = 3;
constexpr size_t kHomePage = 4;

// Grids are made as tall as their rows. Seven rows give 7 × 22 = 154 pixels plus the frame on both
// sides, so no scroll bar is needed.
constexpr int kRowHeight = 22;

}  // namespace

ManagementInfoDialog::ManagementInfoDialog(data::DataModuleTav10& module, QWidget* parent)
    : QDialog(parent), module_(module) {
  setObjectName("TEmng1_00form");
  setWindowTitle(Utf8("관리사항"));
  resize(640, 560);
  // Read before the grids are built, since AddSection fills each value cell from stored_. Without
  // a working directory every value cell starts blank.
  if (!module_.project().work_dir.empty()) stored_ = ReadManagementInfo(module_.project().work_dir);

  auto* layout = new QVBoxLayout(this);
  AddSection(AddGrid(layout, "GridCompany", "<< 입찰업체 >>", 7, 2), kCompany, 0);
  AddSection(AddGrid(layout, "GridBid", "<< 입찰정보 >>", 4, 2), kBid, 0);
  // One 4×4 grid carries two sections side by side: the ordering body in columns 0 and 1, the
  // demanding body in columns 2 and 3.
  QTableWidget* bodies = AddGrid(layout, "GridBodies", "<< 발주처, 수요기관 >>", 4, 4);
  AddSection(bodies, kOrderingBody, 0);
  AddSection(bodies, kDemandingBody, 2);
  AddSection(AddGrid(layout, "GridHomePage", nullptr, 1, 2), kHomePage, 0);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* confirm = new QPushButton(Utf8("확인"));
  confirm->setObjectName("ButtonConfirm");
  connect(confirm, &QPushButton::clicked, this, &ManagementInfoDialog::Confirm);
  buttons->addWidget(confirm);
  layout->addLayout(buttons);
}

QTableWidget* ManagementInfoDialog::AddGrid(QVBoxLayout* layout, const char* name,
                                            const char* title, int rows, int columns) {
  auto* grid = new QTableWidget(rows, columns);
  grid->setObjectName(name);
  grid->horizontalHeader()->hide();
  grid->verticalHeader()->hide();
  grid->verticalHeader()->setDefaultSectionSize(kRowHeight);
  grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  grid->setFixedHeight(rows * kRowHeight + 2 * grid->frameWidth());
  grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  if (!title) {
    layout->addWidget(grid);
    return grid;
  }
  auto* box = new QGroupBox(Utf8(title));
  (new QVBoxLayout(box))->addWidget(grid);
  layout->addWidget(box);
  return grid;
}

void ManagementInfoDialog::AddSection(QTableWidget* grid, size_t section, int label_column) {
  const auto& [section_name, keys] = ManagementInfo::Layout()[section];
  for (int row = 0; row < static_cast<int>(keys.size()); ++row) {
    const std::string& key = keys[row];
    auto* label = new QTableWidgetItem(QString::fromStdString(key));
    label->setFlags(Qt::ItemIsEnabled);  // label cells are not edited
    label->setBackground(grid->palette().button());
    grid->setItem(row, label_column, label);
    grid->setItem(row, label_column + 1,
                  new QTableWidgetItem(FromCore(stored_.Get(section_name, key))));
    // The section's name is kept, so SectionFilled and CheckValues match cells by name, not by
    // position.
    cells_.push_back({grid, row, label_column + 1, section_name, key});
  }
}

std::string ManagementInfoDialog::ValueOf(const ValueCell& cell) const {
  const QTableWidgetItem* item = cell.grid->item(cell.row, cell.column);
  // A cell without an item reads as empty, which SectionFilled counts as not filled.
  return item ? ToCore(item->text()) : std::string();
}

bool ManagementInfoDialog::SectionFilled(size_t section) const {
  const std::string& name = ManagementInfo::Layout()[section].first;
  for (const ValueCell& cell : cells_) {
    if (cell.section == name && ValueOf(cell).empty()) return false;
  }
  return true;
}

void ManagementInfoDialog::Confirm() {
  confirmed_ = true;
  done(Accepted);
}

bool ManagementInfoDialog::CheckValues() {
  for (const ValueCell& cell : cells_) {
    // Set on any differing cell and never cleared, so a confirm that fails the check still leaves
    // changed() true.
    if (ValueOf(cell) != stored_.Get(cell.section, cell.key)) changed_ = true;
  }
  const char* missing = nullptr;
  // Company is checked before bid, so at most one message is shown per attempt.
  if (!SectionFilled(kCompany)) {
    missing = "업체정보를 입력하십시요.\r\r업체정보를 입력해야만 작업이 가능합니다.";
  } else if (!SectionFilled(kBid)) {
    missing = "입찰정보를 입력하십시요.\r\r입찰정보를 입력해야만 작업이 가능합니다.";
  }
  if (!missing) return true;
  module_.interaction().ShowMessage(data::Cp949Text(missing), data::Cp949Text("확인"),
                                    data::Icon::kInformation);
  return false;
}

void ManagementInfoDialog::WriteValues() const {
  // Without a working directory there is no project file to keep them in.
  if (module_.project().work_dir.empty()) return;
  // Starting from stored_ keeps the keys that no cell shows.
  ManagementInfo info = stored_;
  for (const ValueCell& cell : cells_) info.Set(cell.section, cell.key, ValueOf(cell));
  // What the user typed is project data: a failed write is said, not ignored.
  Status written = WriteManagementInfo(module_.project().work_dir, info);
  if (!written.ok()) {
    module_.interaction().ShowMessage(
        data::Cp949Text("관리정보를 저장하지 못했습니다.\r\r") + written.message(), data::Cp949Text("저장"),
        data::Icon::kError);
  }
}

void ManagementInfoDialog::done(int /*result*/) {
  // Escape and the window's close button arrive here unconfirmed. They skip the check, but the
  // cells are still written and the result is Rejected.
  if (confirmed_ && !CheckValues()) {
    confirmed_ = false;
    return;
  }
  WriteValues();
  QDialog::done(confirmed_ ? Accepted : Rejected);
}

}  // namespace tavrel::app::ui
