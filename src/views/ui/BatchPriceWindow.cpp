#include "views/ui/BatchPriceWindow.h"

#include <QAction>
#include <QGuiApplication>
#include <QHeaderView>
#include <QInputMethod>
#include <QKeyEvent>
#include <QStatusTipEvent>
#include <QTableView>
#include <QTimer>
#include <QWindow>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "app/Settings.h"
#include "data/IniFile.h"
#include "data/WindowLayout.h"
#include "views/ui/ProgressPanel.h"
#include "views/ui/CoreText.h"
#include "views/ui/GridCursor.h"
#include "views/ui/MaterialListDelegate.h"
#include "views/ui/MaterialListModel.h"
#include "xbase/Cp949.h"

namespace tavrel::views::ui {

namespace {

constexpr const char* kWindowName = "Tav11_00Form";
// How often, and how long apart, a shown window is looked at before it is
// activated whether it is on the screen or not.
constexpr int kShowWaits = 50;
constexpr int kShowWaitMilliseconds = 10;
constexpr const char* kGridName = "wwDBGridElst20";

// Directs the module's progress to a window's own panel for as long as it
// lives, and gives it back to whichever window had it before.
class ProgressRedirect {
 public:
  ProgressRedirect(data::DataModuleTav10& module, data::ProgressTarget& target)
      : module_(module), previous_(&module.progress()) {
    module_.SetProgress(&target);
  }
  ~ProgressRedirect() { module_.SetProgress(previous_); }
  ProgressRedirect(const ProgressRedirect&) = delete;
  ProgressRedirect& operator=(const ProgressRedirect&) = delete;

 private:
  data::DataModuleTav10& module_;
  data::ProgressTarget* previous_;
};

int ColumnOfField(std::string_view field) {
  for (int column = 0; column < MaterialListModel::kColumnCount; ++column) {
    if (field == MaterialListModel::FieldOf(column)) return column;
  }
  return -1;
}

}  // namespace

BatchPriceWindow::BatchPriceWindow(data::DataModuleTav10& module,
                                   calc::Recalculation& recalculation, QWidget* parent)
    : QDialog(parent), module_(module), recalculation_(recalculation) {
  setObjectName(QStringLiteral("TTav11_00Form"));
  setWindowTitle(Utf8(" 내역단가 일괄입력"));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  CreateActions();
  auto* toolbar = new QToolBar(this);
  toolbar->setObjectName(QStringLiteral("ToolBar1"));
  toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  for (const char* name : {"ActionNaeyukUpdate", "ActionJajeCreate", "ActionExit"}) {
    toolbar->addAction(Action(name));
  }
  layout->addWidget(toolbar);
  CreateGrid();
  layout->addWidget(grid_);
  progress_ = new ProgressPanel(this);
  resize(1100, 640);
  LoadGridLayout();
}

BatchPriceWindow::~BatchPriceWindow() {
  SaveGridLayout();
  // The model lets go of the list's data events before the handle outlives it.
  grid_->setModel(nullptr);
  delete model_;
  model_ = nullptr;
}

QAction* BatchPriceWindow::AddAction(const char* name, const char* caption, const char* hint) {
  auto* action = new QAction(Utf8(caption), this);
  action->setObjectName(QString::fromLatin1(name));
  action->setToolTip(Utf8(hint));
  action->setStatusTip(Utf8(hint));
  actions_[name] = action;
  return action;
}

QAction* BatchPriceWindow::Action(const char* name) const {
  auto found = actions_.find(name);
  return found == actions_.end() ? nullptr : found->second;
}

void BatchPriceWindow::CreateActions() {
  connect(AddAction("ActionNaeyukUpdate", "내역 재계산", "단가를 적용하여 내역을 재계산한다."),
          &QAction::triggered, this, &BatchPriceWindow::NaeyukUpdate);
  connect(AddAction("ActionJajeCreate", "항목리스트 재생성", "내역서에 쓰인 항목을 생성한다."),
          &QAction::triggered, this, &BatchPriceWindow::JajeCreate);
  connect(AddAction("ActionExit", "닫기", "닫기"), &QAction::triggered, this, &QDialog::reject);
}

void BatchPriceWindow::CreateGrid() {
  grid_ = new QTableView(this);
  grid_->setObjectName(QString::fromLatin1(kGridName));
  model_ = new MaterialListModel(module_.Main("ELST20"));
  grid_->setModel(model_);
  delegate_ = new MaterialListDelegate(grid_);
  grid_->setItemDelegate(delegate_);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setSelectionBehavior(QAbstractItemView::SelectItems);
  grid_->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                         QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
  grid_->verticalHeader()->hide();
  QFontMetrics metrics = grid_->fontMetrics();
  // Rows a fifth higher than the text; two title lines.
  grid_->verticalHeader()->setMinimumSectionSize(1);
  grid_->verticalHeader()->setDefaultSectionSize(metrics.height() * 6 / 5 + 2);
  grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  grid_->horizontalHeader()->setFixedHeight(metrics.lineSpacing() * 2 + 6);
  grid_->horizontalHeader()->setSectionsMovable(true);
  for (int column = 0; column < MaterialListModel::kColumnCount; ++column) {
    grid_->setColumnWidth(column, MaterialListModel::WidthOf(column) * CharacterWidth());
  }
  grid_->installEventFilter(this);
  connect(delegate_, &MaterialListDelegate::EditEndedByKey, this,
          [this](int row, int column, int key) { MoveAfterKey(model_->index(row, column), key); });
  connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            // The handle follows the grid's row, as a data-bound grid's cursor does.
            uint32_t record = model_->RecordOfRow(current.row());
            xbase::Table& list = module_.Main("ELST20");
            // A row that cannot be reached leaves the handle where it was;
            // edits go through the handle, so they land on the row it shows.
            if (record != 0 && list.RecNo() != record) (void)list.SetRecNo(record);
            grid_->viewport()->update();
            ShowRecordCount();
          });
}

