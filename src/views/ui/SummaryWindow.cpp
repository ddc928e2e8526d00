/*
 * Runs the modal overall-summary dialog. The constructor builds the grid, the actions and the
 * block popup, but the tables open only after the first show, in Open, which also creates the
 * SummaryEditor and the SummaryGridModel. Each command first ends a pending cell edit and then
 * runs on the editor at the current row. Changed then marks the project modified and ShowMarks
 * refreshes the block actions. Handlers that need the editor return early while editor_ is null,
 * and the destructor takes things down as model, editor, then tables.
 */
#include "views/ui/SummaryWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QInputMethod>
#include <QKeyEvent>
#include <QMenu>
#include <QTableView>
#include <QTimer>

#include "views/CategoryWorkTable.h"
#include "views/ListColumns.h"
#include "views/ui/CoreText.h"
#include "views/ui/GridCursor.h"
#include "views/ui/ListGrid.h"
#include "views/ui/MarkGestures.h"
#include "views/ui/SummaryCellPainter.h"
#include "views/ui/SummaryGridModel.h"

namespace tavrel::views::ui {

namespace {

constexpr const char* kGridName = "wwDBGridEcodw0";

}  // namespace

SummaryWindow::SummaryWindow(data::DataModuleTav10& module, ListReports reports, QWidget* parent)
    : QDialog(parent), module_(module), reports_(std::move(reports)), tables_(module) {
  setObjectName(QStringLiteral("TEmtW0_00Form"));
  setWindowTitle(Utf8("산출내역 집계표"));
  setModal(true);
  CreateGrid();
  CreateActions();
  // CreateActions must run before this, since Action returns nullptr for a name not yet in
  // actions_.
  LayOutListWindow(this, grid_,
                   {Action("ActionRowInsert"), Action("ActionRowDelete"), Action("ActionPrint"),
                    Action("ActionGetGongjongKum"), Action("ActionExit")},
                   SummaryColumns(), 620);
}

SummaryWindow::~SummaryWindow() {
  // Ending the edit first lets a typed value reach the summary while the model and editor still
  // exist. The later order keeps each part alive until nothing uses the tables' handles.
  painter_->FinishEditing();
  // The model lets go of the summary before the tables close.
  grid_->setModel(nullptr);
  delete model_;
  editor_.reset();
  tables_.Close();
}

QAction* SummaryWindow::Action(const char* name) const {
  auto found = actions_.find(name);
  return found == actions_.end() ? nullptr : found->second;
}

void SummaryWindow::CreateGrid() {
  grid_ = new QTableView(this);
  painter_ = new SummaryCellPainter(grid_);
  SetUpListGrid(grid_, kGridName, painter_);
  grid_->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
  grid_->horizontalHeader()->setSectionsMovable(false);
  grid_->installEventFilter(this);
  // Backtab ends an edit by stepping to the prior cell, and any other ending key moves on to the
  // next cell. The row and column are turned back into an index on the current model, of which
  // there is none before Open.
  connect(painter_, &GridEditDelegate::EditEndedByKey, this, [this](int row, int column, int key) {
    if (!model_) return;
    QModelIndex from = model_->index(row, column);
    if (key == Qt::Key_Backtab) MoveGridCursor(*grid_, from, GridMove::kPriorCell);
    else MoveAfterEnter(from);
  });
  // Each gesture changes the editor's marks inside Mark, which hands the callback the marks and
  // the rows' codes. ShowMarks then updates the block actions and repaints.
  auto* gestures = new MarkGestures(grid_);
  gestures->SetDragRows(true);
  connect(gestures, &MarkGestures::Pressed, this, [this](int row, bool shift, bool ctrl) {
    if (!editor_) return;
    editor_->Mark([&](RowMarks& marks, const RowCodes& keys) { marks.Press(keys, static_cast<size_t>(row), shift, ctrl); });
    ShowMarks();
  });
  connect(gestures, &MarkGestures::ShiftKey, this, [this](int row, bool vertical) {
    if (!editor_) return;
    editor_->Mark([&](RowMarks& marks, const RowCodes& keys) { marks.ShiftKey(keys, static_cast<size_t>(row), vertical); });
    ShowMarks();
  });
  connect(gestures, &MarkGestures::DoubleClicked, this, [this](int row) {
    if (!editor_) return;
    editor_->Mark([&](RowMarks& marks, const RowCodes& keys) { marks.Toggle(keys, static_cast<size_t>(row)); });
    ShowMarks();
  });
  // The pending edit is finished before the move so the typed value lands on its own row. DragRow
  // reports whether the summary changed.
  connect(gestures, &MarkGestures::Dropped, this, [this](int from, int onto) {
    if (!editor_) return;
    painter_->FinishEditing();
    Changed(editor_->DragRow(from, onto));
  });
}

void SummaryWindow::CreateActions() {
  // Every action is kept in actions_ by name for Action and ShowMarks to find. An empty key string
  // gives an empty key sequence, so that action has no shortcut.
  auto add = [this](const char* name, const char* caption, const char* key, const char* hint) {
    QAction* action = AddWindowAction(this, name, caption, QKeySequence(QString::fromLatin1(key)), hint);
    actions_[name] = action;
    return action;
  };
  connect(add("ActionRowInsert", "추가", "F9", "현재 위치에 빈 행을 추가한다."), &QAction::triggered, this,
          [this] { RunCommand(&SummaryEditor::InsertRow); });
  connect(add("ActionRowDelete", "삭제", "F4", "현재 행을 삭제한다."), &QAction::triggered, this,
          [this] { RunCommand(&SummaryEditor::DeleteRow); });
  connect(add("ActionPrint", "출력", "Ctrl+W", "총괄 집계표를 출력한다."), &QAction::triggered, this,
          &SummaryWindow::Print);
  connect(add("ActionGetGongjongKum", "공종금액 가져오기", "", "공종별 금액을 공종명별로 모아 가져온다."),
          &QAction::triggered, this, &SummaryWindow::TakeOverCategoryAmounts);
  connect(add("ActionExit", "닫기", "", "닫기"), &QAction::triggered, this, &QDialog::reject);
  CreateBlockActions();
}

void SummaryWindow::CreateBlockActions() {
  popup_ = new QMenu(this);
  popup_->setObjectName(QStringLiteral("BlockPopUpMenu"));
  // ShowMarks looks up BlockToggleMenuItem among the actions added here.
  AddBlockActions(this, popup_, actions_, [this](MarkStep step) { Mark(step); });
  QAction* remove = AddWindowAction(this, "BlockDeleteMenuItem", "블럭삭제", QKeySequence("Ctrl+D"), nullptr);
  QAction* move = AddWindowAction(this, "BlockMoveMenuItem", "블럭이동", QKeySequence("Ctrl+M"), nullptr);
  actions_["BlockDeleteMenuItem"] = remove;
  actions_["BlockMoveMenuItem"] = move;
  popup_->addSeparator();
  popup_->addAction(remove);
  popup_->addAction(move);
  connect(remove, &QAction::triggered, this, [this] { RunCommand(&SummaryEditor::DeleteBlock); });
  connect(move, &QAction::triggered, this, [this] { RunCommand(&SummaryEditor::MoveBlock); });
  // Both stay disabled until ShowMarks finds the block commands enabled.
  remove->setEnabled(false);
  move->setEnabled(false);
  ShowMenuOnContext(grid_, popup_);
}

int SummaryWindow::Run() { return exec(); }

void SummaryWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Once the window is up, so that a message of the opening shows over it
  // and the closing it may ask for is not lost.
  if (!opened_) QTimer::singleShot(0, this, [this] { Open(); });
}

