/*
 * Builds the category selection dialog: a grid over the project's EKOG10 categories in CODE order,
 * a hint line, and commands that either pick one row or mark blocks, as the mode says. The
 * constructor only lays out widgets and commands; the data is attached by Open, which showEvent
 * queues to run once the dialog is on screen, so the handlers check selection_ before they use it.
 * Mouse gestures, keys and menu commands all act on a CategorySelection that holds the row codes
 * and the marks. The outcome of a choice passes through Finish, which redraws the marks and then
 * closes, stays, or shows a message.
 */
#include "views/ui/CategorySelectionDialog.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "data/FileRoutines.h"
#include "views/ListColumns.h"
#include "views/MarkColumn.h"
#include "views/ui/CoreText.h"
#include "views/ui/EstimateGridModel.h"
#include "views/ui/ListGrid.h"
#include "views/ui/MarkGestures.h"

namespace tavrel::views::ui {

namespace {

constexpr const char* kGridName = "wwDBGridEkog10";

}  // namespace

CategorySelectionDialog::CategorySelectionDialog(data::DataModuleTav10& module, std::string_view mode,
                                                 std::set<std::string>* chosen, QWidget* parent)
    : QDialog(parent), module_(module), mode_(SelectionModeOf(mode)), chosen_(chosen ? chosen : &own_list_) {
  setObjectName(QStringLiteral("TEka10_SelectForm1"));
  setWindowTitle(Utf8("공종코드선택"));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // CreateGrid has to come first: CreateActions hooks the context menu onto grid_.
  CreateGrid();
  layout->addWidget(grid_, 1);
  CreateActions();
  // The grid's hint stays in view: the dialog has no toolbar, and the
  // right-button menu and double clicks are how it is used.
  hint_ = new QLabel(this);
  hint_->setObjectName(QStringLiteral("LabelHint"));
  hint_->setText(Utf8(mode_ == SelectionMode::kMulti ? "마우스 우측버튼(블럭지정)" : "마우스 더블클릭(선택)"));
  hint_->setContentsMargins(4, 2, 4, 2);
  layout->addWidget(hint_);
  grid_->setToolTip(hint_->text());
  grid_->setStatusTip(hint_->text());
  // The width fits the category columns plus a 40-pixel margin; the height starts at 520.
  resize(ListGridWidth(CategorySelectionColumns()) + 40, 520);
}

CategorySelectionDialog::~CategorySelectionDialog() {
  // The model lets go of the data module's handle, which stays open.
  grid_->setModel(nullptr);
  // Deleting the model here detaches its callbacks from the EKOG10 cursor and closes its reader
  // before the dialog's child widgets are destroyed.
  delete model_;
}

// Returns null for a name that is not in actions_; ShowMarks and the key filter use
// BlockToggleMenuItem without checking, so it must be registered.
QAction* CategorySelectionDialog::Action(const char* name) const {
  auto found = actions_.find(name);
  return found == actions_.end() ? nullptr : found->second;
}

void CategorySelectionDialog::CreateGrid() {
  grid_ = new QTableView(this);
  SetUpListGrid(grid_, kGridName);
  // The filter takes Space and Enter from the grid before the grid handles them.
  grid_->installEventFilter(this);
  auto* gestures = new MarkGestures(grid_);
  // The gestures pass the grid row as an index into the selection's codes; before Open has built
  // selection_ they are ignored.
  connect(gestures, &MarkGestures::Pressed, this, [this](int row, bool shift, bool ctrl) {
    if (!selection_) return;
    selection_->marks().Press(selection_->rows(), static_cast<size_t>(row), shift, ctrl);
    ShowMarks();
  });
  connect(gestures, &MarkGestures::ShiftKey, this, [this](int row, bool vertical) {
    if (!selection_) return;
    selection_->marks().ShiftKey(selection_->rows(), static_cast<size_t>(row), vertical);
    ShowMarks();
  });
  connect(gestures, &MarkGestures::DoubleClicked, this, &CategorySelectionDialog::DoubleClick);
}

void CategorySelectionDialog::CreateActions() {
  popup_ = new QMenu(this);
  popup_->setObjectName(QStringLiteral("BlockPopUpMenu"));
  // F8 selects the current row; Ctrl+W rejects the dialog.
  QAction* select = AddWindowAction(this, "ActionRowSelect", "선택", QKeySequence("F8"), "현재위치의 항목을 선택");
  QAction* exit = AddWindowAction(this, "ActionExit", "닫기", QKeySequence("Ctrl+W"), nullptr);
  connect(select, &QAction::triggered, this, &CategorySelectionDialog::Select);
  connect(exit, &QAction::triggered, this, &QDialog::reject);
  actions_["ActionRowSelect"] = select;
  actions_["ActionExit"] = exit;
  // The menu's own entries for the two commands.
  QAction* popup_select = popup_->addAction(select->text(), select, &QAction::trigger);
  popup_select->setObjectName(QStringLiteral("PopupSelect"));
  QAction* popup_close = popup_->addAction(exit->text(), exit, &QAction::trigger);
  popup_close->setObjectName(QStringLiteral("PopupClose"));
  popup_->addSeparator();
  // Each block command calls Mark with its step, applied at the current row.
  BlockActions block = AddBlockActions(this, popup_, actions_, [this](MarkStep step) { Mark(step); });
  // The mode decides what is offered: "선택" or the block commands.
  bool multi = mode_ == SelectionMode::kMulti;
  // Multi mode hides and disables selection, so marking is the only way to build its result; the
  // other modes hide the four block commands.
  for (QAction* action : {select, popup_select}) action->setVisible(!multi);
  select->setEnabled(!multi);
  for (QAction* action : {block.range, block.toggle, block.all, block.free}) action->setVisible(multi);
  ShowMenuOnContext(grid_, popup_);
}

int CategorySelectionDialog::Run() { return exec(); }

void CategorySelectionDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Once the dialog is up, so that a closing it asks for is not lost.
  if (!opened_) QTimer::singleShot(0, this, [this] { Open(); });
}

