/*
 * Builds and runs the estimate window: a category tree with four category totals on the left, the
 * item grid of the current category above the analysis grid of the current item, a heading and an
 * item detail bar. The constructor builds the widgets and restores panel sizes and column widths
 * from the layout ini file. OpenWorkingSet must come next: it opens the tables, creates the two
 * grid models (the item model linked to the category table, the line model to the item table),
 * reads the tree and selects the first category. Choosing a category, from the tree or the prior
 * and next buttons, sets current_category_, tells the recalculation, positions the category table
 * and rewrites the heading and totals. The grid cursors and the models' current rows follow each
 * other both ways, and Parts::syncing stops that from looping.
 */
#include "views/ui/EstimateWindow.h"

#include <QApplication>
#include <QEvent>
#include <QInputMethod>
#include <QKeyEvent>
#include <QLabel>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "app/ProjectFiles.h"
#include "app/Settings.h"
#include "data/IniFile.h"
#include "data/WindowLayout.h"
#include "views/CategoryMoves.h"
#include "views/CategoryTree.h"
#include "views/EstimateColumns.h"
#include "views/GridMoves.h"
#include "views/NumberDisplay.h"
#include "views/QuantityEditing.h"
#include "views/ui/CoreText.h"
#include "views/ui/EstimateGridModel.h"
#include "views/ui/GridCursor.h"
#include "views/ui/ProgressPanel.h"
#include "views/ui/GridCellPainter.h"
#include "views/ui/GroupedHeaderView.h"

namespace tavrel::views::ui {

namespace {

// Keys under which panel geometry and grid layouts are kept in the layout ini file, shared by
// RestoreLayouts and SaveLayouts.
constexpr const char* kWindowName = "Tav10_00Form";
constexpr const char* kItemGrid = "wwDBGridEmst10";
constexpr const char* kAnalysisGrid = "wwDBGridEcod40";
// Defaults, in pixels, used when the ini file holds no geometry for the tree panel or the bottom
// panel.
constexpr int kLeftPanelWidth = 170;
constexpr int kBottomPanelHeight = 178;
// HasItems pads a category code with spaces to this width before looking it up; "01" becomes "01"
// followed by 10 blanks.
constexpr int kCategoryCodeWidth = 12;
// The item name stays clear of the two category buttons however narrow the
// tree panel gets.
constexpr int kNameDisplayMinLeft = 150;

// Ini section of a panel, for example "Tav10_00Form_PanelLeft" for "PanelLeft".
QString PanelSection(const char* panel) { return QString::fromLatin1("%1_%2").arg(kWindowName, panel); }

QLabel* NamedLabel(const char* name, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  return label;
}

// "[ caption" + the value in red inside a blank space of `blanks` + " ]".
QString RedDetail(const char* caption, std::string_view value, int blanks) {
  // The value is escaped so that a '<' or '&' in it shows as text instead of becoming markup.
  QString shown = FromCore(value).toHtmlEscaped();
  // Padding counts the value's bytes, not its characters: with blanks 13, a 2-byte value gets 11
  // &nbsp;, an empty one 13, and one of 13 bytes or more gets none.
  int pad = std::max(0, blanks - static_cast<int>(value.size()));
  return Utf8("[ ") + Utf8(caption) + QStringLiteral("<font color=\"red\">") + shown +
         QStringLiteral("</font>") + QStringLiteral("&nbsp;").repeated(pad) + QStringLiteral(" ]");
}

// Sees every key press meant for a widget inside `window` — the grids' cell
// editors included — before that widget does, and lets it through.
class KeyPreview : public QObject {
 public:
  // Parented to the window, so it is destroyed with the window, and Qt then drops it from the
  // application's filter list.
  KeyPreview(QWidget* window, std::function<void()> on_key)
      : QObject(window), window_(window), on_key_(std::move(on_key)) {
    // Filtering the whole application is what lets it see keys sent to cell editors and other
    // nested children.
    QCoreApplication::instance()->installEventFilter(this);
  }

  // Always returns false, so the key still reaches its widget; on_key_ only observes it.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        window_->isAncestorOf(static_cast<QWidget*>(watched))) {
      on_key_();
    }
    return false;
  }

 private:
  QWidget* window_;
  std::function<void()> on_key_;
};

// Images of the category tree: the first node, every other node, and the
// selected node (the selected form of both icons).
struct TreeImages {
  QIcon first;
  QIcon other;
};

