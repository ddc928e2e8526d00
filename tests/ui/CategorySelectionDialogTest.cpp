// Tests of the category selection dialog on the sample project, driven by
// the objectNames of its grid and commands, through a caller that does what
// the category reports do with it.
#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QTableView>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "SampleProgram.h"
#include "app/ProjectFiles.h"
#include "data/Interaction.h"
#include "views/ui/CategorySelectionDialog.h"
#include "views/ui/EstimateGridModel.h"
#include "xbase/Cp949.h"

using tavrel::views::ui::CategorySelectionDialog;
using Codes = std::set<std::string>;

namespace {

// The sample opened as the estimate window opens it.
struct Program : tavrel::testing::SampleProgram {
  // The process stops at once if the archive project or the working set fails to open.
  Program() {
    if (!tavrel::app::OpenArchiveProject(*module, project) || !tavrel::app::OpenWorkingSet(*module)) {
      qFatal("the sample project did not open");
    }
  }
  // Closes the module's tables when the test ends.
  ~Program() { module->CloseAll(); }
};

// What a category report does: its "all categories" box unchecked and its
// list emptied, the dialog shown in `mode` with the list, and the box checked
// again when the list comes back empty. `drive` works the shown dialog.
struct Choice {
  // The dialog receives a pointer to this set and writes the marked codes into it.
  Codes codes;
  // Set after the dialog has run: true when the set came back empty, which means all categories.
  bool all = false;
  // Holds what single_result returns after the dialog has run.
  std::optional<std::string> single;
};

// The callback runs once Run's event loop is turning. When Open fails, the callback returns
// without driving the dialog, and the last test shows that Run still returns.
Choice ChooseCategories(tavrel::data::DataModuleTav10& module, const char* mode,
                        const std::function<void(CategorySelectionDialog&)>& drive) {
  Choice choice;
  CategorySelectionDialog dialog(module, mode, &choice.codes);
  QTimer::singleShot(0, &dialog, [&] {
    if (!dialog.Open()) return;
    // Its keys work while it is the active window, as it is in use.
    dialog.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QAbstractItemModelTester tester(dialog.model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    drive(dialog);
    // Closes the dialog with its exit command if drive left it open, so that Run can return.
    if (dialog.isVisible()) dialog.findChild<QAction*>("ActionExit")->trigger();
  });
  dialog.Run();
  choice.all = choice.codes.empty();
  choice.single = dialog.single_result();
  return choice;
}

QTableView* Grid(CategorySelectionDialog& dialog) { return dialog.findChild<QTableView*>("wwDBGridEkog10"); }

// Finds a row by the code shown in column 0. Returns -1 when no row shows the code.
int RowOf(CategorySelectionDialog& dialog, const char* code) {
  QAbstractItemModel* model = Grid(dialog)->model();
  for (int row = 0; row < model->rowCount(); ++row) {
    if (model->index(row, 0).data().toString() == QLatin1String(code)) return row;
  }
  return -1;
}

void GoTo(CategorySelectionDialog& dialog, const char* code) {
  QTableView* grid = Grid(dialog);
  grid->setCurrentIndex(grid->model()->index(RowOf(dialog, code), 1));
}

// Double-clicks the centre of the row's name cell on the grid's viewport.
void DoubleClick(CategorySelectionDialog& dialog, const char* code) {
  QTableView* grid = Grid(dialog);
  QRect cell = grid->visualRect(grid->model()->index(RowOf(dialog, code), 1));
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
}

void Trigger(CategorySelectionDialog& dialog, const char* action) { dialog.findChild<QAction*>(action)->trigger(); }

}  // namespace

class CategorySelectionDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void TheDialogShowsTheCategoriesInCodeOrder() {
    Program program;
    // The dialog opens on the first row, with the 18 categories sorted by code and parents placed
    // before their subcategories.
    ChooseCategories(*program.module, "ONE_SELECT", [](CategorySelectionDialog& dialog) {
      QCOMPARE(dialog.objectName(), QStringLiteral("TEka10_SelectForm1"));
      QCOMPARE(dialog.windowTitle(), QStringLiteral("공종코드선택"));
      QAbstractItemModel* model = Grid(dialog)->model();
      QCOMPARE(model->rowCount(), 18);
      QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("공   종   명"));
      QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("01"));
      QCOMPARE(model->index(1, 1).data().toString(), QStringLiteral("가설공사"));
      QCOMPARE(model->index(2, 0).data().toString(), QStringLiteral("010101"));
      QCOMPARE(Grid(dialog)->currentIndex().row(), 0);
    });
  }

  void MultiSelectMarksRowsWithTheirDescendantsAndRanges() {
    Program program;
    // Here the mode is given in lower case, and the dialog still works in multi-select. Toggling
    // marks 010201. The double click then flips 0102 and its three subcategories, so 010201 is
    // unmarked and the other three are marked. The range from 020101 to 0202 adds three rows,
    // giving the six codes compared below.
    Choice choice = ChooseCategories(*program.module, "multi_select", [](CategorySelectionDialog& dialog) {
      QVERIFY(!dialog.findChild<QAction*>("ActionRowSelect")->isVisible());
      QVERIFY(dialog.findChild<QAction*>("BlockRangeMenuItem")->isVisible());
      GoTo(dialog, "010201");
      Trigger(dialog, "BlockToggleMenuItem");
      DoubleClick(dialog, "0102");  // 0102 and its three, each flipped: 010201 goes
      QVERIFY(dialog.isVisible());
      GoTo(dialog, "020101");
      Trigger(dialog, "BlockRangeMenuItem");
      GoTo(dialog, "0202");
      Trigger(dialog, "BlockRangeMenuItem");  // 020101, 020102, 0202
      Trigger(dialog, "ActionRowSelect");     // does nothing in this mode
      QVERIFY(dialog.isVisible());
      // A marked row is drawn red on light green.
      QTableView* grid = Grid(dialog);
      // A pixel a few points inside a cell of the marked row has to show the light green
      // background.
      QImage image = grid->viewport()->grab().toImage();
      QRect cell = grid->visualRect(grid->model()->index(RowOf(dialog, "0102"), 2));
      QCOMPARE(image.pixelColor(cell.left() + 3, cell.top() + 2), QColor(215, 225, 185));
      QVERIFY(grid->model()->index(RowOf(dialog, "0102"), 0).data(tavrel::views::ui::EstimateGridModel::kMarkedRole).toBool());
      QVERIFY(!grid->model()->index(RowOf(dialog, "01"), 0).data(tavrel::views::ui::EstimateGridModel::kMarkedRole).toBool());
    });
    QCOMPARE(choice.codes, (Codes{"0102", "010202", "010203", "020101", "020102", "0202"}));
    QVERIFY(!choice.all);
  }

  void SangwiSelectChoosesTheDirectSubCategories() {
    Program program;
    // A double click on a category with subcategories returns its direct subcategories and closes
    // the dialog. A double click on a leaf only shows a message.
    Choice choice = ChooseCategories(*program.module, "SANGWI_SELECT", [&](CategorySelectionDialog& dialog) {
      DoubleClick(dialog, "010101");  // a leaf: said, and the dialog stays
      QVERIFY(dialog.isVisible());
      QCOMPARE(program.interaction.Texts(), std::vector<std::string>{"소공종은 선택할 수 없습니다."});
      DoubleClick(dialog, "01");
      QVERIFY(!dialog.isVisible());
    });
    QCOMPARE(choice.codes, (Codes{"0101", "0102", "0103", "0104"}));
  }

  void SelectGivesOneCodeAndClosingAChoiceOfNothingMeansAll() {
    Program program;
    // With an empty mode, F8 returns the current code through single_result and leaves the list
    // empty, so all stays true.
    Choice one = ChooseCategories(*program.module, "", [](CategorySelectionDialog& dialog) {
      GoTo(dialog, "0201");
      QTest::keyClick(Grid(dialog), Qt::Key_F8);
    });
    QCOMPARE(one.single, std::optional<std::string>("0201"));
    QVERIFY2(one.all, "the list is not touched by 선택");

    // After marking every row and then freeing all marks the list is empty, and Ctrl+W closes the
    // dialog, which gives all and no single code.
    Choice none = ChooseCategories(*program.module, "MULTI_SELECT", [](CategorySelectionDialog& dialog) {
      Trigger(dialog, "BlockAllMarkMenuItem");
      Trigger(dialog, "BlockFreeMenuItem");
      QTest::keyClick(&dialog, Qt::Key_W, Qt::ControlModifier);
    });
    QVERIFY(none.all);
    QVERIFY(!none.single);
  }

  void AProjectWithoutCategoriesOffersNothingToChoose() {
    Program program;
    // Emptying the category table leaves a grid of zero rows. F8 and marking all then do nothing,
    // and the dialog stays open.
    QVERIFY(program.module->Main("EKOG10").Zap().ok());
    Choice choice = ChooseCategories(*program.module, "ONE_SELECT", [](CategorySelectionDialog& dialog) {
      QCOMPARE(Grid(dialog)->model()->rowCount(), 0);
      QTest::keyClick(Grid(dialog), Qt::Key_F8);
      Trigger(dialog, "BlockAllMarkMenuItem");
      QVERIFY(dialog.isVisible());
    });
    QVERIFY(choice.all);
    QVERIFY(!choice.single);
  }

  void WithoutAProjectTheDialogClosesAtOnce() {
    tavrel::testing::SampleProgram program;  // nothing opened
    // With no project opened, the dialog closes without running drive, and the untouched list
    // means all.
    Choice choice = ChooseCategories(*program.module, "MULTI_SELECT", [](CategorySelectionDialog&) {});
    QVERIFY(choice.all);
  }
};

QTEST_MAIN(CategorySelectionDialogTest)
#include "CategorySelectionDialogTest.moc"
