// Tests of the overall summary editor, opened from the main window on the
// sample project (whose summary holds 재료비 .. 총원가 in rows 1..6) and
// driven by the objectNames of its grid and commands.
#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTableView>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "SampleProgram.h"
#include "app/ui/MainWindow.h"
#include "views/SummaryEditor.h"
#include "views/ui/SummaryWindow.h"
#include "xbase/Cp949.h"

using tavrel::app::ui::MainWindow;
using tavrel::views::ui::SummaryWindow;

namespace {

constexpr int kName = 1;
constexpr int kAmount = 2;

// Opens the window with the main window's command and runs `drive` on it
// once it is up; returns when the window has closed.
void OpenFromMainWindow(MainWindow& main, const std::function<void(SummaryWindow&)>& drive) {
  QTimer::singleShot(0, &main, [&] {
    auto* window = qobject_cast<SummaryWindow*>(QApplication::activeModalWidget());
    QVERIFY(window != nullptr);
    // Its keys work while it is the active window, as it is in use.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    if (window->Open()) {
      QAbstractItemModelTester tester(window->findChild<QTableView*>("wwDBGridEcodw0")->model(),
                                      QAbstractItemModelTester::FailureReportingMode::QtTest);
      drive(*window);
    }
    if (window->isVisible()) window->findChild<QAction*>("ActionExit")->trigger();
  });
  main.Action("ActionPrintD")->trigger();
}

QTableView* Grid(SummaryWindow& window) { return window.findChild<QTableView*>("wwDBGridEcodw0"); }

// The rows as shown: "code name amount" each, joined by " | ".
QString Shown(SummaryWindow& window) {
  QAbstractItemModel* model = Grid(window)->model();
  QStringList rows;
  for (int row = 0; row < model->rowCount(); ++row) {
    QStringList cells;
    for (int column = 0; column < 3; ++column) cells << model->index(row, column).data().toString();
    rows << cells.join(QLatin1Char(' ')).trimmed();
  }
  return rows.join(QStringLiteral(" | "));
}

void GoTo(SummaryWindow& window, int row, int column = kName) {
  Grid(window)->setCurrentIndex(Grid(window)->model()->index(row, column));
}

void Trigger(SummaryWindow& window, const char* action) { window.findChild<QAction*>(action)->trigger(); }

void Drag(SummaryWindow& window, int from, int onto) {
  QTableView* grid = Grid(window);
  QWidget* viewport = grid->viewport();
  QPoint start = grid->visualRect(grid->model()->index(from, kName)).center();
  QPoint end = grid->visualRect(grid->model()->index(onto, kName)).center();
  auto send = [viewport](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
  };
  send(QEvent::MouseButtonPress, start, Qt::LeftButton);
  send(QEvent::MouseMove, start + QPoint(0, QApplication::startDragDistance() + 1), Qt::LeftButton);
  send(QEvent::MouseMove, end, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, end, Qt::NoButton);
}

}  // namespace

class SummaryWindowTest : public QObject {
  Q_OBJECT

 private:
  using Program = tavrel::testing::SampleProgram;