// Both icons get the open-folder pixmap as their Selected form, so the current node shows an open
// folder whichever icon it normally has.
TreeImages MakeTreeImages(const QStyle* style) {
  QPixmap open = style->standardIcon(QStyle::SP_DirOpenIcon).pixmap(16);
  TreeImages images;
  images.first.addPixmap(style->standardIcon(QStyle::SP_DriveHDIcon).pixmap(16), QIcon::Normal);
  images.other.addPixmap(style->standardIcon(QStyle::SP_DirClosedIcon).pixmap(16), QIcon::Normal);
  for (QIcon* icon : {&images.first, &images.other}) icon->addPixmap(open, QIcon::Selected);
  return images;
}

}  // namespace

// Widgets are owned by their Qt parents; the two models have the window as parent but are deleted
// by hand in the destructor, in a set order.
struct EstimateWindow::Parts {
  QLabel* heading = nullptr;
  QToolButton* prior = nullptr;
  QToolButton* next = nullptr;
  QLabel* name_display = nullptr;
  QLabel* supplied = nullptr;
  QLabel* remark = nullptr;
  QLabel* input = nullptr;
  QWidget* item_bar = nullptr;
  QSplitter* splitter = nullptr;
  QSplitter* grid_splitter = nullptr;
  QWidget* left_panel = nullptr;
  QTreeWidget* tree = nullptr;
  QLabel* amounts[4] = {};
  QTableView* item_grid = nullptr;
  QWidget* bottom_panel = nullptr;
  QTableView* analysis_grid = nullptr;
  ProgressPanel* progress = nullptr;
  EstimateGridModel* items = nullptr;
  EstimateGridModel* lines = nullptr;
  // Start as the default columns; RestoreLayouts swaps in the saved layouts before CreateModels
  // applies them to the grids.
  std::vector<GridColumnSpec> item_columns = ItemGridColumns();
  std::vector<GridColumnSpec> line_columns = AnalysisGridColumns();
  std::unique_ptr<CategoryTree> categories;
  // Full category codes in CategoryTree order, read by the prior and next buttons.
  std::vector<std::string> codes;
  // Tree items indexed by CategoryNode position; each item stores its own index under
  // Qt::UserRole.
  std::vector<QTreeWidgetItem*> nodes;
  // Last column the user chose in the item grid, so moves that come from the model keep the cursor
  // in the same column.
  int item_column = 0;
  // Set while the window moves a grid cursor itself, so the currentChanged handler does not push
  // the row back into the model.
  bool syncing = false;
};

EstimateWindow::EstimateWindow(data::DataModuleTav10& module, calc::Recalculation& recalculation, QWidget* parent)
    : QWidget(parent), parts_(new Parts), module_(module), recalculation_(recalculation) {
  setObjectName(QStringLiteral("TTav10_00Form"));
  // Each key press inside the window re-emits the input language for the status bar.
  new KeyPreview(this, [this] { emit InputLanguageText(InputLanguage()); });
  BuildWidgets();
  // Must follow BuildWidgets, because it sizes the splitters the build creates.
  RestoreLayouts();
  SetTreeVisible(module_.options().view_gongjong);
  SetAnalysisVisible(module_.options().view_ilwi_deaga);
}

EstimateWindow::~EstimateWindow() {
  // Runs first, while the panels and grids still have their geometry and column widths.
  SaveLayouts();
  // The module is detached only if it still reports to this window's panel; another window may
  // have installed its own since.
  if (&module_.progress() == parts_->progress) module_.SetProgress(nullptr);
  // The category table's callback calls ShowAmounts on this window, so it has to be cleared before
  // the window is gone.
  module_.Main("EKOG10").SetOnDataEvent(nullptr);
  // The models let go of the handles' events and close their readers before
  // the working set closes.
  delete parts_->items;
  delete parts_->lines;
  // Storing happened before the window closes; this only lets go of the
  // handles (and, when closing, of the working copies).
  (void)app::CloseWorkingSet(module_);
  delete parts_;
}

// --- Widgets --------------------------------------------------------------------------

void EstimateWindow::BuildWidgets() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(1);
  parts_->heading = NamedLabel("LabelKongjongName", this);
  parts_->heading->setFrameShape(QFrame::Panel);
  layout->addWidget(parts_->heading);
  layout->addWidget(BuildItemBar());

  parts_->splitter = new QSplitter(Qt::Horizontal, this);
  parts_->splitter->setObjectName(QStringLiteral("Splitter1"));
  parts_->splitter->addWidget(BuildLeftPanel());
  parts_->grid_splitter = new QSplitter(Qt::Vertical, parts_->splitter);
  BuildGrids();
  parts_->splitter->addWidget(parts_->grid_splitter);
  // On resize the tree panel keeps its width and the grid area takes all extra space.
  parts_->splitter->setStretchFactor(0, 0);
  parts_->splitter->setStretchFactor(1, 1);
  // The grid area moves when the tree panel is resized, hidden or shown.
  parts_->grid_splitter->installEventFilter(this);
  layout->addWidget(parts_->splitter, 1);

  // Not placed in any layout; InstallProgress hands it to the module as the progress reporter.
  parts_->progress = new ProgressPanel(this);
}

