// Tests of the estimate window on the bundled sample project, driven by the
// objectNames of its widgets, with a recording interaction instead of message
// boxes.
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>
#include <filesystem>
#include <memory>

#include "app/ArchiveLibrary.h"
#include "app/ProjectFiles.h"
#include "app/Settings.h"
#include "calc/EditRules.h"
#include "calc/Recalculation.h"
#include "data/IniFile.h"
#include "data/MasterTemplates.h"
#include "support/RecordingInteraction.h"
#include "SampleProgram.h"
#include "WarningRecorder.h"
#include "support/TempDir.h"
#include "views/EstimateColumns.h"
#include "views/ui/EstimateWindow.h"
#include "views/ui/GroupedHeaderView.h"
#include "xbase/Cp949.h"

namespace fs = std::filesystem;
using tavrel::views::ui::EstimateWindow;
using tavrel::views::ui::GroupedHeaderView;

namespace {

// Builds a QString from the UTF-8 literals used for the expected widget texts.
QString U(const char* text) { return QString::fromUtf8(text); }

// A program directory with the sample project open, the recalculation and the
// edit rules of the main window, and the estimate window over them.
struct Program : tavrel::testing::SampleProgram {
  // unique_ptr members let the recalculation and rules be built in the constructor body over the
  // base's module, and let Open replace the window.
  std::unique_ptr<tavrel::calc::Recalculation> recalculation;
  std::unique_ptr<tavrel::calc::EditRules> rules;
  std::unique_ptr<EstimateWindow> window;

  Program() {
    // The rules need the recalculation, which in turn needs the module. A constructor cannot use
    // QVERIFY, so a failed archive open aborts the whole test run with qFatal.
    recalculation = std::make_unique<tavrel::calc::Recalculation>(*module);
    rules = std::make_unique<tavrel::calc::EditRules>(*module, *recalculation);
    if (!tavrel::app::OpenArchiveProject(*module, dir / "sample.Tav")) qFatal("sample did not open");
    Open();
  }
  // The window is dropped explicitly first, so it goes before the recalculation and the module it
  // holds references to.
  ~Program() { window.reset(); }

  void Open() {
    // Assigning a new window destroys the previous one first. Tests call Open again to see what a
    // fresh window reads back from the settings file.
    window = std::make_unique<EstimateWindow>(*module, *recalculation);
    if (!window->OpenWorkingSet()) qFatal("working set did not open");
  }

  // The accessors find widgets by objectName; findChild gives null when a name is absent.
  QTreeWidget* Tree() const { return window->findChild<QTreeWidget*>("TreeView1"); }
  QTableView* Items() const { return window->findChild<QTableView*>("wwDBGridEmst10"); }
  QTableView* Lines() const { return window->findChild<QTableView*>("wwDBGridEcod40"); }
  QString Label(const char* name) const { return window->findChild<QLabel*>(name)->text(); }
  void Click(const char* button) const { window->findChild<QToolButton*>(button)->click(); }

  // Maps a field name to a grid column through the field stored under Qt::UserRole + 2 in row 0.
  // An empty grid or an unknown field gives -1.
  int ItemColumn(const char* field) const {
    QAbstractItemModel* model = Items()->model();
    for (int c = 0; c < model->columnCount(); ++c) {
      if (model->index(0, c).data(Qt::UserRole + 2).toString() == QLatin1String(field)) return c;
    }
    return -1;
  }
  // Editability is read from the quantity cell's flags, so it follows the project mode at the
  // moment of the call.
  bool QuantityEditable(int row) const {
    return Items()->model()->index(row, ItemColumn("QUAN")).flags() & Qt::ItemIsEditable;
  }
  std::string Current() const { return window->current_category(); }
};

// The grid's open cell editor (closed ones wait for the event loop to go).
QLineEdit* OpenEditor(const QTableView* grid) {
  // Editors that were closed may still be children until deleted, but hidden ones are skipped, so
  // the first visible line edit is the one open now.
  for (QLineEdit* editor : grid->findChildren<QLineEdit*>()) {
    if (editor->isVisible()) return editor;
  }
  return nullptr;
}

// Null when the grid's horizontal header is not a GroupedHeaderView.
GroupedHeaderView* HeaderOf(QTableView* grid) { return qobject_cast<GroupedHeaderView*>(grid->horizontalHeader()); }

// The band a header draws over `first` and the `count` columns from it.
QRect SpanOf(const QHeaderView* header, int first, int count) {
  // Example: first 4 and count 2 give last 5. If section 4 starts at x 300 and section 5 starts at
  // 380 with width 80, the band is (300, 0, 160, height / 3), the top third of the header.
  int last = first + count - 1;
  int left = header->sectionViewportPosition(first);
  return {left, 0, header->sectionViewportPosition(last) + header->sectionSize(last) - left, header->height() / 3};
}

}  // namespace

class EstimateWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // Tree text is "code:name". The sample has two top-level nodes, and the first has nested
  // children.
  void TreeHeadingAndGridsFollowTheCategory() {
    Program program;
    QTreeWidget* tree = program.Tree();
    QCOMPARE(tree->topLevelItemCount(), 2);
    QCOMPARE(tree->topLevelItem(0)->text(0), U("01:건축공사"));
    QCOMPARE(tree->topLevelItem(1)->text(0), U("02:토목공사"));
    QTreeWidgetItem* building = tree->topLevelItem(0)->child(0);
    QCOMPARE(building->text(0), U("01:가설공사"));
    QCOMPARE(building->child(1)->text(0), U("02:가시설공사"));

    // The first category has children and no items: the window starts on
    // its first leaf.
    QCOMPARE(program.Current(), std::string("010101"));
    // The recalculation is moved to the same category as the window.
    QCOMPARE(program.recalculation->current_category(), std::string("010101"));
    QCOMPARE(tree->currentItem()->text(0), U("01:공통가설공사"));
    QCOMPARE(program.Label("LabelKongjongName"),
             U("[ P2026-001 - 행복시 복합민원센터 신축공사 - 건축공사 - 가설공사 - 공통가설공사  ]"));
    QCOMPARE(program.Items()->model()->rowCount(), 4);
    QCOMPARE(program.Items()->model()->index(1, 0).data().toString(), U("현장사무소"));
    // Amounts are shown with thousands separators.
    QCOMPARE(program.Items()->model()->index(0, program.ItemColumn("SUMAMT")).data().toString(), U("8,380,500"));
    QCOMPARE(program.Label("LabelNameDisplay"), U("[ 항목명 : 가설울타리 - EGI휀스 H=3.0m - m ]"));

    // The testers check each model's consistency through the category change below and report any
    // breach as a QtTest failure.
    QAbstractItemModelTester items(program.Items()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester lines(program.Lines()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The spy records the record-count text emitted when the category changes.
    QSignalSpy counts(program.window.get(), &EstimateWindow::RecordCountText);
    // A click on the formwork category shows its items, the first priced by
    // an analysis whose four lines show below.
    tree->setCurrentItem(tree->topLevelItem(0)->child(1)->child(0));
    // Selecting a tree node changes the category and also moves the EKOG10 table to the record
    // with that CODE.
    QCOMPARE(program.Current(), std::string("010201"));
    QCOMPARE(program.module->Main("EKOG10").GetText("CODE"), std::string("010201"));
    QCOMPARE(program.Items()->model()->rowCount(), 2);
    QCOMPARE(program.Lines()->model()->rowCount(), 4);
    QCOMPARE(program.Lines()->model()->index(3, 0).data().toString(), U("공구손료"));
    QVERIFY(!counts.isEmpty());
    // The count text is the grid's row count of 2 with its label.
    QCOMPARE(counts.last().at(0).toString(), U(" 자료건수:2건"));
    QCOMPARE(program.Label("LabelKongjongName"),
             U("[ P2026-001 - 행복시 복합민원센터 신축공사 - 건축공사 - 철근콘크리트공사 - 거푸집공사  ]"));
    // SelectCategory reports failure for 0105 and leaves the current category as it was.
    QVERIFY(!program.window->SelectCategory("0105"));
    QCOMPARE(program.Current(), std::string("010201"));
  }

  void PriorAndNextCategory() {
    Program program;
    struct Case {
      const char* from;
      const char* button;
      const char* to;
    } const cases[] = {
        {"020201", "SpeedButtonNext", "020201"},   // the last category stays
        {"020101", "SpeedButtonPrior", "0104"},    // first leaf: back over its parents to the previous top level's last
        {"010101", "SpeedButtonPrior", "010101"},  // nothing before the first leaf
        {"010201", "SpeedButtonPrior", "010102"},  // back over the parent
        {"010102", "SpeedButtonNext", "010201"},   // the next parent resolves to its first leaf
        {"0104", "SpeedButtonNext", "020101"},     // on into the next top level's first leaf
    };
    // Each case first selects its starting category, so the cases do not depend on one another.
    // The result is checked in both the window and EKOG10.
    for (const Case& c : cases) {
      QVERIFY2(program.window->SelectCategory(c.from), c.from);
      program.Click(c.button);
      QCOMPARE(program.Current(), std::string(c.to));
      QCOMPARE(program.module->Main("EKOG10").GetText("CODE"), std::string(c.to));
    }
  }

  void QuantityEditingFollowsTheProjectMode() {
    Program program;  // on 010101: four ordinary items
    // The reference makes each assignment change the project's mode at once, and the flags are
    // read again after each change.
    std::string& mode = program.module->project().quan_edit_mode;
    struct Case {
      const char* mode;
      bool ordinary;
      bool class_two;
    } const cases[] = {{"#", true, true}, {"%", true, true}, {"$", false, true},
                       {"^", false, true}, {".", false, false}, {"", false, false}};
    // The second item becomes a class-2 item.
    tavrel::xbase::Table& items = program.module->Main("EMST10");
    QVERIFY(items.SetRecNo(items.RecNo()).ok());
    QVERIFY(program.Items()->model()->rowCount() == 4);
    // Making row 1 current moves the EMST10 table onto that item, so the Edit/SetText/Post below
    // change it. The CODE1 value written makes it the class-2 item the cases expect.
    program.Items()->setCurrentIndex(program.Items()->model()->index(1, 0));
    QVERIFY(items.Edit().ok());
    QVERIFY(items.SetText("CODE1", "56900011234").ok());
    QVERIFY(items.Post().ok());
    // Modes "#" and "%" allow quantity edits on both items, "$" and "^" only on the class-2 item,
    // "." and "" on neither. NAME is never editable and CST always is.
    for (const Case& c : cases) {
      mode = c.mode;
      QCOMPARE(program.QuantityEditable(0), c.ordinary);
      QCOMPARE(program.QuantityEditable(1), c.class_two);
      QVERIFY(!(program.Items()->model()->index(0, program.ItemColumn("NAME")).flags() & Qt::ItemIsEditable));
      QVERIFY(program.Items()->model()->index(0, program.ItemColumn("CST")).flags() & Qt::ItemIsEditable);
    }
    // An accepted quantity is posted and its amounts follow.
    mode = "$";
    QAbstractItemModel* model = program.Items()->model();
    // Accepted in "$" mode for the class-2 item, and its amount follows: 10 × 450,000 = 4,500,000.
    QVERIFY(model->setData(model->index(1, program.ItemColumn("QUAN")), QStringLiteral("10")));
    QCOMPARE(model->index(1, program.ItemColumn("CSTAMT")).data().toString(), U("4,500,000"));
    // The ordinary item refuses the same edit in "$" mode, and its quantity stays 185.
    QVERIFY(!model->setData(model->index(0, program.ItemColumn("QUAN")), QStringLiteral("10")));
    QCOMPARE(model->index(0, program.ItemColumn("QUAN")).data().toString(), U("185"));
  }

  void APriceEditChangesTheCategoryAmounts() {
    Program program;  // 010101: 185 m at 32,500, 14 months at 450,000 and 1,200,000 once
    QSignalSpy amounts(program.window.get(), &EstimateWindow::CategoryAmountsChanged);
    QAbstractItemModel* model = program.Items()->model();
    program.Items()->setCurrentIndex(model->index(1, program.ItemColumn("CST")));
    // The row's amount follows the new price: 14 × 500,000 = 7,000,000.
    QVERIFY(model->setData(model->index(1, program.ItemColumn("CST")), QStringLiteral("500000")));
    QCOMPARE(model->index(1, program.ItemColumn("CSTAMT")).data().toString(), U("7,000,000"));
    // 185 × 32,500 + 14 × 500,000 + 1,200,000
    QCOMPARE(program.Label("LabelCst"), U("재료비: 14,212,500"));
    // The category total is 185 × 32,500 = 6,012,500, plus 7,000,000, plus 1,200,000, giving
    // 14,212,500. It reaches the label, the signal and EKOG10's CST.
    QVERIFY(!amounts.isEmpty());
    QCOMPARE(program.module->Main("EKOG10").GetFloat("CST"), 14212500.0);
    // After the recalculation the grid stays on the edited row, and the project is marked as
    // modified.
    QCOMPARE(program.Items()->currentIndex().row(), 1);
    QVERIFY(program.module->project().modified);
  }

  void KeysInTheItemGrid() {
    Program program;
    QTableView* grid = program.Items();
    int cst = program.ItemColumn("CST");
    struct Case {
      int enter_key;
      int row;
      int column;
    } const cases[] = {{0, 0, cst}, {1, 1, 0}, {2, 0, 0}};
    for (const Case& c : cases) {
      program.module->options().enter_key = c.enter_key;
      grid->setCurrentIndex(grid->model()->index(0, 0));
      QTest::keyClick(grid, Qt::Key_Return);
      QCOMPARE(grid->currentIndex().row(), c.row);
      QCOMPARE(grid->currentIndex().column(), c.column);
    }
    // Ctrl+Delete and Insert neither remove nor add a row here, and no message is shown.
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    QTest::keyClick(grid, Qt::Key_Insert);
    QCOMPARE(grid->model()->rowCount(), 4);
    QVERIFY(program.interaction.shown.empty());
  }

  void KeysAfterAnEditMoveAsWithoutOne() {
    Program program;  // 010101: four items, quantities read-only
    // The window must be shown and exposed so that focus and the grid's cell editors work for key
    // clicks.
    program.window->resize(1400, 800);
    program.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(program.window.get()));
    QTableView* grid = program.Items();
    QAbstractItemModel* model = grid->model();
    const int cst = program.ItemColumn("CST");
    const int labor = program.ItemColumn("LABOR");
    const int expen = program.ItemColumn("EXPEN");
    struct Case {
      int enter_key;
      int key;
      int from_column;
      int row;
      int column;
    } const cases[] = {
        {0, Qt::Key_Return, cst, 0, labor},   // right, over the amount, to the next price
        {0, Qt::Key_Return, expen, 1, cst},   // on to the next row's first price
        {0, Qt::Key_Tab, cst, 0, labor},
        {0, Qt::Key_Backtab, labor, 0, cst},
        {1, Qt::Key_Return, cst, 1, cst},     // 아래로 이동
        {1, Qt::Key_Tab, labor, 0, expen},    // Tab moves right whatever Enter does
        {2, Qt::Key_Return, labor, 0, labor}, // 현위치 그대로
    };
    // Collects Qt warnings raised during the cases, so that the end can require there were none.
    tavrel::testing::WarningRecorder warnings;
    // Every case runs once as a plain key and once after typing into the cell, and both must land
    // on the same cell.
    for (bool edit : {false, true}) {
      for (const Case& c : cases) {
        QString what = QStringLiteral("edit %1, option %2, key %3 from column %4")
                           .arg(edit).arg(c.enter_key).arg(c.key).arg(c.from_column);
        program.module->options().enter_key = c.enter_key;
        grid->setFocus();
        grid->setCurrentIndex(model->index(0, c.from_column));
        QWidget* target = grid;
        if (edit) {
          // The first digit opens the editor and is kept, so "3" then "3000" gives 33000, which
          // must be committed before the move.
          QTest::keyClick(grid, Qt::Key_3);  // opens the cell's editor with the 3
          target = OpenEditor(grid);
          QVERIFY2(target && target->isVisible(), qPrintable(what));
          QTest::keyClicks(target, QStringLiteral("3000"));
        }
        // Qt reports Shift+Tab as Key_Backtab, so that key is sent with Shift.
        QTest::keyClick(target, Qt::Key(c.key), c.key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        QVERIFY2(grid->currentIndex() == model->index(c.row, c.column),
                 qPrintable(what + QStringLiteral(" ended on %1,%2").arg(grid->currentIndex().row())
                                       .arg(grid->currentIndex().column())));
        if (edit) QCOMPARE(model->index(0, c.from_column).data(Qt::EditRole).toString(), QStringLiteral("33000"));
        // The module's item is the row the grid shows, so the next edit lands there.
        QCOMPARE(QString::fromStdString(tavrel::Cp949ToUtf8(program.module->Main("EMST10").GetText("NAME"))),
                 model->index(c.row, program.ItemColumn("NAME")).data().toString());
      }
    }
    // The number typed after the move goes into the cell moved to.
    program.module->options().enter_key = 0;
    // Trace: at (1, CST), typing 4 and 50 gives 450, and Return commits and moves right to LABOR.
    // There, 1 and 2800 give 12800, and Return moves on to EXPEN.
    grid->setCurrentIndex(model->index(1, cst));
    QTest::keyClick(grid, Qt::Key_4);
    QTest::keyClicks(OpenEditor(grid), QStringLiteral("50"));
    QTest::keyClick(OpenEditor(grid), Qt::Key_Return);
    QTest::keyClick(grid, Qt::Key_1);
    QTest::keyClicks(OpenEditor(grid), QStringLiteral("2800"));
    QTest::keyClick(OpenEditor(grid), Qt::Key_Return);
    QCOMPARE(model->index(1, cst).data(Qt::EditRole).toString(), QStringLiteral("450"));
    QCOMPARE(model->index(1, labor).data(Qt::EditRole).toString(), QStringLiteral("12800"));
    QCOMPARE(grid->currentIndex(), model->index(1, expen));
    // The failure message lists every warning recorded.
    QVERIFY2(warnings.warnings().isEmpty(), qPrintable(warnings.warnings().join('\n')));
  }

  void SavingBeneathTheWindowKeepsItsGrids() {
    Program program;
    // The save closes and prepares the working set again (exclusively)
    // while the window stays open.
    program.module->project().saving = true;
    // With saving set, the working set is closed and reopened under the open window. The window
    // must still select 020101 and show its three items, with no message.
    QVERIFY(tavrel::app::CloseWorkingSet(*program.module));
    QVERIFY(tavrel::app::OpenWorkingSet(*program.module));
    program.module->project().saving = false;
    QVERIFY(program.interaction.shown.empty());
    QVERIFY(program.window->SelectCategory("020101"));
    QCOMPARE(program.Items()->model()->rowCount(), 3);
    QCOMPARE(program.Items()->model()->index(0, 0).data().toString(), U("굴삭기 터파기"));
  }

  // The window is shown at a fixed size so the header has real section positions to measure.
  void GroupTitlesSpanTheirColumns() {
    Program program;
    program.window->resize(1400, 800);
    program.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(program.window.get()));
    GroupedHeaderView* items = HeaderOf(program.Items());
    GroupedHeaderView* lines = HeaderOf(program.Lines());
    QVERIFY(items && lines);
    // The header is at least three text lines high, leaving the top third for group titles.
    QVERIFY(items->height() >= 3 * items->fontMetrics().height());
    int cst = program.ItemColumn("CST");
    // The column's own title alone; its group is drawn once over the pair.
    QCOMPARE(program.Items()->model()->headerData(cst, Qt::Horizontal).toString(), U("단  가"));
    QCOMPARE(items->GroupTitle(cst), U("재   료   비"));
    QCOMPARE(items->GroupRect(cst), SpanOf(items, cst, 2));
    QCOMPARE(items->GroupRect(cst + 1), SpanOf(items, cst, 2));
    QCOMPARE(items->GroupRect(cst + 2), SpanOf(items, cst + 2, 2));
    // Columns outside any group get an empty band.
    QVERIFY(items->GroupRect(program.ItemColumn("NAME")).isEmpty());
    QVERIFY(items->GroupRect(program.ItemColumn("REMARK")).isEmpty());
    // The lines grid groups columns 4 and 5 under its own title.
    QCOMPARE(lines->GroupTitle(4), U("재  료  비"));
    QCOMPARE(lines->GroupRect(5), SpanOf(lines, 4, 2));
    // A widened column widens its band.
    program.Items()->setColumnWidth(cst + 1, 300);
    // The band covers both sections, so its width is CST's width plus the 300 pixels given to
    // CST+1.
    QCOMPARE(items->GroupRect(cst).width(), program.Items()->columnWidth(cst) + 300);

    // A kept layout that parts a pair draws the group over each part; the
    // groups survive the settings file.
    std::vector<tavrel::views::GridColumnSpec> columns = tavrel::views::ItemGridColumns();
    std::swap(columns[5], columns[12]);  // CSTAMT to the end, REMARK between CST and LABOR
    // The window is destroyed before the file is edited, because the LayoutsAreKept test shows a
    // closing window writing its layout there, which would overwrite the crafted layout.
    program.window.reset();
    auto ini = tavrel::data::IniFile::Load(program.dir / tavrel::app::kFormSetFile);
    tavrel::data::SaveGridLayout(ini, "Tav10_00Form", "wwDBGridEmst10", tavrel::views::GridLayoutOf(columns));
    QVERIFY(ini.Save(program.dir / tavrel::app::kFormSetFile).ok());
    program.Open();
    program.window->show();
    items = HeaderOf(program.Items());
    // After the swap, CST at 4 carries a band over itself alone, REMARK at 5 has none, and CSTAMT
    // at 12 carries the same group title over itself.
    QCOMPARE(items->GroupRect(4), SpanOf(items, 4, 1));
    QVERIFY(items->GroupRect(5).isEmpty());
    QCOMPARE(items->GroupTitle(12), U("재   료   비"));
    QCOMPARE(items->GroupRect(12), SpanOf(items, 12, 1));
  }

  void TreeImagesTellTheFirstNodeAndTheSelection() {
    Program program;
    QTreeWidget* tree = program.Tree();
    QTreeWidgetItem* first = tree->topLevelItem(0);
    QTreeWidgetItem* other = tree->topLevelItem(1);
    QTreeWidgetItem* deep = first->child(0)->child(0);
    // Each node's icon is compared as a 16-pixel image in the given mode.
    auto image = [](QTreeWidgetItem* item, QIcon::Mode mode) { return item->icon(0).pixmap(16, mode).toImage(); };
    // Only the first top-level node differs in its normal image; the other nodes at any depth
    // share one. Selected images are the same for every node and differ from the normal ones.
    QVERIFY(!image(first, QIcon::Normal).isNull());
    QVERIFY(image(first, QIcon::Normal) != image(other, QIcon::Normal));
    QCOMPARE(image(other, QIcon::Normal), image(deep, QIcon::Normal));
    QCOMPARE(image(first, QIcon::Selected), image(other, QIcon::Selected));
    QVERIFY(image(other, QIcon::Selected) != image(other, QIcon::Normal));
  }

  void ItemNameFollowsTheGridAreaButNotLeftOf150() {
    Program program;
    program.window->resize(1400, 800);
    program.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(program.window.get()));
    QLabel* name = program.window->findChild<QLabel*>("LabelNameDisplay");
    auto grid_left = [&] { return program.Items()->mapTo(program.window.get(), QPoint(0, 0)).x(); };
    QSplitter* splitter = program.window->findChild<QSplitter*>("Splitter1");
    splitter->setSizes({300, 1100});
    // QTRY_COMPARE waits for the relayout after the splitter moves. A wide tree puts the label 2
    // pixels right of the grid's left edge.
    QTRY_COMPARE(name->mapTo(program.window.get(), QPoint(0, 0)).x(), grid_left() + 2);
    splitter->setSizes({40, 1360});
    // A narrow tree would put the label left of 150, so it is held at x 150.
    QTRY_COMPARE(name->mapTo(program.window.get(), QPoint(0, 0)).x(), 150);
    // With the tree hidden the grid starts at 0, while the label stays at 150 and keeps a nonzero
    // width.
    program.window->SetTreeVisible(false);
    QTRY_COMPARE(grid_left(), 0);
    QCOMPARE(name->mapTo(program.window.get(), QPoint(0, 0)).x(), 150);
    QVERIFY(name->width() > 0);
  }

  void EveryKeyReportsTheInputLanguage() {
    Program program;
    program.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(program.window.get()));
    QSignalSpy languages(program.window.get(), &EstimateWindow::InputLanguageText);
    QTableView* grid = program.Items();
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, program.ItemColumn("CST")));
    QTest::keyClick(grid, Qt::Key_5);  // opens the cell editor
    // The first line edit under the grid is the editor the digit just opened.
    auto* editor = grid->findChild<QLineEdit*>();
    QVERIFY(editor);
    // The key that opened the editor has already been reported at least once.
    int before = languages.count();
    QVERIFY(before >= 1);
    // Keys typed into the editor are seen too.
    QTest::keyClick(editor, Qt::Key_1);
    // One key in the editor adds exactly one report. Its text depends on the input method's
    // locale, so the expectation is computed the same way.
    QCOMPARE(languages.count(), before + 1);
    bool korean = QGuiApplication::inputMethod()->locale().language() == QLocale::Korean;
    QCOMPARE(languages.last().at(0).toString(), korean ? U("한글") : U("영문"));
    // Escape closes the editor without committing the typed digits.
    QTest::keyClick(editor, Qt::Key_Escape);
    // A key outside the window is not its business.
    int seen = languages.count();
    QWidget elsewhere;
    // A key sent to a separate top-level widget adds no report.
    QTest::keyClick(&elsewhere, Qt::Key_A);
    QCOMPARE(languages.count(), seen);
  }

  void LayoutsAreKeptInTheSettingsFile() {
    Program program;
    // The width is given in ColumnPixels units of 20. Destroying the window writes the left panel
    // and the grid's columns to the settings file, with the first column stored as NAME, tab, 20.
    program.Items()->setColumnWidth(0, tavrel::views::ColumnPixels(20));
    program.window.reset();
    auto ini = tavrel::data::IniFile::Load(program.dir / tavrel::app::kFormSetFile);
    QVERIFY(ini.HasKey("Tav10_00Form_PanelLeft", "PanelLeft"));
    QVERIFY(QString::fromStdString(ini.Read("Tav10_00Form_wwDBGridEmst10_Size", "Columns")).startsWith("NAME\t20\t"));
    program.Open();
    // A new window reads the stored layout back and restores the same width.
    QCOMPARE(program.Items()->columnWidth(0), tavrel::views::ColumnPixels(20));
  }
};

// QTEST_MAIN provides the QApplication the widgets need, and the moc include supplies the Q_OBJECT
// code for the class defined in this file.
QTEST_MAIN(EstimateWindowTest)
#include "EstimateWindowTest.moc"
