// Tests of the main window, driven by the objectNames of its commands, with
// a recording interaction instead of message boxes.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QTableView>
#include <QtTest>
#include <filesystem>

#include "app/ArchiveLibrary.h"
#include "app/ProjectGuard.h"
#include "app/Settings.h"
#include "data/IniFile.h"
#include "data/WindowLayout.h"
#include "app/ui/MainWindow.h"
#include "data/MasterTemplates.h"
#include "support/RecordingInteraction.h"
#include "SampleProgram.h"
#include "support/TempDir.h"
#include "views/NumberDisplay.h"
#include "views/ui/EstimateWindow.h"
#include "xbase/Cp949.h"

namespace fs = std::filesystem;
using tavrel::app::ui::MainWindow;

class MainWindowTest : public QObject {
  Q_OBJECT

 private:
  using Program = tavrel::testing::SampleProgram;
  // A category of the sample with two items or more, not the first one.
  static constexpr const char* kPositionCategory = "010302";

  // These commands need an open project: they are disabled before Start, enabled while a project
  // is open and disabled again after closing. ActionFileOpen and ActionFileSaveAs are checked
  // separately.
  static constexpr const char* kProjectCommands[] = {
      "ActionFileClose",   "ActionFileSave",     "ActionInfo",         "ActionPrintA",     "ActionPrintB",
      "ActionPrintC",      "ActionPrintD",       "ActionPrintE",       "ActionBatchInput", "ActionReCalculation",
      "ActionViewDefault", "ActionViewGongjong", "ActionViewIlwiDeaga"};

 private slots:
  void CommandsFollowTheOpenProject() {
    Program program;
    MainWindow window(*program.module);
    // This objectName is also the section under which SavePanelGeometry keeps the panel's place in
    // the form-set file, as used at 207.
    QCOMPARE(window.objectName(), QString("TTavMenu_Form"));
    for (const char* name : kProjectCommands) QVERIFY2(!window.Action(name)->isEnabled(), name);
    QVERIFY(window.Action("ActionFileOpen")->isEnabled());

    window.Start(program.project);
    // An empty shown list means Start opened the project without raising any message.
    QVERIFY(program.interaction.shown.empty());
    QVERIFY(window.estimate() != nullptr);
    QCOMPARE(window.estimate()->objectName(), QString("TTav10_00Form"));
    QCOMPARE(window.windowTitle(), QStringLiteral("입찰내역관리(Tavrel Ver4.x) : sample.Tav"));
    // The first category's items are counted from the start.
    QCOMPARE(window.findChild<QLabel*>("StatusPanel0")->text(), QStringLiteral(" 자료건수:4건"));
    for (const char* name : kProjectCommands) QVERIFY2(window.Action(name)->isEnabled(), name);
    QVERIFY(window.Action("ActionFileSaveAs")->isEnabled());

    // Closing must clear the estimate window, turn the project commands off and leave _USER empty.
    window.Action("ActionFileClose")->trigger();
    QVERIFY(window.estimate() == nullptr);
    for (const char* name : kProjectCommands) QVERIFY2(!window.Action(name)->isEnabled(), name);
    QVERIFY(fs::is_empty(program.dir / "_USER"));
  }

  void ACommandLineProjectOpenElsewhereEndsTheProgram() {
    Program program;
    MainWindow window(*program.module);
    // Another running program has it open.
    auto other = tavrel::app::TakeProjectHold(program.dir.path(), program.project);
    QVERIFY(tavrel::app::RegisterOpenFile(program.dir.path(), "Check", program.project.string()));
    QVERIFY2(!window.Start(program.project), "the program is told to end before its event loop runs");
    QCOMPARE(program.interaction.Texts().size(), size_t{1});
    QCOMPARE(QString::fromStdString(program.interaction.Texts()[0]),
             QString::fromUtf8("이미 열려진 파일입니다.\r\r확인하신 후 다시 작업 하십시오."));
    QVERIFY(window.estimate() == nullptr);
  }

  void HidingTheTreeShowsTheAmountsPanel() {
    Program program;
    MainWindow window(*program.module);
    window.show();
    window.Start(program.project);
    auto* panel = window.findChild<QWidget*>("PanelGongjongSumDisplay");
    QVERIFY(panel != nullptr);
    QVERIFY(!panel->isVisible());
    // ActionViewGongjong is checkable, so one trigger hides the tree and brings the amounts panel
    // into view.
    window.Action("ActionViewGongjong")->trigger();  // unchecks
    QVERIFY(panel->isVisible());
    // The default view hides the panel again and puts the Gongjong check back.
    window.Action("ActionViewDefault")->trigger();
    QVERIFY(!panel->isVisible());
    QVERIFY(window.Action("ActionViewGongjong")->isChecked());
  }

  void RecalculationIsACommand() {
    Program program;
    MainWindow window(*program.module);
    window.Start(program.project);
    window.Action("ActionReCalculation")->trigger();
    // Recalculation leaves the category table open and raises no message.
    const tavrel::xbase::Table& categories = program.module->Main("EKOG10");
    QVERIFY(categories.IsActive());
    QVERIFY(program.interaction.shown.empty());
  }