QWidget* EstimateWindow::BuildItemBar() {
  auto* bar = new QWidget(this);
  parts_->item_bar = bar;
  // Resizes of the bar reach eventFilter, which places the name display again.
  bar->installEventFilter(this);
  auto* layout = new QHBoxLayout(bar);
  layout->setContentsMargins(2, 0, 2, 0);
  parts_->prior = new QToolButton(bar);
  parts_->prior->setObjectName(QStringLiteral("SpeedButtonPrior"));
  parts_->prior->setText(Utf8("전공종"));
  parts_->next = new QToolButton(bar);
  parts_->next->setObjectName(QStringLiteral("SpeedButtonNext"));
  parts_->next->setText(Utf8("다음공종"));
  connect(parts_->prior, &QToolButton::clicked, this, &EstimateWindow::SelectPriorCategory);
  connect(parts_->next, &QToolButton::clicked, this, &EstimateWindow::SelectNextCategory);
  parts_->name_display = NamedLabel("LabelNameDisplay", bar);
  parts_->supplied = NamedLabel("LabelJigupjaje", bar);
  parts_->remark = NamedLabel("LabelRemark", bar);
  parts_->input = NamedLabel("LabelInputDivision", bar);
  layout->addWidget(parts_->prior);
  layout->addWidget(parts_->next);
  // Placed by hand beside the grid area (PlaceNameDisplay), outside the layout.
  layout->addStretch(1);
  layout->addWidget(parts_->supplied);
  layout->addWidget(parts_->remark);
  layout->addWidget(parts_->input);
  // No models exist yet, so every label shows its caption with an empty value.
  ShowItemDetails();
  return bar;
}

QWidget* EstimateWindow::BuildLeftPanel() {
  parts_->left_panel = new QWidget(this);
  parts_->left_panel->setObjectName(QStringLiteral("PanelLeft"));
  parts_->left_panel->setMinimumWidth(2);
  auto* layout = new QVBoxLayout(parts_->left_panel);
  layout->setContentsMargins(0, 0, 0, 0);
  parts_->tree = new QTreeWidget(parts_->left_panel);
  parts_->tree->setObjectName(QStringLiteral("TreeView1"));
  parts_->tree->setHeaderHidden(true);
  parts_->tree->setToolTip(Utf8("작업할 공종을 선택한다."));
  parts_->tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  parts_->tree->setStyleSheet(QStringLiteral("QTreeWidget { background: rgb(255, 255, 244); }"));
  // Filtered so that Ctrl+Tab in the tree can move the focus to the item grid.
  parts_->tree->installEventFilter(this);
  connect(parts_->tree, &QTreeWidget::currentItemChanged, this, &EstimateWindow::TreeSelectionChanged);
  layout->addWidget(parts_->tree, 1);
  // The same order ShowAmounts fills: CST, LABOR, EXPEN, then HAB, the total, drawn in maroon.
  const char* names[] = {"LabelCst", "LabelLabor", "LabelExpen", "LabelHab"};
  for (int i = 0; i < 4; ++i) {
    parts_->amounts[i] = NamedLabel(names[i], parts_->left_panel);
    layout->addWidget(parts_->amounts[i]);
  }
  parts_->amounts[3]->setStyleSheet(QStringLiteral("color: maroon;"));
  return parts_->left_panel;
}

