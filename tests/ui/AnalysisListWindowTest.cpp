// Tests of the applied analysis list, opened from the main window on the
// sample project and driven by the objectNames of its grid and commands;
// the reports it prints with are stand-ins that record what they are given.
#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTableView>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "SampleProgram.h"
#include "app/ui/MainWindow.h"
#include "views/ui/AnalysisListWindow.h"

using tavrel::app::ui::MainWindow;
using tavrel::views::ui::AnalysisListWindow;
using Codes = std::set<std::string>;

namespace {

// Opens the window with the main window's command and runs `drive` on it
// once it is up; returns when the window has closed.
void OpenFromMainWindow(MainWindow& main, const std::function<void(AnalysisListWindow&)>& drive) {
  QTimer::singleShot(0, &main, [&] {
    auto* window = qobject_cast<AnalysisListWindow*>(QApplication::activeModalWidget());
    QVERIFY(window != nullptr);
    if (window->Activate()) {
      // Its keys work while it is the active window, as it is in use.
      window->activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(window));
      QAbstractItemModelTester tester(window->findChild<QTableView*>("wwDBGridEcod30")->model(),
                                      QAbstractItemModelTester::FailureReportingMode::QtTest);
      drive(*window);
    }
    if (window->isVisible()) window->findChild<QAction*>("ActionExit")->trigger();
  });
  main.Action("ActionPrintC")->trigger();
}

void GoTo(AnalysisListWindow& window, int row) {
  QTableView* grid = window.findChild<QTableView*>("wwDBGridEcod30");
  grid->setCurrentIndex(grid->model()->index(row, 1));
}

void Trigger(AnalysisListWindow& window, const char* action) { window.findChild<QAction*>(action)->trigger(); }

}  // namespace

class AnalysisListWindowTest : public QObject {
  Q_OBJECT

 private:
  using Program = tavrel::testing::SampleProgram;

 private slots:
  void MarksGoToBothReportsAndSurviveThem() {
    Program program;
    MainWindow main(*program.module);
    main.show();
    main.Start(program.project);
    std::vector<std::pair<std::string, Codes>> printed;
    main.list_reports().analysis_list = [&](QWidget&, const Codes& marked) { printed.emplace_back("list", marked); };
    main.list_reports().analysis_detail = [&](QWidget&, const Codes& marked) { printed.emplace_back("detail", marked); };
    uint32_t project_record = program.module->Main("ECOD30").RecNo();
    OpenFromMainWindow(main, [&](AnalysisListWindow& window) {
      QCOMPARE(window.objectName(), QStringLiteral("TEmt10_00Form"));
      QCOMPARE(window.windowTitle(), QStringLiteral("내역적용 일위대가 "));
      QTableView* grid = window.findChild<QTableView*>("wwDBGridEcod30");
      QCOMPARE(grid->model()->rowCount(), 6);
      QCOMPARE(grid->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("규     격"));
      QCOMPARE(grid->model()->index(2, 1).data().toString(), QStringLiteral("모르타르 배합"));
      QCOMPARE(main.findChild<QLabel*>("StatusPanel0")->text(), QStringLiteral(" 자료건수:6건"));
      // Nothing marked: the reports are handed an empty list, meaning all.
      Trigger(window, "ActionPrintEcod30");
      // Rows 5 to 2 by range, row 4 toggled off with Space, row 6 by double click.
      GoTo(window, 4);
      Trigger(window, "BlockRangeMenuItem");
      GoTo(window, 1);
      Trigger(window, "BlockRangeMenuItem");
      GoTo(window, 3);
      QTest::keyClick(grid, Qt::Key_Space);
      QRect last = grid->visualRect(grid->model()->index(5, 1));
      QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, last.center());
      // The list moves on its own handle.
      QCOMPARE(program.module->Main("ECOD30").RecNo(), project_record);
      Trigger(window, "ActionPrintEcod30");
      Trigger(window, "ActionPrintEcod40");  // after a report the marks are still there
      QVERIFY(window.isVisible());
    });
    const Codes marked = {"5691002", "5691003", "5691005", "5691006"};
    QCOMPARE(printed.size(), size_t{3});
    QCOMPARE(printed[0].second, Codes{});
    QCOMPARE(printed[1], std::make_pair(std::string("list"), marked));
    QCOMPARE(printed[2], std::make_pair(std::string("detail"), marked));
    QVERIFY(program.interaction.shown.empty());
    QVERIFY2(!program.module->project().modified, "the list changes no data");

    OpenFromMainWindow(main, [&](AnalysisListWindow& window) {
      QVERIFY2(window.list().marked().empty(), "a new window starts with no marks");
    });
  }

  void ReportsNotThereYetSaySo() {
    Program program;
    MainWindow main(*program.module);
    main.Start(program.project);
    OpenFromMainWindow(main, [](AnalysisListWindow& window) { Trigger(window, "ActionPrintEcod40"); });
    QCOMPARE(program.interaction.Texts(), std::vector<std::string>{"이 기능은 아직 사용할 수 없습니다."});
  }

  void AListThatCannotBeOpenedClosesOnlyItself() {
    Program program;
    MainWindow main(*program.module);
    main.Start(program.project);
    // The analyses held exclusively: the list's own shared open is refused.
    tavrel::xbase::Table& headings = program.module->Main("ECOD30");
    std::filesystem::path path = headings.path();
    headings.Close();
    QVERIFY(headings.Open(path, tavrel::xbase::ShareMode::kExclusive).ok());
    bool driven = false;
    OpenFromMainWindow(main, [&](AnalysisListWindow&) { driven = true; });
    QVERIFY(!driven);
    QCOMPARE(program.interaction.Texts().size(), size_t{1});
    QVERIFY(QString::fromStdString(program.interaction.Texts()[0]).startsWith(QStringLiteral("File Open Error")));
    QVERIFY2(main.estimate() != nullptr, "the program and the project go on");
    QVERIFY(program.module->project().IsOpen());
  }
};

QTEST_MAIN(AnalysisListWindowTest)
#include "AnalysisListWindowTest.moc"