// Runs only once; a later call reports whether the first call built a selection. The main EKOG10
// table must be open; the second handle is opened from its path when it is closed and then ordered
// by CODE, and any failure rejects the dialog.
bool CategorySelectionDialog::Open() {
  if (opened_) return selection_ != nullptr;
  opened_ = true;
  xbase::Table& project_categories = module_.Main("EKOG10");
  xbase::Table& cursor = module_.Second("EKOG10");
  bool usable = project_categories.IsActive() &&
                (cursor.IsActive() || data::OpenTable(cursor, project_categories.path(), "F", module_.interaction())) &&
                cursor.SetOrder("CODE").ok();
  if (!usable) {
    reject();
    return false;
  }
  std::unique_ptr<xbase::Table> reader = module_.NewHandle("EKOG10");
  // The mark rule gets the reader and the caller's list before the model takes the reader over and
  // shows its DEF_CHK field as the marks.
  InstallMarkRule(*reader, *chosen_);
  // No master table: the model lists every category, in CODE order.
  model_ = new EstimateGridModel(cursor, std::move(reader), "CODE", nullptr, "", CategorySelectionColumns(), this);
  model_->SetMarkField("DEF_CHK");
  AttachListModel(grid_, model_, CategorySelectionColumns());
  // Collects the first column's raw code page 949 bytes row by row, so that a row index in the
  // selection is the same row in the grid.
  RowCodes codes;
  for (int row = 0; row < model_->rowCount(); ++row) {
    QByteArray bytes = model_->index(row, 0).data(EstimateGridModel::kCoreTextRole).toByteArray();
    codes.emplace_back(bytes.constData(), static_cast<size_t>(bytes.size()));
  }
  selection_ = std::make_unique<CategorySelection>(mode_, std::move(codes), *chosen_);
  // An empty grid gets no current index; otherwise StartRow picks the row for initial_code_.
  if (model_->rowCount() > 0) {
    size_t start = selection_->StartRow(initial_code_);
    grid_->setCurrentIndex(model_->index(static_cast<int>(start), 0));
  }
  grid_->setFocus();
  return true;
}

std::optional<std::string> CategorySelectionDialog::single_result() const {
  return selection_ ? selection_->single_result() : std::nullopt;
}

int CategorySelectionDialog::CurrentRow() const { return grid_->currentIndex().row(); }

// Does nothing before Open or with no current row; after the step the grid redraws.
void CategorySelectionDialog::Mark(void (*command)(RowMarks&, const RowCodes&, size_t)) {
  if (!selection_ || CurrentRow() < 0) return;
  command(selection_->marks(), selection_->rows(), static_cast<size_t>(CurrentRow()));
  ShowMarks();
}

void CategorySelectionDialog::ShowMarks() {
  // Repaint, not Reload: the rows stay the same and only the marks they show change.
  Action("BlockToggleMenuItem")->setEnabled(selection_->marks().toggle_enabled());
  model_->Repaint();
}

void CategorySelectionDialog::Select() {
  if (!selection_ || CurrentRow() < 0) return;
  Finish(selection_->Select(static_cast<size_t>(CurrentRow())));
}

// The clicked row becomes current, keeping the cursor's column (0 when there is none), before the
// selection judges the click.
void CategorySelectionDialog::DoubleClick(int row) {
  if (!selection_ || row < 0) return;
  grid_->setCurrentIndex(model_->index(row, std::max(grid_->currentIndex().column(), 0)));
  Finish(selection_->DoubleClick(static_cast<size_t>(row)));
}

void CategorySelectionDialog::Finish(CategorySelection::Outcome outcome) {
  // The marks are redrawn first, so a choice shows in the grid whether the dialog closes or stays.
  ShowMarks();
  switch (outcome) {
    case CategorySelection::Outcome::kClose:
      accept();
      return;
    // The dialog stays open after the information message.
    case CategorySelection::Outcome::kNoSubCategories:
      module_.interaction().ShowMessage(data::Cp949Text("소공종은 선택할 수 없습니다."), "", data::Icon::kInformation);
      return;
    case CategorySelection::Outcome::kStay:
      return;
  }
}

// Only plain key presses on the grid (no modifier, or the keypad's) are handled here; other events
// go to QDialog, and other keys go on to the grid (false).
bool CategorySelectionDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched != grid_ || event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  if (key->modifiers() != Qt::NoModifier && key->modifiers() != Qt::KeypadModifier) return false;
  switch (key->key()) {
    case Qt::Key_Space:
      // Space marks where marking is the point of the dialog.
      if (mode_ != SelectionMode::kMulti) return false;
      Action("BlockToggleMenuItem")->trigger();
      return true;
    // Enter selects only in the single modes; in multi mode the grid gets the key.
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (mode_ == SelectionMode::kMulti) return false;
      Select();
      return true;
    default:
      return false;
  }
}

}  // namespace tavrel::views::ui