void EstimateWindow::BuildGrids() {
  // Shared set-up of both grids: a grouped header that reads its group titles from the model, no
  // row header and single selection. It returns the cell painter so that the item grid can connect
  // to it.
  auto set_up = [this](QTableView* grid, const char* name) {
    grid->setObjectName(QString::fromLatin1(name));
    auto* header = new GroupedHeaderView(EstimateGridModel::kGroupTitleRole, grid);
    header->setSectionsClickable(true);
    header->setHighlightSections(true);
    grid->setHorizontalHeader(header);
    grid->verticalHeader()->hide();
    // Rows are 1.3 times the font height, truncated: a 16-pixel font gives 20-pixel rows.
    grid->verticalHeader()->setDefaultSectionSize(fontMetrics().height() * 13 / 10);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setTabKeyNavigation(true);
    auto* painter = new GridCellPainter(grid);
    grid->setItemDelegate(painter);
    // The window sees each grid's keys first, for the Enter, Tab and focus handling in
    // eventFilter.
    grid->installEventFilter(this);
    return painter;
  };
  parts_->item_grid = new QTableView(parts_->grid_splitter);
  GridCellPainter* painter = set_up(parts_->item_grid, kItemGrid);
  // Any typed key opens the editor. The analysis grid, below, is read-only.
  parts_->item_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                     QAbstractItemView::AnyKeyPressed);
  // When an editor closes on a key, the cursor moves just as it would for the same key with no
  // edit; before the models exist an invalid index is passed.
  connect(painter, &GridCellPainter::EditEndedByKey, this, [this](int row, int column, int key) {
    MoveAfterKey(parts_->items ? parts_->items->index(row, column) : QModelIndex(), key);
  });
  parts_->grid_splitter->addWidget(parts_->item_grid);

  parts_->bottom_panel = new QWidget(parts_->grid_splitter);
  parts_->bottom_panel->setObjectName(QStringLiteral("PanelBottom"));
  parts_->bottom_panel->setMinimumHeight(2);
  auto* bottom = new QVBoxLayout(parts_->bottom_panel);
  bottom->setContentsMargins(0, 0, 0, 0);
  parts_->analysis_grid = new QTableView(parts_->bottom_panel);
  set_up(parts_->analysis_grid, kAnalysisGrid);
  parts_->analysis_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  parts_->analysis_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  bottom->addWidget(parts_->analysis_grid);
  parts_->grid_splitter->addWidget(parts_->bottom_panel);
  // The item grid takes all extra height and the analysis panel keeps its own.
  parts_->grid_splitter->setStretchFactor(0, 1);
  parts_->grid_splitter->setStretchFactor(1, 0);
}

// --- Models -----------------------------------------------------------------------------

void EstimateWindow::CreateModels() {
  // Only the first call builds the models; later calls return at once and leave reloading to the
  // callers.
  if (parts_->items) return;
  xbase::Table& categories = module_.Main("EKOG10");
  xbase::Table& items = module_.Main("EMST10");
  parts_->items = new EstimateGridModel(items, module_.NewHandle("EMST10"), "CODE", &categories, "CODE",
                                        parts_->item_columns, this);
  // The three price fields can always be edited. QUAN can be edited only when QuantityEditable
  // allows it for the project's mode and the row's CODE1, and every other field is read-only.
  parts_->items->SetEditRule([this](const xbase::Table& row, const std::string& field) {
    if (field == "CST" || field == "LABOR" || field == "EXPEN") return true;
    return field == "QUAN" && QuantityEditable(module_.project().quan_edit_mode, row.GetTextView("CODE1"));
  });
  parts_->lines = new EstimateGridModel(module_.Main("ECOD40"), module_.NewHandle("ECOD40"), "CODE", &items,
                                        "CODE1", parts_->line_columns, this);
  // Must run after setModel, because the selection model it connects to is created by setModel.
  auto attach = [this](QTableView* grid, EstimateGridModel* model, const std::vector<GridColumnSpec>& columns) {
    grid->setModel(model);
    // Spec widths are in characters and become pixels here; SaveLayouts converts back with
    // ColumnCharacters.
    for (size_t i = 0; i < columns.size(); ++i) grid->setColumnWidth(static_cast<int>(i), ColumnPixels(columns[i].width));
    connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this, grid, model](const QModelIndex& current) {
              if (parts_->syncing || !current.isValid()) return;
              // Only the item grid's column is remembered; the analysis grid selects whole rows.
              if (grid == parts_->item_grid) parts_->item_column = current.column();
              model->MoveTo(current.row());
              grid->viewport()->update();
            });
  };
  attach(parts_->item_grid, parts_->items, parts_->item_columns);
  attach(parts_->analysis_grid, parts_->lines, parts_->line_columns);
  // Row changes reported by the item model move the grid cursor and refresh the detail labels and
  // the record count.
  connect(parts_->items, &EstimateGridModel::CurrentRowChanged, this, &EstimateWindow::ItemRowChanged);
  // The analysis cursor follows its model on column 0, guarded by syncing like ItemRowChanged.
  connect(parts_->lines, &EstimateGridModel::CurrentRowChanged, this, [this](int row) {
    parts_->syncing = true;
    parts_->analysis_grid->setCurrentIndex(parts_->lines->index(row, 0));
    parts_->syncing = false;
    parts_->analysis_grid->viewport()->update();
  });
  // Every data event of the category table redraws the four totals; the destructor removes this
  // callback.
  categories.SetOnDataEvent([this](xbase::Table&, xbase::DataEvent) { ShowAmounts(); });
}