int BatchPriceWindow::CharacterWidth() const {
  return std::max(grid_->fontMetrics().averageCharWidth(), 1);
}

int BatchPriceWindow::Run() { return exec(); }

void BatchPriceWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Once the window is up, so that a question of the collection is asked
  // over it and its progress is seen.
  if (!activated_) ActivateWhenShown(kShowWaits);
}

// The system puts a shown window on the screen a little later; until then
// nothing drawn on it appears, and the collection would look frozen. A
// system that never says so still gets the window activated, after half a
// second.
void BatchPriceWindow::ActivateWhenShown(int tries_left) {
  QTimer::singleShot(tries_left == kShowWaits ? 0 : kShowWaitMilliseconds, this, [this, tries_left] {
    if (activated_) return;
    QWindow* window = windowHandle();
    if (window && !window->isExposed() && tries_left > 0) return ActivateWhenShown(tries_left - 1);
    Activate();
  });
}

bool BatchPriceWindow::event(QEvent* event) {
  if (event->type() == QEvent::StatusTip) {
    emit StatusPanelText(2, static_cast<QStatusTipEvent*>(event)->tip());
    return true;
  }
  return QDialog::event(event);
}

bool BatchPriceWindow::Activate() {
  if (activated_) return usable_;
  activated_ = true;
  if (!module_.Main("EMST10").IsActive()) {
    reject();
    return false;
  }
  ShowInputLanguage();
  emit StatusPanelText(2, QString());
  Collect(calc::ListCollection::kOnActivation);
  usable_ = true;
  return true;
}

void BatchPriceWindow::JajeCreate() {
  module_.project().modified = true;
  Collect(calc::ListCollection::kRegenerate);
}

void BatchPriceWindow::Collect(calc::ListCollection when) {
  delegate_->FinishEditing();
  int column = grid_->currentIndex().column();
  model_->Suspend();
  // The command shows its own failures.
  recalculation_.CollectMaterialList(when, *progress_);
  model_->Resume();
  FitColumnsToContent();
  SelectRecord(module_.Main("ELST20").RecNo(), column);
}

// Codes of one material differ only in their last digits and names repeat,
// so a cut text would hide which row is which: every column is widened to
// its widest text (never narrowed below the kept layout).
void BatchPriceWindow::FitColumnsToContent() {
  for (int column = 0; column < MaterialListModel::kColumnCount; ++column) {
    if (grid_->isColumnHidden(column)) continue;
    int kept = grid_->columnWidth(column);
    grid_->resizeColumnToContents(column);
    if (grid_->columnWidth(column) < kept) grid_->setColumnWidth(column, kept);
  }
}

void BatchPriceWindow::NaeyukUpdate() {
  delegate_->FinishEditing();
  xbase::Table& list = module_.Main("ELST20");
  std::string bookmark = list.GetBookmark();
  int column = grid_->currentIndex().column();
  model_->Suspend();
  module_.project().modified = true;
  {
    ProgressRedirect redirect(module_, *progress_);
    // The command shows its own failures and the amounts it could not store.
    recalculation_.ApplyPricesAndRecalculate();
  }
  // Only the grid's position: the list's row itself was not changed here.
  if (!bookmark.empty() && list.IsActive()) (void)list.GotoBookmark(bookmark);
  model_->Resume();
  // The windows over the bill reread first, so that the status bar ends on
  // this window's record count rather than theirs.
  emit PricesApplied();
  SelectRecord(list.RecNo(), column);
}

