// Tests of the batch unit price window on the sample project, with a
// recording interaction instead of message boxes.
#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>
#include <filesystem>
#include <memory>

#include "app/ArchiveLibrary.h"
#include "app/ProjectFiles.h"
#include "calc/EditRules.h"
#include "calc/Recalculation.h"
#include "data/MasterTemplates.h"
#include "support/RecordingInteraction.h"
#include "SampleProgram.h"
#include "WarningRecorder.h"
#include "support/TempDir.h"
#include "views/ui/BatchPriceWindow.h"
#include "views/ui/ProgressPanel.h"
#include "views/ui/MaterialListModel.h"

namespace fs = std::filesystem;
using tavrel::views::ui::BatchPriceWindow;
using tavrel::views::ui::MaterialListModel;

namespace {

// The main window's progress target as the batch window finds it.
class RecordingProgress : public tavrel::data::ProgressTarget {
 public:
  // Only the labels are kept, and every other progress call is ignored. A test can then tell
  // whether any progress text went to the main window's target instead of the batch window's own
  // panel.
  void SetLabel(std::string_view text) override { labels.emplace_back(text); }
  void SetMaximum(int) override {}
  void SetPosition(int) override {}
  void Step() override {}
  void Show() override {}
  void Hide() override {}
  std::vector<std::string> labels;
};

constexpr const char* kFenceCode = "A0110101001";  // 185 m in category 010101 at 32,500

}  // namespace

// The tests drive the window through its model, its grid and its named actions. They check the
// results in the bill table ELST20, in the category totals of EKOG10 and in what the recording
// interaction was asked to show.
class BatchPriceWindowTest : public QObject {
  Q_OBJECT

 private:
  // The sample project opened as the estimate window opens it, with the edit
  // rules the main window installs.
  struct Program : tavrel::testing::SampleProgram {
    // The edit rules hold references to the module and to this recalculation, so both live here
    // for the whole test and are released by hand in the destructor.
    std::unique_ptr<tavrel::calc::Recalculation> recalculation;
    std::unique_ptr<tavrel::calc::EditRules> edit_rules;
    RecordingProgress main_progress;

    // The recalculation has to exist before the edit rules, which are built on it.
    Program() {
      recalculation = std::make_unique<tavrel::calc::Recalculation>(*module);
      edit_rules = std::make_unique<tavrel::calc::EditRules>(*module, *recalculation);
      // If either open fails the test process stops at once, since every test here needs the bill
      // open.
      if (!tavrel::app::OpenArchiveProject(*module, project) ||
          !tavrel::app::OpenWorkingSet(*module)) {
        qFatal("the sample project did not open");
      }
      // The recording target is installed as the module's progress target. The first test checks
      // that the target is back in place after an apply, and that it received no labels.
      module->SetProgress(&main_progress);
    }
    // Release runs in reverse order of dependence: the edit rules refer to the recalculation,
    // which refers to the module. Both go before the module's tables are closed.
    ~Program() {
      edit_rules.reset();
      recalculation.reset();
      module->CloseAll();
    }
  };

  // Scans the code column by its displayed text. Returns -1 when no row shows the code.
  static int RowOfCode(const MaterialListModel& model, const char* code) {
    for (int row = 0; row < model.rowCount(); ++row) {
      if (model.index(row, MaterialListModel::kCode).data().toString() == QLatin1String(code))
        return row;
    }
    return -1;
  }

  // Seeks the category on the CODE order and reads its material total CST. Returns -1 in four
  // cases: the order cannot be set, the seek fails, nothing is found, or the record it lands on
  // carries a different code.
  static double CategoryMaterial(tavrel::data::DataModuleTav10& module, const char* code) {
    tavrel::xbase::Table& categories = module.Main("EKOG10");
    if (!categories.SetOrder("CODE").ok()) return -1;
    tavrel::Result<bool> found = categories.FindKey(code);
    if (!found.ok() || !*found || categories.GetText("CODE") != code) return -1;
    return categories.GetFloat("CST");
  }

  // The editor of a price cell, emptied (closed editors wait for the event
  // loop to go).
  static QLineEdit* OpenPriceEditor(BatchPriceWindow& window, int row, int column = MaterialListModel::kCst) {
    QModelIndex cell = window.model()->index(row, column);
    window.grid()->setCurrentIndex(cell);
    window.grid()->edit(cell);
    // Only a visible editor named PriceEditor counts as the one just opened. It is cleared so that
    // typed keys replace the shown value. Returns nullptr when the cell opened no such editor.
    for (QLineEdit* editor : window.grid()->findChildren<QLineEdit*>(QStringLiteral("PriceEditor"))) {
      if (editor->isVisible()) {
        editor->clear();
        return editor;
      }
    }
    return nullptr;
  }