// Answers false before the models exist.
bool EstimateWindow::HasItems(std::string_view code) {
  std::string key(code);
  if (key.size() < kCategoryCodeWidth) key.append(kCategoryCodeWidth - key.size(), ' ');
  return parts_->items && parts_->items->HasRowsWithKey(key);
}

// --- Opening ------------------------------------------------------------------------------

bool EstimateWindow::OpenWorkingSet() {
  // Opening fails before anything is built; after that the order matters: models need open tables,
  // and the first category is chosen only after both models have been loaded.
  if (!app::OpenWorkingSet(module_)) return false;
  InstallProgress();
  CreateModels();
  parts_->items->Reload();
  parts_->lines->Reload();
  SelectInitialCategory();
  return true;
}

void EstimateWindow::InstallProgress() { module_.SetProgress(parts_->progress); }

// Progress is taken over only once the models exist, that is after OpenWorkingSet.
void EstimateWindow::changeEvent(QEvent* event) {
  // Whichever window the user works in gets the progress reports.
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    if (parts_->items) InstallProgress();
    emit InputLanguageText(InputLanguage());
    emit Activated();
  }
  QWidget::changeEvent(event);
}

// The categories are read through a separate handle in CODE order, so the main table's record
// position is not moved. The loop stops on an error, at end of file or on record number 0. If the
// table is inactive or the handle cannot be opened or ordered, the tree is built empty; the handle
// is closed in each case.
void EstimateWindow::BuildTree() {
  std::vector<Category> read;
  xbase::Table& categories = module_.Main("EKOG10");
  std::unique_ptr<xbase::Table> reader = module_.NewHandle("EKOG10");
  if (categories.IsActive() && reader->Open(categories.path(), xbase::ShareMode::kShared).ok() &&
      reader->SetOrder("CODE").ok()) {
    for (Status s = reader->First(); s.ok() && !reader->Eof() && reader->RecNo() != 0; s = reader->Next()) {
      read.push_back({reader->GetText("CODE"), reader->GetText("NAME")});
    }
  }
  reader->Close();
  parts_->categories = std::make_unique<CategoryTree>(std::move(read));
  parts_->codes.clear();
  for (const Category& category : parts_->categories->categories()) parts_->codes.push_back(category.code);

  parts_->tree->clear();
  parts_->nodes.clear();
  TreeImages images = MakeTreeImages(parts_->tree->style());
  // Relies on each node's parent coming earlier in nodes(), since the parent is looked up in
  // parts_->nodes as it is filled.
  for (const CategoryNode& node : parts_->categories->nodes()) {
    QTreeWidgetItem* item = node.parent < 0
                                ? new QTreeWidgetItem(parts_->tree)
                                : new QTreeWidgetItem(parts_->nodes[static_cast<size_t>(node.parent)]);
    item->setText(0, FromCore(node.text));
    // Only the first node gets the drive icon; all others get the folder icon.
    item->setIcon(0, parts_->nodes.empty() ? images.first : images.other);
    item->setData(0, Qt::UserRole, static_cast<int>(parts_->nodes.size()));
    parts_->nodes.push_back(item);
  }
}

void EstimateWindow::SelectInitialCategory() {
  std::string initial;
  {
    // Signals are blocked so that clearing and refilling the tree does not call
    // TreeSelectionChanged mid-build; its steps are done below instead.
    QSignalBlocker quiet(parts_->tree);
    BuildTree();
    initial = InitialCategory(parts_->codes, [this](std::string_view code) { return HasItems(code); });
    int node = parts_->categories->FindNode(initial);
    if (node >= 0) parts_->tree->setCurrentItem(parts_->nodes[static_cast<size_t>(node)]);
  }
  // Set even when no node matches, so the window may hold a code that no tree node shows.
  current_category_ = initial;
  recalculation_.SetCurrentCategory(current_category_);
  MoveCategoryRecord();
  WriteHeading();
  ShowAmounts();
  parts_->item_grid->setFocus();
}

// --- Categories ----------------------------------------------------------------------------