  void TheAmountsPanelComesBackWithinTheWindow() {
    struct Case {
      tavrel::data::PanelGeometry kept;
      QRect expected;  // in the 1024 × 743 window
    } const cases[] = {
        {{3000, 2000, 200, 150}, {824, 593, 200, 150}},  // kept on a larger screen
        {{-50, 100, 200, 150}, {0, 100, 200, 150}},
        {{300, 200, 200, 150}, {300, 200, 200, 150}},    // a kept place inside stays
        {{10, 10, 2000, 900}, {0, 0, 1024, 743}},
    };
    for (const Case& c : cases) {
      Program program;
      // The kept geometry is saved to the form-set file before the window is made, so the window's
      // only source for the panel's place is this file.
      auto ini = tavrel::data::IniFile::Load(program.dir / tavrel::app::kFormSetFile);
      tavrel::data::SavePanelGeometry(ini, "TTavMenu_Form", "PanelGongjongSumDisplay", c.kept);
      QVERIFY(ini.Save(program.dir / tavrel::app::kFormSetFile).ok());
      MainWindow window(*program.module);
      QCOMPARE(window.size(), QSize(1024, 743));
      window.Start(program.project);
      auto* panel = window.findChild<QWidget*>("PanelGongjongSumDisplay");
      QCOMPARE(panel->geometry(), c.expected);
      // A smaller window takes the panel along.
      window.show();
      window.resize(600, 400);
      // Waiting for exposure lets the resize take effect before the panel is checked to lie inside
      // the 600 × 400 window.
      QVERIFY(QTest::qWaitForWindowExposed(&window));
      QVERIFY(window.rect().contains(panel->geometry()));
    }
  }

  void HelpThatCannotBeOpenedNamesItsFile() {
    Program program;
    MainWindow window(*program.module);
    // No desktop opener on the search path.
    QByteArray path = qgetenv("PATH");
    // PATH points at a directory that does not exist, so no desktop opener can be found. The old
    // PATH is restored straight after the trigger so later code sees it unchanged.
    qputenv("PATH", QByteArray((program.dir / "nowhere").c_str()));
    window.Action("ActionHelp")->trigger();
    qputenv("PATH", path);
    QCOMPARE(program.interaction.Texts().size(), size_t{1});
    // The message names the help file inside the program directory.
    std::string help = (program.dir / "입찰내역관리.html").string();
    QCOMPARE(QString::fromStdString(program.interaction.Texts()[0]),
             QString::fromUtf8("도움말을 열 수 없습니다.\r\r") + QString::fromStdString(help));
  }

  void SavingAndRecalculatingKeepThePosition() {
    Program program;
    MainWindow window(*program.module);
    window.show();
    window.Start(program.project);
    // Save As is given copy.Tav in place of a file dialog; the check at the end confirms the file
    // was written.
    window.save_dialog = [&](const fs::path&) { return std::optional<fs::path>(program.dir / "copy.Tav"); };
    tavrel::views::ui::EstimateWindow* estimate = window.estimate();
    QVERIFY(estimate != nullptr);
    auto* grid = estimate->findChild<QTableView*>("wwDBGridEmst10");
    QAbstractItemModel* model = grid->model();
    auto text = [&](const char* label) { return estimate->findChild<QLabel*>(label)->text(); };
    // A category away from the first, on its second item, in the labour price.
    const std::string category = kPositionCategory;
    const int labor = 6;
    // The position is set again before each command. Running Save before and after Save As, with a
    // recalculation in between, checks that each command brings back the same category, row 1 and
    // labour column.
    for (const char* command : {"ActionFileSave", "ActionReCalculation", "ActionFileSaveAs", "ActionFileSave"}) {
      QVERIFY(estimate->SelectCategory(category));
      grid->setCurrentIndex(model->index(1, labor));
      int rows = model->rowCount();
      QVERIFY(rows >= 2);
      // The second item's name is taken before the command. After it, EMST10's current record,
      // converted from CP949, must still have this name.
      QString name = model->index(1, 0).data().toString();
      window.Action(command)->trigger();
      QVERIFY2(program.interaction.shown.empty(), command);
      QCOMPARE(estimate->current_category(), category);
      QCOMPARE(program.module->Main("EKOG10").GetText("CODE"), category);
      QCOMPARE(model->rowCount(), rows);
      QVERIFY2(grid->currentIndex() == model->index(1, labor),
               qPrintable(QString::fromLatin1(command) + QStringLiteral(" left the cursor on %1,%2")
                                                             .arg(grid->currentIndex().row())
                                                             .arg(grid->currentIndex().column())));
      QCOMPARE(QString::fromStdString(tavrel::Cp949ToUtf8(program.module->Main("EMST10").GetText("NAME"))), name);
      QVERIFY2(text("LabelNameDisplay").contains(name), qPrintable(text("LabelNameDisplay")));
      // The left panel shows this category's amounts, not the first category's.
      const tavrel::xbase::Table& shown = program.module->Main("EKOG10");
      // The left panel's total is the sum of the category's CST, LABOR and EXPEN, grouped with no
      // decimals.
      double total = shown.GetFloat("CST") + shown.GetFloat("LABOR") + shown.GetFloat("EXPEN");
      QCOMPARE(text("LabelHab"), QStringLiteral("합  계: ") + QString::fromStdString(tavrel::views::GroupedNumber(total, 0)));
      // The status count follows the shown category's row count, not the first category's 4.
      QCOMPARE(window.findChild<QLabel*>("StatusPanel0")->text(), QStringLiteral(" 자료건수:%1건").arg(rows));
    }
    QVERIFY(fs::exists(program.dir / "copy.Tav"));
  }
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