void SummaryWindow::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // Back from a question or a report: the window stays as the user left
  // it; only a half-made range is forgotten.
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && editor_) {
    editor_->marks().ClearAnchor();
    ShowMarks();
    ShowInputLanguage();
    emit StatusPanelText(2, QString());
  }
}

void SummaryWindow::closeEvent(QCloseEvent* event) {
  // What the user was typing is kept.
  painter_->FinishEditing();
  QDialog::closeEvent(event);
}

bool SummaryWindow::Open() {
  // A repeated call only reports whether the first opening succeeded. A failure closes the dialog
  // through reject, which also ends a running exec.
  if (opened_) return editor_ != nullptr;
  opened_ = true;
  if (!tables_.Open()) {
    reject();
    return false;
  }
  // If Reload fails, the editor is released before the tables close, since it holds their handles.
  editor_ = std::make_unique<SummaryEditor>(tables_.summary(), tables_.block(), module_.interaction());
  if (!editor_->Reload()) {
    editor_.reset();
    tables_.Close();
    reject();
    return false;
  }
  // The model reads rows through its own handle from the module, while the editor's summary handle
  // stays where the editor put it.
  model_ = new SummaryGridModel(tables_.summary(), module_.NewHandle("ECODW0"), *editor_, this);
  connect(model_, &SummaryGridModel::Edited, this, [this] { Changed(true); });
  AttachListModel(grid_, model_, SummaryColumns());
  if (model_->rowCount() > 0) grid_->setCurrentIndex(model_->index(0, 1));
  ShowMarks();
  ShowInputLanguage();
  emit StatusPanelText(2, QString());
  grid_->setFocus();
  return true;
}