void EstimateWindow::TreeSelectionChanged() {
  QTreeWidgetItem* item = parts_->tree->currentItem();
  // With no item, no tree, or a node whose full code is empty, the current category stays as it
  // was.
  if (!item || !parts_->categories) return;
  std::string code = parts_->categories->FullCode(item->data(0, Qt::UserRole).toInt());
  if (code.empty()) return;
  current_category_ = code;
  recalculation_.SetCurrentCategory(code);
  MoveCategoryRecord();
  WriteHeading();
  ShowAmounts();
}

void EstimateWindow::MoveCategoryRecord() {
  xbase::Table& categories = module_.Main("EKOG10");
  // Positioning only: the heading and amounts are read from the tree's code.
  if (categories.IsActive() && !current_category_.empty()) (void)categories.FindKey(current_category_);
}

// Setting the current item emits currentItemChanged, which runs TreeSelectionChanged unless the
// caller has blocked the tree's signals, as ShowPosition does.
bool EstimateWindow::SelectCategory(std::string_view code) {
  if (!parts_->categories) return false;
  int node = parts_->categories->FindNode(code);
  if (node < 0) return false;
  parts_->tree->setCurrentItem(parts_->nodes[static_cast<size_t>(node)]);
  return true;
}

void EstimateWindow::SelectPriorCategory() {
  if (parts_->codes.empty()) return;
  // The search starts from the current code's place in codes; the predicate skips categories that
  // have no items. When nothing qualifies SelectCategory fails and the selection stays.
  size_t at = CategoryPosition(parts_->codes, current_category_);
  SelectCategory(PriorCategory(parts_->codes, at, [this](std::string_view code) { return HasItems(code); }));
}

void EstimateWindow::SelectNextCategory() {
  if (parts_->codes.empty()) return;
  size_t at = CategoryPosition(parts_->codes, current_category_);
  SelectCategory(NextCategory(parts_->codes, at, [this](std::string_view code) { return HasItems(code); }));
}

void EstimateWindow::WriteHeading() {
  // Before the tree exists the heading gets an empty category path.
  std::string path = parts_->categories ? parts_->categories->HeadingPath(current_category_) : std::string();
  const data::ProjectState& project = module_.project();
  parts_->heading->setText(FromCore(EstimateHeading(project.project_code, project.project_name, path)));
}

void EstimateWindow::ShowAmounts() {
  const xbase::Table& category = module_.Main("EKOG10");
  const char* captions[] = {"재료비: ", "노무비: ", "경  비: ", "합  계: "};
  double values[4] = {};
  // Totals show 0 while the table is closed or has no current record.
  if (category.IsActive() && category.RecNo() != 0) {
    values[0] = category.GetFloat("CST");
    values[1] = category.GetFloat("LABOR");
    values[2] = category.GetFloat("EXPEN");
    values[3] = category.GetFloat("HAB");
  }
  for (int i = 0; i < 4; ++i) {
    // Shown with digit grouping and no decimals.
    parts_->amounts[i]->setText(Utf8(captions[i]) + QString::fromStdString(GroupedNumber(values[i], 0)));
  }
  emit CategoryAmountsChanged();
}

// --- Items ------------------------------------------------------------------------------------

void EstimateWindow::ItemRowChanged(int row) {
  parts_->syncing = true;
  // Moves the cursor to the model's row in the remembered column; syncing stops the grid's
  // currentChanged handler from calling MoveTo again.
  parts_->item_grid->setCurrentIndex(parts_->items->index(row, parts_->item_column));
  parts_->syncing = false;
  parts_->item_grid->viewport()->update();
  ShowItemDetails();
  // rowCount is the number of item rows the model holds.
  emit RecordCountText(FromCore(data::RecordCountText(static_cast<uint32_t>(parts_->items->rowCount()))));
}

void EstimateWindow::ShowItemDetails() {
  const xbase::Table& item = module_.Main("EMST10");
  // Fields are read only when the item table is open on a record and the model has a current row;
  // otherwise every label shows an empty value.
  bool on_item = item.IsActive() && item.RecNo() != 0 && parts_->items && parts_->items->CurrentRow() >= 0;
  auto field = [&](const char* name) { return on_item ? item.GetText(name) : std::string(); };
  parts_->name_display->setText(Utf8("[ 항목명 : ") + FromCore(field("NAME")) + QStringLiteral(" - ") +
                                FromCore(field("STAD")) + QStringLiteral(" - ") + FromCore(field("UNIT")) +
                                QStringLiteral(" ]"));
  parts_->supplied->setText(RedDetail("자재구분:", field("JIGUPJAJE"), 13));
  parts_->remark->setText(RedDetail("비고:", field("REMARK"), 13));
  parts_->input->setText(RedDetail("입력:", field("DEF_REMARK"), 7));
}