void BatchPriceWindow::SelectRecord(uint32_t record, int column) {
  int row = model_->RowOfRecord(record);
  if (row < 0 && model_->rowCount() > 0) row = 0;
  if (row >= 0) grid_->setCurrentIndex(model_->index(row, std::max(column, 0)));
  ShowRecordCount();
}

bool BatchPriceWindow::eventFilter(QObject* object, QEvent* event) {
  if (object != grid_ || event->type() != QEvent::KeyPress)
    return QDialog::eventFilter(object, event);
  ShowInputLanguage();
  auto* key = static_cast<QKeyEvent*>(event);
  // Rows are neither added nor removed here: the list comes from the bill.
  if (key->key() == Qt::Key_Insert) return true;
  if (key->key() == Qt::Key_Delete && (key->modifiers() & Qt::ControlModifier)) return true;
  bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
  switch (plain ? key->key() : 0) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      MoveAfterKey(grid_->currentIndex(), Qt::Key_Return);
      return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
      bool back = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
      MoveAfterKey(grid_->currentIndex(), back ? Qt::Key_Backtab : Qt::Key_Tab);
      return true;
    }
    default:
      return false;
  }
}

// Enter moves as the options say, Tab and Shift+Tab to the next or previous
// price; the same after an edit as without one.
void BatchPriceWindow::MoveAfterKey(const QModelIndex& from, int key) {
  GridMove move = key == Qt::Key_Tab       ? GridMove::kNextCell
                  : key == Qt::Key_Backtab ? GridMove::kPriorCell
                                           : EnterMove(module_.options().enter_key);
  MoveGridCursor(*grid_, from, move);
}

void BatchPriceWindow::ShowRecordCount() {
  emit StatusPanelText(0,
                       FromCore(data::RecordCountText(static_cast<uint32_t>(model_->rowCount()))));
}

void BatchPriceWindow::ShowInputLanguage() {
  bool korean = QGuiApplication::inputMethod()->locale().language() == QLocale::Korean;
  emit StatusPanelText(1, korean ? Utf8("한글") : Utf8("영문"));
}

void BatchPriceWindow::LoadGridLayout() {
  if (module_.project().program_dir.empty()) return;
  data::IniFile ini = data::IniFile::Load(module_.project().program_dir / app::kFormSetFile);
  std::vector<data::GridColumn> saved = data::LoadGridLayout(ini, kWindowName, kGridName);
  QHeaderView* header = grid_->horizontalHeader();
  int visual = 0;
  std::vector<bool> listed(MaterialListModel::kColumnCount, false);
  for (const data::GridColumn& column : saved) {
    int logical = ColumnOfField(column.field);
    if (logical < 0 || listed[static_cast<size_t>(logical)]) continue;
    listed[static_cast<size_t>(logical)] = true;
    header->moveSection(header->visualIndex(logical), visual++);
    if (column.width > 0) grid_->setColumnWidth(logical, column.width * CharacterWidth());
  }
  // A kept layout that names none of our fields is no layout at all.
  if (visual == 0) return;
  for (int logical = 0; logical < MaterialListModel::kColumnCount; ++logical) {
    grid_->setColumnHidden(logical, !listed[static_cast<size_t>(logical)]);
  }
}

void BatchPriceWindow::SaveGridLayout() const {
  if (module_.project().program_dir.empty()) return;
  std::filesystem::path file = module_.project().program_dir / app::kFormSetFile;
  std::vector<data::GridColumn> columns;
  QHeaderView* header = grid_->horizontalHeader();
  for (int visual = 0; visual < header->count(); ++visual) {
    int logical = header->logicalIndex(visual);
    if (header->isSectionHidden(logical)) continue;
    int width = static_cast<int>(
        std::lround(static_cast<double>(grid_->columnWidth(logical)) / CharacterWidth()));
    std::string title =
        Utf8ToCp949(model_->headerData(logical, Qt::Horizontal).toString().toStdString());
    columns.push_back({MaterialListModel::FieldOf(logical), width, title});
  }
  data::IniFile ini = data::IniFile::Load(file);
  data::SaveGridLayout(ini, kWindowName, kGridName, columns);
  (void)ini.Save(file);  // a layout that cannot be kept is not worth a message
}

}  // namespace tavrel::views::ui