 private slots:
  // A price typed into the grid is written to the bill row at once. It reaches the category totals
  // only when the prices are applied.
  void APriceTypedInTheGridIsAppliedToTheBill() {
    Program program;  // the sample ships with its amounts summed
    BatchPriceWindow window(*program.module, *program.recalculation);
    QAbstractItemModelTester tester(window.model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    window.show();
    QVERIFY(window.Activate());
    // No question is asked, because no stored list exists yet.
    QVERIFY(program.interaction.shown.empty());  // an empty list is built without asking
    int row = RowOfCode(*window.model(), kFenceCode);
    QVERIFY(row >= 0);
    QCOMPARE(window.model()->index(row, MaterialListModel::kCst).data().toString(),
             QStringLiteral("32,500"));

    // Return commits 40,000 to the bill's current record, which is the fence item. The record is
    // left in browse state and the project is marked modified.
    QLineEdit* editor = OpenPriceEditor(window, row);
    QVERIFY(editor != nullptr);
    QTest::keyClicks(editor, QStringLiteral("40000"));
    QTest::keyClick(editor, Qt::Key_Return);
    tavrel::xbase::Table& list = program.module->Main("ELST20");
    QCOMPARE(list.GetText("CODE"), std::string(kFenceCode));
    QCOMPARE(list.GetFloat("CST"), 40000.0);
    QCOMPARE(list.state(), tavrel::xbase::TableState::kBrowse);
    QVERIFY(program.module->project().modified);
    // Return moves the cursor on to the labour column of the same row.
    QCOMPARE(window.grid()->currentIndex(), window.model()->index(row, MaterialListModel::kLabor));
    // 185 × 32,500 + 14 × 450,000 + 1,200,000; nothing applied yet.
    QCOMPARE(CategoryMaterial(*program.module, "010101"), 13512500.0);

    // The estimate window rereads the bill and counts its own rows, as the
    // main window lets it.
    QObject::connect(&window, &BatchPriceWindow::PricesApplied, &window,
                     [&window] { emit window.StatusPanelText(0, QStringLiteral(" 자료건수:4건")); });
    // The spy is created after the connect, so it also records the panel text that the lambda
    // emits once the prices are applied.
    QSignalSpy panels(&window, &BatchPriceWindow::StatusPanelText);
    window.Action("ActionNaeyukUpdate")->trigger();
    QVERIFY(!panels.isEmpty());
    // The panel's count must match the rows the grid holds after applying.
    QCOMPARE(panels.last().at(1).toString(), QStringLiteral(" 자료건수:%1건").arg(window.model()->rowCount()));
    // Applying raises the category by 185 × (40,000 − 32,500) = 1,387,500, to 14,900,000. Its
    // parent 01 rises by the same amount, to 44,867,305.
    QCOMPARE(CategoryMaterial(*program.module, "010101"), 13512500.0 + 185 * 7500.0);
    QCOMPARE(CategoryMaterial(*program.module, "01"), 43479805.0 + 185 * 7500.0);
    QVERIFY2(program.interaction.shown.empty(), "every item matches its list row");
    // The window's own panel showed the work, and the main window has its
    // target back.
    QVERIFY(program.main_progress.labels.empty());
    QCOMPARE(&program.module->progress(),
             static_cast<tavrel::data::ProgressTarget*>(&program.main_progress));
    QVERIFY(!window.progress_panel()->isVisible());
    // The list is where it was.
    QCOMPARE(window.grid()->currentIndex().row(), row);
    QCOMPARE(list.GetText("CODE"), std::string(kFenceCode));
    QCOMPARE(window.model()->index(row, MaterialListModel::kCst).data().toString(),
             QStringLiteral("40,000"));
  }

  // A price set in one window stays stored when a later window is answered No, but regenerating
  // rebuilds the list from the bill.
  void OpeningAgainAnsweredNoKeepsThePricesAndRegeneratingRebuilds() {
    Program program;
    {
      // The first window is destroyed at the closing brace. The hidden remark column and the moved
      // price column it leaves behind are what the second window reads back.
      BatchPriceWindow first(*program.module, *program.recalculation);
      QVERIFY(first.Activate());
      int row = RowOfCode(*first.model(), kFenceCode);
      // The model accepts the price as text; it later shows as 1,234.5.
      QVERIFY(first.model()->setData(first.model()->index(row, MaterialListModel::kCst),
                                     QStringLiteral("1234.5")));
      first.grid()->setColumnHidden(MaterialListModel::kRemark,
                                    true);  // kept with the grid's layout
      first.grid()->horizontalHeader()->moveSection(MaterialListModel::kCst, 0);
    }
    // The next question the interaction receives is answered No.
    program.interaction.ScriptAnswers({tavrel::data::Answer::kNo});
    BatchPriceWindow again(*program.module, *program.recalculation);
    // The layout is restored in the constructor, before Activate is called.
    QVERIFY(again.grid()->isColumnHidden(MaterialListModel::kRemark));
    QCOMPARE(again.grid()->horizontalHeader()->logicalIndex(0), int{MaterialListModel::kCst});
    QVERIFY(again.Activate());
    // Activate asks exactly one question, about collecting the prices again. Answering No keeps
    // the stored list, so the earlier price still shows.
    QCOMPARE(program.interaction.Texts().size(), size_t{1});
    QCOMPARE(QString::fromStdString(program.interaction.Texts()[0]),
             QString::fromUtf8("현재 집계된 단가와 내역서에 적용된 단가가 틀릴수도 "
                               "있습니다.\r\r다시 집계 하시겠습니까?"));
    QVERIFY(program.interaction.shown[0].question);
    int row = RowOfCode(*again.model(), kFenceCode);
    QCOMPARE(again.model()->index(row, MaterialListModel::kCst).data().toString(),
             QStringLiteral("1,234.5"));

    // Cleared so that the check below shows that regenerating itself marks the project as
    // modified.
    program.module->project().modified = false;
    again.Action("ActionJajeCreate")->trigger();
    // Regenerating asks nothing more, and the rebuilt list shows the fence price from the bill
    // again, 32,500.
    QCOMPARE(program.interaction.shown.size(), size_t{1});  // no second question
    QVERIFY(program.module->project().modified);
    row = RowOfCode(*again.model(), kFenceCode);
    QCOMPARE(again.model()->index(row, MaterialListModel::kCst).data().toString(),
             QStringLiteral("32,500"));
  }

  void ThePriceMaskTakesElevenDigitsAndTwoDecimals() {
    Program program;
    BatchPriceWindow window(*program.module, *program.recalculation);
    window.show();
    QVERIFY(window.Activate());
    QLineEdit* editor = OpenPriceEditor(window, 0);
    QVERIFY(editor != nullptr);
    editor->clear();
    // The twelfth digit is refused, which leaves eleven.
    QTest::keyClicks(editor, QStringLiteral("123456789012"));
    QCOMPARE(editor->text(), QStringLiteral("12345678901"));
    editor->clear();
    // The third decimal is refused, which leaves 1.23.
    QTest::keyClicks(editor, QStringLiteral("1.234"));
    QCOMPARE(editor->text(), QStringLiteral("1.23"));
    // The committed value is shown as 1.23, with no separator because it is below 1,000.
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(window.model()->index(0, MaterialListModel::kCst).data().toString(),
             QStringLiteral("1.23"));

    // Nor can a program put such a price through the model.
    QModelIndex cell = window.model()->index(0, MaterialListModel::kLabor);
    // The model applies the same limits as the editor. It refuses twelve digits or three decimals,
    // accepts eleven digits with two decimals and shows that value with thousands separators.
    QVERIFY(!window.model()->setData(cell, QStringLiteral("123456789012")));
    QVERIFY(!window.model()->setData(cell, QStringLiteral("1.234")));
    QVERIFY(window.model()->setData(cell, QStringLiteral("12345678901.25")));
    QCOMPARE(cell.data().toString(), QStringLiteral("12,345,678,901.25"));
    // The name column cannot be edited.
    QVERIFY(!(window.model()->flags(window.model()->index(0, MaterialListModel::kName)) &
              Qt::ItemIsEditable));
  }

  void KeysAfterAPriceMoveAsWithoutOne() {
    Program program;
    BatchPriceWindow window(*program.module, *program.recalculation);
    window.show();
    QVERIFY(window.Activate());
    QTableView* grid = window.grid();
    MaterialListModel* model = window.model();
    QVERIFY(model->rowCount() >= 2);
    // Each case gives the enter_key option value, the key to press, the start column on row 0, and
    // the row and column the cursor must end on. For example, with option 0, Return from the
    // expense column goes to row 1 in the material column, while with option 2 Return from the
    // material column stays put.
    struct Case {
      int enter_key;
      int key;
      int from_column;
      int row;
      int column;
    } const cases[] = {
        {0, Qt::Key_Return, MaterialListModel::kCst, 0, MaterialListModel::kLabor},
        {0, Qt::Key_Return, MaterialListModel::kExpen, 1, MaterialListModel::kCst},
        {0, Qt::Key_Tab, MaterialListModel::kLabor, 0, MaterialListModel::kExpen},
        {0, Qt::Key_Backtab, MaterialListModel::kLabor, 0, MaterialListModel::kCst},
        {1, Qt::Key_Return, MaterialListModel::kLabor, 1, MaterialListModel::kLabor},
        {2, Qt::Key_Return, MaterialListModel::kCst, 0, MaterialListModel::kCst},
    };
    // Collects Qt warnings during the whole loop; the list must be empty at the end.
    tavrel::testing::WarningRecorder warnings;
    // Every case runs twice: once with the key pressed on the grid, and once inside an opened
    // editor after typing 777. In the editor run the start cell must also hold 777 afterwards.
    for (bool edit : {false, true}) {
      for (const Case& c : cases) {
        QString what = QStringLiteral("edit %1, option %2, key %3 from column %4")
                           .arg(edit).arg(c.enter_key).arg(c.key).arg(c.from_column);
        program.module->options().enter_key = c.enter_key;
        grid->setFocus();
        grid->setCurrentIndex(model->index(0, c.from_column));
        QWidget* target = grid;
        if (edit) {
          target = OpenPriceEditor(window, 0, c.from_column);
          QVERIFY2(target != nullptr, qPrintable(what));
          QTest::keyClicks(target, QStringLiteral("777"));
        }
        // A Backtab key press is sent with Shift held.
        QTest::keyClick(target, Qt::Key(c.key), c.key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        QVERIFY2(grid->currentIndex() == model->index(c.row, c.column),
                 qPrintable(what + QStringLiteral(" ended on %1,%2").arg(grid->currentIndex().row())
                                       .arg(grid->currentIndex().column())));
        if (edit) QCOMPARE(model->index(0, c.from_column).data().toString(), QStringLiteral("777"));
      }
    }
    QVERIFY2(warnings.warnings().isEmpty(), qPrintable(warnings.warnings().join('\n')));
  }

  void EveryTextFitsItsColumn() {
    Program program;
    {
      // A layout kept with a code column too narrow for any code.
      BatchPriceWindow narrow(*program.module, *program.recalculation);
      narrow.grid()->setColumnWidth(MaterialListModel::kCode, 20);
    }
    BatchPriceWindow window(*program.module, *program.recalculation);
    window.resize(1400, 700);
    window.show();
    QVERIFY(window.Activate());
    QTableView* grid = window.grid();
    MaterialListModel* model = window.model();
    QVERIFY(model->rowCount() > 0);
    // Each cell's text is measured in the grid's font against its column's width, including the
    // narrow code column restored from the layout above.
    QFontMetrics metrics(grid->font());
    for (int column = 0; column < MaterialListModel::kColumnCount; ++column) {
      for (int row = 0; row < model->rowCount(); ++row) {
        QString text = model->index(row, column).data().toString();
        QVERIFY2(grid->columnWidth(column) >= metrics.horizontalAdvance(text),
                 qPrintable(QStringLiteral("\"%1\" in %2 pixels").arg(text).arg(grid->columnWidth(column))));
      }
    }
  }

  // An empty temporary folder gives a module with no bill open, so Activate fails and hides the
  // window without showing any message.
  void WithoutAnOpenBillTheWindowClosesItself() {
    tavrel::testing::TempDir dir;
    tavrel::testing::RecordingInteraction interaction;
    tavrel::data::DataModuleTav10 module(dir.path(), interaction);
    tavrel::calc::Recalculation recalculation(module);
    BatchPriceWindow window(module, recalculation);
    window.show();
    QVERIFY(!window.Activate());
    QVERIFY(!window.isVisible());
    QVERIFY(interaction.shown.empty());
  }
};

QTEST_MAIN(BatchPriceWindowTest)
#include "BatchPriceWindowTest.moc"