// --- Keys -----------------------------------------------------------------------------------

// Enter moves as the options say, Tab and Shift+Tab to the next or previous
// price; the same after an edit as without one.
void EstimateWindow::MoveAfterKey(const QModelIndex& from, int key) {
  // Tab and Backtab ignore the options; every other key, in practice Return, moves as the
  // enter_key option says.
  GridMove move = key == Qt::Key_Tab       ? GridMove::kNextCell
                  : key == Qt::Key_Backtab ? GridMove::kPriorCell
                                           : EnterMove(module_.options().enter_key);
  MoveGridCursor(*parts_->item_grid, from, move);
}

QString EstimateWindow::InputLanguage() {
  // Static: the language is read from the application's input method, not from this window.
  bool korean = QGuiApplication::inputMethod()->locale().language() == QLocale::Korean;
  return Utf8(korean ? "한글" : "영문");
}

// The name label sits outside the bar's layout and is placed here, starting over the grid area.
// With a 170-pixel tree panel it starts near x = 172 or a little more; with the tree hidden,
// grid_left is near 0 and kNameDisplayMinLeft gives 150.
void EstimateWindow::PlaceNameDisplay() {
  QWidget* bar = parts_->item_bar;
  if (!bar || !parts_->grid_splitter) return;  // still being built
  // The x offset of the grid area from the bar, both mapped into window coordinates.
  int grid_left = parts_->grid_splitter->mapTo(this, QPoint(0, 0)).x() - bar->mapTo(this, QPoint(0, 0)).x();
  int left = std::max(kNameDisplayMinLeft, grid_left + 2);
  // Up to the first right-aligned caption; behind it when there is no room.
  int right = std::max(left, parts_->supplied->geometry().left() - 4);
  parts_->name_display->setGeometry(left, 0, right - left, bar->height());
}

bool EstimateWindow::eventFilter(QObject* watched, QEvent* event) {
  // Geometry events of the bar and grid area only place the name label again and are passed on.
  if (watched == parts_->item_bar || watched == parts_->grid_splitter) {
    QEvent::Type type = event->type();
    if (type == QEvent::Resize || type == QEvent::Move || type == QEvent::LayoutRequest) PlaceNameDisplay();
    return QWidget::eventFilter(watched, event);
  }
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) {
    return QWidget::eventFilter(watched, event);
  }
  auto* key = static_cast<QKeyEvent*>(event);
  bool ctrl = key->modifiers() & Qt::ControlModifier;
  // Insert and Ctrl+Delete are eaten and have no effect.
  bool swallowed = key->key() == Qt::Key_Insert || (ctrl && key->key() == Qt::Key_Delete);
  bool switch_focus = ctrl && key->key() == Qt::Key_Tab;
  // Only keys sent to the item grid itself are handled here; keys typed into a cell editor come
  // back through EditEndedByKey.
  bool grid_key = watched == parts_->item_grid && !ctrl &&
                  (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Tab ||
                   key->key() == Qt::Key_Backtab);
  if (event->type() == QEvent::ShortcutOverride) {
    // Claimed here, so that no shortcut (the MDI area's window switch) takes them.
    if (swallowed || switch_focus) event->accept();
    return false;
  }
  if (swallowed) return true;
  // Ctrl+Tab moves the focus between the item grid and the tree; from any other filtered widget it
  // is only consumed.
  if (switch_focus) {
    if (watched == parts_->item_grid) parts_->tree->setFocus();
    else if (watched == parts_->tree) parts_->item_grid->setFocus();
    return true;
  }
  if (grid_key) {
    // Keypad Enter counts as Return, and a Tab with Shift held counts as Backtab.
    int moved = key->key() == Qt::Key_Enter ? Qt::Key_Return : key->key();
    if (moved == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier)) moved = Qt::Key_Backtab;
    MoveAfterKey(parts_->item_grid->currentIndex(), moved);
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

// --- View commands and layouts ----------------------------------------------------------

void EstimateWindow::SetTreeVisible(bool visible) { parts_->left_panel->setVisible(visible); }
void EstimateWindow::SetAnalysisVisible(bool visible) { parts_->bottom_panel->setVisible(visible); }
// isHidden reads the panel's own flag, so the answer holds even while the window itself is not
// shown.
bool EstimateWindow::IsTreeVisible() const { return !parts_->left_panel->isHidden(); }

