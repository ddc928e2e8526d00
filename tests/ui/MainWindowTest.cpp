// Tests of the main window, driven by the objectNames of its commands, with
// a recording interaction instead of message boxes.
#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QtTest>
#include <filesystem>

#include "app/ArchiveLibrary.h"
#include "app/Settings.h"
#include "app/ui/MainWindow.h"
#include "data/MasterTemplates.h"
#include "support/RecordingInteraction.h"
#include "SampleProgram.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using tavrel::app::ui::MainWindow;

class MainWindowTest : public QObject {
  Q_OBJECT

 private:
  using Program = tavrel::testing::SampleProgram;

  static constexpr const char* kProjectCommands[] = {
      "ActionFileClose",   "ActionFileSave",     "ActionInfo",         "ActionPrintA",     "ActionPrintB",
      "ActionPrintC",      "ActionPrintD",       "ActionPrintE",       "ActionBatchInput", "ActionReCalculation",
      "ActionViewDefault", "ActionViewGongjong", "ActionViewIlwiDeaga"};

 private slots:
  void CommandsFollowTheOpenProject() {
    Program program;
    MainWindow window(*program.module);
    QCOMPARE(window.objectName(), QString("TTavMenu_Form"));
    for (const char* name : kProjectCommands) QVERIFY2(!window.Action(name)->isEnabled(), name);
    QVERIFY(window.Action("ActionFileOpen")->isEnabled());

    window.Start(program.project);
    QVERIFY(program.interaction.shown.empty());
    QVERIFY(window.estimate() != nullptr);
    QCOMPARE(window.estimate()->objectName(), QString("TTav10_00Form"));
    QVERIFY(window.windowTitle().endsWith("sample.Tav"));
    for (const char* name : kProjectCommands) QVERIFY2(window.Action(name)->isEnabled(), name);
    QVERIFY(window.Action("ActionFileSaveAs")->isEnabled());

    window.Action("ActionFileClose")->trigger();
    QVERIFY(window.estimate() == nullptr);
    for (const char* name : kProjectCommands) QVERIFY2(!window.Action(name)->isEnabled(), name);
    QVERIFY(fs::is_empty(program.dir / "_USER"));
  }

  void ACommandLineProjectOpenElsewhereEndsTheProgram() {
    Program program;
    MainWindow window(*program.module);
    QVERIFY(tavrel::app::RegisterOpenFile(program.dir.path(), "Check", program.project.string()));
    window.Start(program.project);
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
    window.Action("ActionViewGongjong")->trigger();  // unchecks
    QVERIFY(panel->isVisible());
    window.Action("ActionViewDefault")->trigger();
    QVERIFY(!panel->isVisible());
    QVERIFY(window.Action("ActionViewGongjong")->isChecked());
  }

  void RecalculationIsACommand() {
    Program program;
    MainWindow window(*program.module);
    window.Start(program.project);
    window.Action("ActionReCalculation")->trigger();
    const tavrel::xbase::Table& categories = program.module->Main("EKOG10");
    QVERIFY(categories.IsActive());
    QVERIFY(program.interaction.shown.empty());
  }

  void HelpThatCannotBeOpenedNamesItsFile() {
    Program program;
    MainWindow window(*program.module);
    // No desktop opener on the search path.
    QByteArray path = qgetenv("PATH");
    qputenv("PATH", QByteArray((program.dir / "nowhere").c_str()));
    window.Action("ActionHelp")->trigger();
    qputenv("PATH", path);
    QCOMPARE(program.interaction.Texts().size(), size_t{1});
    std::string help = (program.dir / "입찰내역관리.html").string();
    QCOMPARE(QString::fromStdString(program.interaction.Texts()[0]),
             QString::fromUtf8("도움말을 열 수 없습니다.\r\r") + QString::fromStdString(help));
  }
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
