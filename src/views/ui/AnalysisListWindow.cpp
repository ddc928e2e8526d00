/*
 * Shows the project's analysis list in a modal, read-only grid where the user marks rows and
 * prints reports. The list is opened by Activate, which runs once after the window is shown and
 * again on each activation change once the model exists. The first successful activation builds
 * the grid model on the list's handle. Mouse gestures, the popup's block actions and the Space key
 * change the marks held by the list, and ShowMarks then repaints the grid and updates the toggle
 * action. The destructor detaches and deletes the model while the list is still alive.
 */
#include "views/ui/AnalysisListWindow.h"

#include <QAction>
#include <QGuiApplication>
#include <QHeaderView>
#include <QInputMethod>
#include <QKeyEvent>
#include <QMenu>
#include <QTableView>
#include <QTimer>

#include "data/WindowLayout.h"
#include "views/ListColumns.h"
#include "views/ui/CoreText.h"
#include "views/ui/EstimateGridModel.h"
#include "views/ui/ListGrid.h"
#include "views/ui/MarkGestures.h"

namespace tavrel::views::ui {

namespace {

constexpr const char* kGridName = "wwDBGridEcod30";

QString InputLanguage() {
  // The locale is read on every call, so the status panel follows a language switch made while the
  // grid has focus.
  bool korean = QGuiApplication::inputMethod()->locale().language() == QLocale::Korean;
  return Utf8(korean ? "한글" : "영문");
}

}  // namespace

AnalysisListWindow::AnalysisListWindow(data::DataModuleTav10& module, ListReports reports, QWidget* parent)
    : QDialog(parent), module_(module), reports_(std::move(reports)), list_(module) {
  setObjectName(QStringLiteral("TEmt10_00Form"));
  setWindowTitle(Utf8("내역적용 일위대가 "));
  setModal(true);
  CreateGrid();
  CreateActions();
  // This must come after CreateActions, because Action returns null for a name that has not been
  // added yet.
  LayOutListWindow(this, grid_, {Action("ActionPrintEcod30"), Action("ActionPrintEcod40"), Action("ActionExit")},
                   AnalysisListColumns(), 600);
}

AnalysisListWindow::~AnalysisListWindow() {
  // The model lets go of the list's handle before the list closes it.
  grid_->setModel(nullptr);
  delete model_;
}

QAction* AnalysisListWindow::Action(const char* name) const {
  auto found = actions_.find(name);
  return found == actions_.end() ? nullptr : found->second;
}

void AnalysisListWindow::CreateGrid() {
  grid_ = new QTableView(this);
  SetUpListGrid(grid_, kGridName);
  grid_->horizontalHeader()->setSectionsMovable(false);
  // The filter lets eventFilter see the grid's key presses before the grid acts on them.
  grid_->installEventFilter(this);
  auto* gestures = new MarkGestures(grid_);
  connect(gestures, &MarkGestures::Pressed, this, [this](int row, bool shift, bool ctrl) {
    // Each gesture's grid row is used directly as an index into list_.rows(). The marks live in
    // the list, not the model, so ShowMarks must repaint afterwards.
    list_.marks().Press(list_.rows(), static_cast<size_t>(row), shift, ctrl);
    ShowMarks();
  });
  connect(gestures, &MarkGestures::ShiftKey, this, [this](int row, bool vertical) {
    list_.marks().ShiftKey(list_.rows(), static_cast<size_t>(row), vertical);
    ShowMarks();
  });
  connect(gestures, &MarkGestures::DoubleClicked, this, [this](int row) {
    list_.marks().Toggle(list_.rows(), static_cast<size_t>(row));
    ShowMarks();
  });
}

void AnalysisListWindow::CreateActions() {
  auto add = [this](const char* name, const char* caption, const char* hint) {
    QAction* action = AddWindowAction(this, name, caption, QKeySequence(), hint);
    actions_[name] = action;
    return action;
  };
  connect(add("ActionPrintEcod30", "목록출력", "일위대가 목록을 출력한다."), &QAction::triggered, this,
          [this] { Print(reports_.analysis_list); });
  connect(add("ActionPrintEcod40", "내역출력", "일위대가 내역을 출력한다."), &QAction::triggered, this,
          [this] { Print(reports_.analysis_detail); });
  connect(add("ActionExit", "닫기", "닫기"), &QAction::triggered, this, &QDialog::reject);
  popup_ = new QMenu(this);
  popup_->setObjectName(QStringLiteral("BlockPopUpMenu"));
  // Action("BlockToggleMenuItem") is dereferenced later without a check, so it must be among the
  // actions added to actions_ here.
  AddBlockActions(this, popup_, actions_, [this](MarkStep step) { Mark(step); });
  ShowMenuOnContext(grid_, popup_);
}

int AnalysisListWindow::Run() { return exec(); }

void AnalysisListWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Once the window is up, so that a message of the activation shows over
  // it and the closing it may ask for is not lost.
  QTimer::singleShot(0, this, [this] { Activate(); });
}