int SummaryWindow::CurrentRow() const {
  int row = grid_->currentIndex().row();
  // With no current index, such as on an empty grid, the editor's current row is used; before Open
  // the result is -1.
  return row >= 0 ? row : (editor_ ? editor_->CurrentRow() : -1);
}

// Takes a member pointer so insert, delete and the block commands share the same edit ending,
// modified flag and refocus.
void SummaryWindow::RunCommand(bool (SummaryEditor::*command)(int)) {
  if (!editor_) return;
  painter_->FinishEditing();
  Changed(((*editor_).*command)(CurrentRow()));
  grid_->setFocus();
}

void SummaryWindow::Changed(bool changed) {
  // The flag is only ever set here, never cleared. ShowMarks runs either way because the marks may
  // have moved.
  if (changed) module_.project().modified = true;
  ShowMarks();
}

void SummaryWindow::Mark(void (*command)(RowMarks&, const RowCodes&, size_t)) {
  int row = CurrentRow();
  // Without an editor or a current row the step is skipped.
  if (!editor_ || row < 0) return;
  editor_->Mark([&](RowMarks& marks, const RowCodes& keys) { command(marks, keys, static_cast<size_t>(row)); });
  ShowMarks();
}

void SummaryWindow::ShowMarks() {
  bool ready = editor_ != nullptr;
  // Before Open the toggle stays enabled and block delete and move stay disabled.
  Action("BlockToggleMenuItem")->setEnabled(!ready || editor_->marks().toggle_enabled());
  Action("BlockDeleteMenuItem")->setEnabled(ready && editor_->BlockCommandsEnabled());
  Action("BlockMoveMenuItem")->setEnabled(ready && editor_->BlockCommandsEnabled());
  if (model_) model_->Repaint();
}

void SummaryWindow::TakeOverCategoryAmounts() {
  if (!editor_) return;
  painter_->FinishEditing();
  // A failure has been shown; the summary is as it was.
  std::optional<std::vector<CategoryGroup>> groups = GatherCategoryGroups(module_);
  // Nothing is inserted when gathering returned no groups.
  if (groups) Changed(editor_->InsertGroups(CurrentRow(), *groups));
  grid_->setFocus();
}

void SummaryWindow::Print() {
  // An empty summary prints nothing.
  if (!editor_ || editor_->rows().empty()) return;
  painter_->FinishEditing();
  xbase::Table& summary = tables_.summary();
  std::string bookmark = summary.GetBookmark();
  // The report walks the summary on this same handle; the grid waits.
  summary.DisableControls();
  if (reports_.summary) {
    reports_.summary(*this);
  } else {
    ShowReportNotAvailable(module_.interaction());
  }
  // Positioning only: the report changed nothing.
  if (!bookmark.empty()) (void)summary.GotoBookmark(bookmark);
  summary.EnableControls();
  grid_->setFocus();
}

void SummaryWindow::MoveAfterEnter(const QModelIndex& from) { MoveGridCursor(*grid_, from, GridMove::kNextCell); }

void SummaryWindow::ShowInputLanguage() {
  bool korean = QGuiApplication::inputMethod()->locale().language() == QLocale::Korean;
  emit StatusPanelText(1, Utf8(korean ? "한글" : "영문"));
}

bool SummaryWindow::eventFilter(QObject* watched, QEvent* event) {
  // Only key presses on the grid are handled here; everything else goes to the dialog's default
  // filter.
  if (watched != grid_ || event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  ShowInputLanguage();
  auto* key = static_cast<QKeyEvent*>(event);
  // Rows are added and deleted only by the commands.
  if (key->key() == Qt::Key_Insert) return true;
  if (key->key() == Qt::Key_Delete && (key->modifiers() & Qt::ControlModifier)) return true;
  // A key with any modifier other than the keypad one, or any key before Open, is left to the
  // grid.
  if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || !editor_) return false;
  switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      MoveAfterEnter(grid_->currentIndex());
      return true;
    case Qt::Key_Down: {
      // Down on the last row appends a row and moves into it. It keeps the column but uses at
      // least column 1; for example, from column 0 of row 4 in five rows it goes to column 1 of
      // the new sixth row. On an empty summary, or on any other row, the grid moves as usual.
      int last = static_cast<int>(editor_->rows().size()) - 1;
      if (CurrentRow() != last || last < 0) return false;
      int column = std::max(grid_->currentIndex().column(), 1);
      Changed(editor_->AppendRow());
      grid_->setCurrentIndex(model_->index(model_->rowCount() - 1, column));
      return true;
    }
    default:
      return false;
  }
}

}  // namespace tavrel::views::ui