 private slots:
  void TypingMarkingAndMovingRowsReachTheProject() {
    Program program;
    MainWindow main(*program.module);
    main.show();
    main.Start(program.project);
    OpenFromMainWindow(main, [&](SummaryWindow& window) {
      QCOMPARE(window.objectName(), QStringLiteral("TEmtW0_00Form"));
      QCOMPARE(window.windowTitle(), QStringLiteral("산출내역 집계표"));
      QCOMPARE(Shown(window), QStringLiteral("A1 재료비 | A2 노무비 | A3 경비 | A4 일반관리비 | A5 이윤 | A6 총원가"));
      QCOMPARE(Grid(window)->model()->headerData(kAmount, Qt::Horizontal).toString(), QStringLiteral("금    액"));

      // An amount typed into row 2; Enter goes on to the remark.
      GoTo(window, 1, kAmount);
      QTest::keyClick(Grid(window), Qt::Key_1);  // opens the editor with it
      auto* editor = Grid(window)->findChild<QLineEdit*>(QStringLiteral("SANKUMEditor"));
      QVERIFY(editor != nullptr);
      QTest::keyClicks(editor, QStringLiteral("234x567"));  // the letter is not taken
      QTest::keyClick(editor, Qt::Key_Return);
      QCOMPARE(Grid(window)->currentIndex(), Grid(window)->model()->index(1, 3));
      QCOMPARE(Grid(window)->model()->index(1, kAmount).data().toString(), QStringLiteral("1,234,567"));

      // Rows 2 and 3 marked and moved before row 5; row 6 dragged onto row 1.
      GoTo(window, 1);
      Trigger(window, "BlockToggleMenuItem");
      GoTo(window, 2);
      QTest::keyClick(Grid(window), Qt::Key_B, Qt::ControlModifier);
      QVERIFY(window.findChild<QAction*>("BlockMoveMenuItem")->isEnabled());
      GoTo(window, 4);
      Trigger(window, "BlockMoveMenuItem");
      QCOMPARE(Shown(window),
               QStringLiteral("A1 재료비 | A2 일반관리비 | A3 노무비 1,234,567 | A4 경비 | A5 이윤 | A6 총원가"));
      QCOMPARE(Grid(window)->currentIndex().row(), 4);
      Drag(window, 5, 0);
      QCOMPARE(Shown(window),
               QStringLiteral("A1 총원가 | A2 재료비 | A3 일반관리비 | A4 노무비 1,234,567 | A5 경비 | A6 이윤"));

      // F9 inserts before the current row, F4 deletes after asking.
      GoTo(window, 1, kAmount);
      Trigger(window, "ActionRowInsert");
      QCOMPARE(Grid(window)->model()->rowCount(), 7);
      QCOMPARE(Grid(window)->currentIndex(), Grid(window)->model()->index(1, kAmount));
      // A Korean name, cut to what the field holds: 20 characters in 40 bytes.
      GoTo(window, 1, kName);
      QTest::keyClick(Grid(window), Qt::Key_F2);
      auto* name = Grid(window)->findChild<QLineEdit*>(QStringLiteral("NAMEEditor"));
      QVERIFY(name != nullptr);
      // Typed as an input method commits Korean, one syllable at a time.
      for (QChar syllable : QStringLiteral("직접공사비간접공사비일반관리비이윤부가가치세합계")) {
        QInputMethodEvent commit;
        commit.setCommitString(syllable);
        QApplication::sendEvent(name, &commit);
      }
      QCOMPARE(name->text(), QStringLiteral("직접공사비간접공사비일반관리비이윤부가가"));
      QTest::keyClick(name, Qt::Key_Return);
      QCOMPARE(Grid(window)->model()->index(1, kName).data().toString(),
               QStringLiteral("직접공사비간접공사비일반관리비이윤부가가"));
      QCOMPARE(window.editor()->rows()[1].name, tavrel::Utf8ToCp949("직접공사비간접공사비일반관리비이윤부가가"));
      program.interaction.ScriptAnswers({tavrel::data::Answer::kYes});
      Trigger(window, "ActionRowDelete");
      QCOMPARE(Shown(window),
               QStringLiteral("A1 총원가 | A2 재료비 | A3 일반관리비 | A4 노무비 1,234,567 | A5 경비 | A6 이윤"));
    });
    QVERIFY(program.module->project().modified);
    QVERIFY2(!program.module->Main("ECODW0").IsActive(), "the summary closes with its window");

    // What was written is there when the window opens again.
    OpenFromMainWindow(main, [](SummaryWindow& window) {
      QCOMPARE(Shown(window),
               QStringLiteral("A1 총원가 | A2 재료비 | A3 일반관리비 | A4 노무비 1,234,567 | A5 경비 | A6 이윤"));
    });
    // Closing the program asks to save the edited summary.
    program.interaction.ScriptAnswers({tavrel::data::Answer::kCancel});
    main.close();
    QVERIFY(!program.interaction.shown.empty());
    QVERIFY(QString::fromStdString(program.interaction.Texts().back()).endsWith(QStringLiteral("변경된 내용을 저장 하시겠습니까?")));
  }

  void CategoryAmountsAreTakenOverByName() {
    Program program;
    MainWindow main(*program.module);
    main.Start(program.project);
    OpenFromMainWindow(main, [&](SummaryWindow& window) {
      GoTo(window, 5);  // the last row: the groups go before it
      Trigger(window, "ActionGetGongjongKum");
      QAbstractItemModel* model = Grid(window)->model();
      // The sample's 11 leaf categories, no two of the same name.
      QCOMPARE(model->rowCount(), 6 + 11);
      QCOMPARE(model->index(5, kName).data().toString(), QStringLiteral("  1)공통가설공사"));
      QCOMPARE(model->index(15, kName).data().toString(), QStringLiteral("  11)아스팔트포장"));
      QCOMPARE(model->index(16, kName).data().toString(), QStringLiteral("총원가"));
      QCOMPARE(model->index(16, 0).data().toString(), QStringLiteral("A17"));
      QCOMPARE(Grid(window)->currentIndex().row(), 16);
      QVERIFY(program.interaction.shown.empty());
    });
  }

  void ThePrintCommandLeavesTheWindowAsItWas() {
    Program program;
    MainWindow main(*program.module);
    main.show();
    main.Start(program.project);
    int printed = 0;
    // The report is a window of its own over the editor; the editor is
    // active again when it closes, and stays where the user was.
    main.list_reports().summary = [&](QWidget& parent) {
      ++printed;
      QDialog report(&parent);
      QTimer::singleShot(0, &report, &QDialog::accept);
      report.exec();
    };
    OpenFromMainWindow(main, [&](SummaryWindow& window) {
      GoTo(window, 3);
      QTest::keyClick(Grid(window), Qt::Key_W, Qt::ControlModifier);
      QCOMPARE(printed, 1);
      QVERIFY(window.isVisible());
      QCOMPARE(Grid(window)->currentIndex().row(), 3);
      QCOMPARE(window.editor()->CurrentRow(), 3);
    });
  }

  void AmountsThatAreNoNumbersAreRefused() {
    Program program;
    MainWindow main(*program.module);
    main.Start(program.project);
    OpenFromMainWindow(main, [&](SummaryWindow& window) {
      QAbstractItemModel* model = Grid(window)->model();
      QVERIFY(!model->setData(model->index(0, kAmount), QStringLiteral("백만원")));
      QCOMPARE(program.interaction.Texts().size(), size_t{1});
      QVERIFY(QString::fromStdString(program.interaction.Texts()[0]).startsWith(QStringLiteral("금액은 숫자로")));
      QCOMPARE(model->index(0, kAmount).data().toString(), QString());
      QVERIFY(!(model->index(0, 0).flags() & Qt::ItemIsEditable));
    });
    QVERIFY(!program.module->project().modified);
  }
};

QTEST_MAIN(SummaryWindowTest)
#include "SummaryWindowTest.moc"