void AnalysisListWindow::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // This runs only once the model exists; before that, the deferred call from showEvent does the
  // first opening.
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && model_) Activate();
}

bool AnalysisListWindow::Activate() {
  // After a failed activation has asked to close, later activation changes return at once, so
  // reject is not repeated.
  if (closing_) return false;
  // This is read before list_.Activate opens the list, to tell whether the model still has to be
  // built.
  bool first = !list_.IsOpen();
  switch (list_.Activate()) {
    case AnalysisList::Opened::kOk:
      break;
    case AnalysisList::Opened::kNoProject:
    case AnalysisList::Opened::kFailed:
      // Only this window goes: the estimate window behind it holds the
      // user's unsaved work.
      closing_ = true;
      reject();
      return false;
  }
  if (first) CreateModel();
  Action("BlockToggleMenuItem")->setEnabled(list_.marks().toggle_enabled());
  emit StatusPanelText(1, InputLanguage());
  ShowRecordCount();
  return true;
}

void AnalysisListWindow::CreateModel() {
  // A model left from an earlier opening is reloaded rather than replaced, so it stays attached to
  // the grid.
  if (model_) {
    model_->Reload();
    return;
  }
  model_ = new EstimateGridModel(list_.handle(), list_.NewReader(), "CODE", nullptr, "", AnalysisListColumns(), this);
  model_->SetMarkField("DEF_CHK");
  AttachListModel(grid_, model_, AnalysisListColumns());
  connect(model_, &EstimateGridModel::CurrentRowChanged, this, &AnalysisListWindow::ShowRecordCount);
  // Starting on the first row gives Mark a current row; an empty list leaves none, and Mark then
  // does nothing.
  if (model_->rowCount() > 0) grid_->setCurrentIndex(model_->index(0, 0));
  grid_->setFocus();
}

int AnalysisListWindow::CurrentRow() const { return grid_->currentIndex().row(); }

void AnalysisListWindow::Mark(void (*command)(RowMarks&, const RowCodes&, size_t)) {
  // CurrentRow is -1 when there is no current index, and this guard keeps that value from being
  // cast to a huge size_t.
  if (!list_.IsOpen() || CurrentRow() < 0) return;
  command(list_.marks(), list_.rows(), static_cast<size_t>(CurrentRow()));
  ShowMarks();
}

void AnalysisListWindow::ShowMarks() {
  Action("BlockToggleMenuItem")->setEnabled(list_.marks().toggle_enabled());
  if (model_) model_->Repaint();
}

void AnalysisListWindow::Print(const ListReports::AnalysisReport& report) {
  if (!list_.CanPrint()) return;
  // An empty report in ListReports shows a not-available message instead of printing.
  if (report) {
    report(*this, list_.marked());
  } else {
    ShowReportNotAvailable(module_.interaction());
  }
  grid_->setFocus();
}

void AnalysisListWindow::ShowRecordCount() {
  // Before the model is built, the count shown is 0.
  int rows = model_ ? model_->rowCount() : 0;
  emit StatusPanelText(0, FromCore(data::RecordCountText(static_cast<uint32_t>(rows))));
}

bool AnalysisListWindow::eventFilter(QObject* watched, QEvent* event) {
  // Other objects and other event types go on to QDialog.
  if (watched != grid_ || event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
  emit StatusPanelText(1, InputLanguage());
  auto* key = static_cast<QKeyEvent*>(event);
  // Nothing is added or deleted here.
  if (key->key() == Qt::Key_Insert) return true;
  // Ctrl+Delete is swallowed as well, while a plain Delete passes through to the grid.
  if (key->key() == Qt::Key_Delete && (key->modifiers() & Qt::ControlModifier)) return true;
  // Space, with no modifier other than the keypad flag, toggles the current row's mark through the
  // popup's toggle action. The key is consumed so the grid does not handle it too.
  if (key->key() == Qt::Key_Space && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    Action("BlockToggleMenuItem")->trigger();
    return true;
  }
  return false;
}

}  // namespace tavrel::views::ui