void EstimateWindow::RefreshViews() {
  // Does nothing before OpenWorkingSet has created the models.
  if (!parts_->items) return;
  parts_->items->Reload();
  parts_->lines->Reload();
  WriteHeading();
  ShowAmounts();
}

EstimateWindow::Position EstimateWindow::CurrentPosition() const {
  QModelIndex current = parts_->item_grid->currentIndex();
  // The column comes from the grid's cursor, or from the remembered column when the grid has none;
  // the row is -1 before the models exist.
  return {current_category_, parts_->items ? parts_->items->CurrentRow() : -1,
          current.isValid() ? current.column() : parts_->item_column};
}

void EstimateWindow::ShowPosition(const Position& position) {
  if (!parts_->items) return;
  // An empty category keeps the current one. Tree signals are blocked so that SelectCategory only
  // moves the highlight; the category is set directly here.
  if (!position.category.empty()) {
    current_category_ = position.category;
    recalculation_.SetCurrentCategory(current_category_);
    QSignalBlocker quiet(parts_->tree);
    SelectCategory(current_category_);
  }
  parts_->item_column = position.column;
  // A save leaves the category table on its first record; a recalculation
  // may leave it anywhere.
  MoveCategoryRecord();
  RefreshViews();
  // The row is clamped to the last one: row 12 with 10 rows lands on row 9.
  if (position.row >= 0) parts_->items->MoveTo(std::min(position.row, parts_->items->rowCount() - 1));
  QModelIndex current = parts_->item_grid->currentIndex();
  if (current.isValid()) parts_->item_grid->scrollTo(current);
}

void EstimateWindow::RestoreLayouts() {
  // Defaults stay wherever the ini file has no geometry, because the load results are ignored.
  data::IniFile ini = data::IniFile::Load(module_.project().program_dir / app::kFormSetFile);
  data::PanelGeometry left{0, 0, kLeftPanelWidth, 0};
  data::PanelGeometry bottom{0, 0, 0, kBottomPanelHeight};
  (void)data::LoadPanelGeometry(ini, PanelSection("PanelLeft").toStdString(), "PanelLeft", left);
  (void)data::LoadPanelGeometry(ini, PanelSection("PanelBottom").toStdString(), "PanelBottom", bottom);
  // Restored sizes are floored at 2 pixels, the same as the panels' minimum size, so neither panel
  // starts collapsed.
  parts_->splitter->setSizes({std::max(2, left.width), 1000});
  parts_->grid_splitter->setSizes({1000, std::max(2, bottom.height)});
  // Only the column specs change here; CreateModels applies their widths when it attaches the
  // models.
  parts_->item_columns = ApplyGridLayout(parts_->item_columns, data::LoadGridLayout(ini, kWindowName, kItemGrid));
  parts_->line_columns =
      ApplyGridLayout(parts_->line_columns, data::LoadGridLayout(ini, kWindowName, kAnalysisGrid));
}

void EstimateWindow::SaveLayouts() {
  // Nothing is written while the project has no program directory.
  if (module_.project().program_dir.empty()) return;
  std::filesystem::path path = module_.project().program_dir / app::kFormSetFile;
  data::IniFile ini = data::IniFile::Load(path);
  // Geometry is relative to each panel's parent.
  auto geometry = [](const QWidget* panel) {
    QRect r = panel->geometry();
    return data::PanelGeometry{r.left(), r.top(), r.width(), r.height()};
  };
  data::SavePanelGeometry(ini, PanelSection("PanelLeft").toStdString(), "PanelLeft", geometry(parts_->left_panel));
  data::SavePanelGeometry(ini, PanelSection("PanelBottom").toStdString(), "PanelBottom",
                          geometry(parts_->bottom_panel));
  auto keep = [&](QTableView* grid, std::vector<GridColumnSpec>& columns, const char* name) {
    for (size_t i = 0; i < columns.size(); ++i) {
      int pixels = grid->columnWidth(static_cast<int>(i));
      // Widths are read back only from grids that have a model, and columns of width 0 keep their
      // stored width.
      if (grid->model() && pixels > 0) columns[i].width = ColumnCharacters(pixels);
    }
    data::SaveGridLayout(ini, kWindowName, name, GridLayoutOf(columns));
  };
  keep(parts_->item_grid, parts_->item_columns, kItemGrid);
  keep(parts_->analysis_grid, parts_->line_columns, kAnalysisGrid);
  // A layout that cannot be kept comes back as the default one.
  (void)ini.Save(path);
}

}  // namespace tavrel::views::ui
