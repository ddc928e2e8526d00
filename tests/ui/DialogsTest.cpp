// Tests of the options dialog, the management information dialog and the
// progress window of text projects: each driven through its controls, with a
// recording interaction instead of message boxes.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>
#include <filesystem>
#include <functional>

#include "app/ArchiveLibrary.h"
#include "app/Settings.h"
#include "app/ui/ConvertProgressWindow.h"
#include "app/ui/MainWindow.h"
#include "app/ui/ManagementInfoDialog.h"
#include "app/ui/OptionsDialog.h"
#include "data/IniFile.h"
#include "data/MasterTemplates.h"
#include "support/RecordingInteraction.h"
#include "SampleProgram.h"
#include "support/TempDir.h"
#include "xbase/Cp949.h"

namespace fs = std::filesystem;
using tavrel::Cp949ToUtf8;
using tavrel::Utf8ToCp949;
using tavrel::app::ManagementInfo;
using tavrel::app::ui::ConvertProgressWindow;
using tavrel::app::ui::MainWindow;
using tavrel::app::ui::ManagementInfoDialog;
using tavrel::app::ui::OptionsDialog;

namespace {

// Source literals here are UTF-8, so widget texts are compared against QString values built with
// fromUtf8 rather than from the local code page.
QString Utf8(const char* text) { return QString::fromUtf8(text); }

// Runs `act` on the modal dialog that the next command opens, once its event
// loop is running, so that the command's exec() returns.
void WhenModal(std::function<void(QWidget*)> act) {
  // The timer has no parent so it outlives this function. It polls every 10 ms until a modal
  // widget exists, so it must be armed before the command whose exec() would otherwise block the
  // test.
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    // Until the command's exec() has shown its dialog there is no active modal widget, and
    // returning here keeps the timer polling.
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    // Stopping before act runs keeps the timer from firing again inside any event loop that act
    // itself spins, so act runs at most once. deleteLater frees the timer once control is back in
    // the event loop.
    timer->stop();
    timer->deleteLater();
    act(modal);
  });
  timer->start(10);
}

// QVERIFY2 returns from this void helper when the grid is missing, failing the test with the grid
// name as its message instead of dereferencing null. The item at row and column must already
// exist.
void SetCell(QWidget* dialog, const char* grid, int row, int column, const char* utf8) {
  auto* table = dialog->findChild<QTableWidget*>(grid);
  QVERIFY2(table != nullptr, grid);
  table->item(row, column)->setText(Utf8(utf8));
}

// No null checks here: it is only used on grids and cells the test has already shown to exist.
QString Cell(QWidget* dialog, const char* grid, int row, int column) {
  return dialog->findChild<QTableWidget*>(grid)->item(row, column)->text();
}

}  // namespace

// QtTest runs each private slot as a separate case, in declaration order, with a fresh Module or
// Program per case.
class DialogsTest : public QObject {
  Q_OBJECT

 private:
  using Program = tavrel::testing::SampleProgram;

  // A bare program directory and a working directory of its own.
  struct Module {
    // Members are built in declaration order, so dir exists before module takes its path, and
    // interaction exists before module keeps a reference to it.
    tavrel::testing::TempDir dir;
    tavrel::testing::RecordingInteraction interaction;
    tavrel::data::DataModuleTav10 module{dir.path(), interaction};

    // Both the program and work directories point into the temporary directory, and the work
    // subdirectory is created because the management dialog reads and writes its file there.
    Module() {
      module.project().program_dir = dir.path();
      module.project().work_dir = dir / "work";
      fs::create_directory(module.project().work_dir);
    }
  };

  // Puts a one-character value in column 1 of every company row (0–6) and every bid row (0–3).
  // Those are the required rows the confirmation checks, so the dialog can be accepted.
  static void FillRequired(QWidget* dialog) {
    for (int row = 0; row < 7; ++row) SetCell(dialog, "GridCompany", row, 1, "가");
    for (int row = 0; row < 4; ++row) SetCell(dialog, "GridBid", row, 1, "나");
  }

 private slots:
  // The settings file is seeded with a view option and a foreign section, so the test can check
  // that storing the options rewrites only their own keys.
  void OptionsAreStoredByEitherButtonAndReadBack() {
    Module m;
    // The view options and other sections of the file must survive.
    tavrel::testing::WriteFile(m.dir / tavrel::app::kFormSetFile,
                               "[Configuration]\r\nViewGongjong=0\r\n[Other]\r\nKey=Value\r\n");
    {
      // The dialog is scoped so that it is destroyed before the module's options and the file are
      // inspected.
      OptionsDialog dialog(m.module);
      QCOMPARE(dialog.objectName(), QString("TEmopt_00form"));
      QCOMPARE(dialog.windowTitle(), Utf8("옵션"));
      auto* danga = dialog.findChild<QCheckBox*>("CheckBoxDangaUpdate");
      auto* auto_calc = dialog.findChild<QCheckBox*>("CheckBoxAutoCalc");
      // With no stored values, the dialog shows DangaUpdate checked, AutoCalc unchecked and
      // Enter-key option 0.
      QVERIFY(danga->isChecked());
      QVERIFY(!auto_calc->isChecked());
      QVERIFY(dialog.findChild<QAbstractButton*>("RadioEnterKey0")->isChecked());
      auto* group = dialog.findChild<QWidget*>("RadioGroupEnterKey");
      // The Enter-key radio buttons sit in a two-column grid.
      QCOMPARE(static_cast<QGridLayout*>(group->layout())->columnCount(), 2);

      danga->setChecked(false);
      auto_calc->setChecked(true);
      dialog.findChild<QAbstractButton*>("RadioEnterKey2")->setChecked(true);
      auto* cancel = dialog.findChild<QAbstractButton*>("ButtonCancel");
      QCOMPARE(cancel->text(), Utf8("취소"));
      // Clicking the button captioned 취소 still ends the dialog as Accepted, and the checks below
      // show the new choices stored as well.
      cancel->click();
      QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
    // The choices reach both the module's options and the settings file, written as 0/1 flags and
    // the option number 2. ViewGongjong and the [Other] section are left as they were.
    const tavrel::data::Options& options = m.module.options();
    QVERIFY(!options.danga_update);
    QVERIFY(options.auto_calc);
    QCOMPARE(options.enter_key, 2);
    tavrel::data::IniFile ini = tavrel::data::IniFile::Load(m.dir / tavrel::app::kFormSetFile);
    QCOMPARE(ini.Read("Configuration", "DangaUpdate"), std::string("0"));
    QCOMPARE(ini.Read("Configuration", "AutoCalc"), std::string("1"));
    QCOMPARE(ini.Read("Configuration", "EnterKey"), std::string("2"));
    QCOMPARE(ini.Read("Configuration", "ViewGongjong"), std::string("0"));
    QCOMPARE(ini.Read("Other", "Key"), std::string("Value"));

    // A second dialog shows what was stored, and "적용" stores too.
    m.module.options() = {};
    // The options were just reset to defaults, so this dialog can only show the stored choices by
    // reading them back from the settings file.
    OptionsDialog again(m.module);
    QVERIFY(!again.findChild<QCheckBox*>("CheckBoxDangaUpdate")->isChecked());
    QVERIFY(again.findChild<QCheckBox*>("CheckBoxAutoCalc")->isChecked());
    QVERIFY(again.findChild<QAbstractButton*>("RadioEnterKey2")->isChecked());
    again.findChild<QAbstractButton*>("RadioEnterKey1")->setChecked(true);
    // Apply stores at once: the module's options change, and a fresh Options filled by
    // LoadSettings from the directory sees the same values.
    again.findChild<QAbstractButton*>("ButtonApply")->click();
    QCOMPARE(m.module.options().enter_key, 1);
    QVERIFY(!m.module.options().danga_update);
    tavrel::data::Options loaded;
    tavrel::app::LoadSettings(m.dir.path(), loaded);
    QCOMPARE(loaded.enter_key, 1);
    QVERIFY(!loaded.danga_update);
    QVERIFY(loaded.auto_calc);
  }

  // ActionOption opens the dialog modally, so its controls are driven from WhenModal, which is
  // armed before the trigger.
  void OptionCommandOpensTheDialog() {
    Module m;
    MainWindow window(m.module);
    WhenModal([](QWidget* modal) {
      QCOMPARE(modal->objectName(), QString("TEmopt_00form"));
      modal->findChild<QCheckBox*>("CheckBoxAutoCalc")->setChecked(true);
      modal->findChild<QAbstractButton*>("ButtonApply")->click();
    });
    // trigger() returns only after the modal dialog's exec() ends, which here follows the Apply
    // click made in the WhenModal callback.
    window.Action("ActionOption")->trigger();
    QVERIFY(m.module.options().auto_calc);
    tavrel::data::Options loaded;
    tavrel::app::LoadSettings(m.dir.path(), loaded);
    QVERIFY(loaded.auto_calc);
  }

  void ManagementDialogShowsLabelsAndStoredValues() {
    Module m;
    // Values are stored under section and key, in code page 949. The home page is plain ASCII and
    // is passed as is.
    ManagementInfo info;
    info.Set("업체정보", "회사명", Utf8ToCp949("가나건설"));
    info.Set("수요기관", "수요기관 연락처", Utf8ToCp949("02-123-4567"));
    info.Set("홈페이지", "홈페이지", "www.example.kr");
    // The file is written before the dialog is built, so the dialog has stored values to show.
    QVERIFY(tavrel::app::WriteManagementInfo(m.module.project().work_dir, info).ok());

    ManagementInfoDialog dialog(m.module);
    QCOMPARE(dialog.objectName(), QString("TEmng1_00form"));
    QCOMPARE(dialog.windowTitle(), Utf8("관리사항"));
    // Grid shapes: company has 7 rows, bid has 4, bodies has 4 columns (two label/value pairs, as
    // row 3 columns 2 and 3 show), and the home page has 1 row.
    QCOMPARE(dialog.findChild<QTableWidget*>("GridCompany")->rowCount(), 7);
    QCOMPARE(dialog.findChild<QTableWidget*>("GridBid")->rowCount(), 4);
    QCOMPARE(dialog.findChild<QTableWidget*>("GridBodies")->columnCount(), 4);
    QCOMPARE(dialog.findChild<QTableWidget*>("GridHomePage")->rowCount(), 1);
    QCOMPARE(Cell(&dialog, "GridCompany", 0, 0), Utf8("회사명"));
    QCOMPARE(Cell(&dialog, "GridCompany", 0, 1), Utf8("가나건설"));
    QCOMPARE(Cell(&dialog, "GridCompany", 6, 0), Utf8("담당자연락처"));
    QCOMPARE(Cell(&dialog, "GridBid", 3, 0), Utf8("입찰일자"));
    QCOMPARE(Cell(&dialog, "GridBodies", 1, 0), Utf8("발주기관 담당부서"));
    QCOMPARE(Cell(&dialog, "GridBodies", 3, 2), Utf8("수요기관 연락처"));
    QCOMPARE(Cell(&dialog, "GridBodies", 3, 3), Utf8("02-123-4567"));
    QCOMPARE(Cell(&dialog, "GridHomePage", 0, 0), Utf8("홈페이지"));
    QCOMPARE(Cell(&dialog, "GridHomePage", 0, 1), Utf8("www.example.kr"));
    // The label column (0) is read-only; only the value cells are typed into.
    QVERIFY(!(dialog.findChild<QTableWidget*>("GridCompany")->item(0, 0)->flags() &
              Qt::ItemIsEditable));
  }

  void ConfirmingChecksBidderThenBidAndWritesEveryValue() {
    Module m;
    ManagementInfoDialog dialog(m.module);
    dialog.show();
    FillRequired(&dialog);
    // Blanking row 3 of both grids after FillRequired leaves exactly one required company value
    // and one required bid value empty.
    SetCell(&dialog, "GridCompany", 3, 1, "");  // 주소
    SetCell(&dialog, "GridBid", 3, 1, "");      // 입찰일자
    auto* confirm = dialog.findChild<QAbstractButton*>("ButtonConfirm");
    QCOMPARE(confirm->text(), Utf8("확인"));

    // With a company value missing, confirming keeps the dialog open, shows one information
    // message titled 확인, and writes no management file.
    confirm->click();
    QVERIFY(dialog.isVisible());
    QCOMPARE(m.interaction.Texts(),
             std::vector<std::string>{
                 "업체정보를 입력하십시요.\r\r업체정보를 입력해야만 작업이 가능합니다."});
    QCOMPARE(Cp949ToUtf8(m.interaction.shown[0].title), std::string("확인"));
    QVERIFY(m.interaction.shown[0].icon == tavrel::data::Icon::kInformation);
    QVERIFY(!fs::exists(m.module.project().work_dir / tavrel::app::kManageFile));

    SetCell(&dialog, "GridCompany", 3, 1, "서울시 중구");
    // The company check passes now, so the bid check fails next: the messages come company first,
    // then bid.
    confirm->click();
    QVERIFY(dialog.isVisible());
    QCOMPARE(m.interaction.Texts().size(), size_t{2});
    QCOMPARE(m.interaction.Texts()[1],
             std::string("입찰정보를 입력하십시요.\r\r입찰정보를 입력해야만 작업이 가능합니다."));

    // A failed check clears the confirmation: closing now is a Cancel, which
    // still keeps what was typed.
    SetCell(&dialog, "GridBodies", 2, 3, "홍길동");  // 수요기관 담당자
    // Closing after a failed confirmation gives Rejected with no further message, yet everything
    // typed so far is written, including the blank bid value.
    dialog.close();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(m.interaction.shown.size(), size_t{2});
    ManagementInfo stored = tavrel::app::ReadManagementInfo(m.module.project().work_dir);
    QCOMPARE(Cp949ToUtf8(stored.Get("업체정보", "주소")), std::string("서울시 중구"));
    QCOMPARE(Cp949ToUtf8(stored.Get("수요기관", "수요기관 담당자")), std::string("홍길동"));
    QVERIFY(stored.Get("입찰정보", "입찰일자").empty());

    ManagementInfoDialog again(m.module);
    again.show();
    QCOMPARE(Cell(&again, "GridCompany", 3, 1), Utf8("서울시 중구"));
    SetCell(&again, "GridBid", 3, 1, "20240105");
    // Every required cell is filled now, so Confirm closes the dialog as Accepted with no message.
    // changed() is true because a value differs from what was stored.
    again.Confirm();
    QVERIFY(!again.isVisible());
    QCOMPARE(again.result(), int(QDialog::Accepted));
    QVERIFY(again.changed());
    QCOMPARE(m.interaction.shown.size(), size_t{2});
    stored = tavrel::app::ReadManagementInfo(m.module.project().work_dir);
    QCOMPARE(stored.Get("입찰정보", "입찰일자"), std::string("20240105"));
    // The values are kept in code page 949.
    std::string bytes =
        tavrel::testing::ReadFile(m.module.project().work_dir / tavrel::app::kManageFile);
    // The raw file bytes contain the CP949 encoding of the typed text, not its UTF-8 form.
    QVERIFY(bytes.find(Utf8ToCp949("서울시 중구")) != std::string::npos);

    // Nothing is edited and the stored values are complete, so Confirm accepts and changed() stays
    // false.
    ManagementInfoDialog unchanged(m.module);
    unchanged.Confirm();
    QCOMPARE(unchanged.result(), int(QDialog::Accepted));
    QVERIFY(!unchanged.changed());
  }

  // SampleProgram supplies a full program directory. Start opens its project, so the estimate
  // window and working files exist.
  void CancelledInformationLeavesTheProjectOpen() {
    Program program;
    MainWindow window(*program.module);
    window.Start(program.project);
    QVERIFY(window.estimate() != nullptr);
    const tavrel::data::ProjectState& state = program.module->project();
    // A copy of the project state, so the fields can be compared after the dialog is cancelled.
    const tavrel::data::ProjectState before = state;
    QVERIFY(!state.modified);
    std::vector<fs::path> working_files;
    for (const auto& entry : fs::directory_iterator(state.work_dir))
      working_files.push_back(entry.path());
    QVERIFY(!working_files.empty());

    // The company name is typed and the dialog closed without confirming, which is the cancel
    // path.
    WhenModal([](QWidget* modal) {
      QCOMPARE(modal->objectName(), QString("TEmng1_00form"));
      SetCell(modal, "GridCompany", 0, 1, "가나건설");
      modal->close();
    });
    // Cancelling shows no message and leaves the project open and unmodified: estimate window,
    // project fields, working files, temp directory and the save action are all kept. Only the
    // typed value is written to the management file.
    window.Action("ActionInfo")->trigger();
    QVERIFY(program.interaction.shown.empty());
    QVERIFY(window.estimate() != nullptr);
    QCOMPARE(state.project_code, before.project_code);
    QCOMPARE(state.project_name, before.project_name);
    QCOMPARE(state.work_kind, before.work_kind);
    QCOMPARE(state.work_dir, before.work_dir);
    QCOMPARE(state.temp_dir, before.temp_dir);
    QVERIFY(!state.modified);
    for (const fs::path& file : working_files) QVERIFY(fs::exists(file));
    QVERIFY(fs::is_directory(state.temp_dir));
    QVERIFY(window.Action("ActionFileSave")->isEnabled());
    QCOMPARE(Cp949ToUtf8(tavrel::app::ReadManagementInfo(state.work_dir).Get("업체정보", "회사명")),
             std::string("가나건설"));

    // Confirmed with a change, the project is marked as changed.
    WhenModal([](QWidget* modal) {
      // The activeModalWidget here is the management dialog opened by ActionInfo, so the cast to
      // ManagementInfoDialog matches the widget's type.
      FillRequired(modal);
      static_cast<ManagementInfoDialog*>(modal)->Confirm();
    });
    window.Action("ActionInfo")->trigger();
    QVERIFY(program.interaction.shown.empty());
    // An accepted confirmation with changed values marks the open project as modified, unlike the
    // cancel above.
    QVERIFY(state.modified);
  }

  void ProgressWindowCaptionFollowsTheMode() {
    struct Row {
      const char* mode;
      const char* caption;
    };
    // Mode names match without regard to case: Restore and Save select their captions, and any
    // other mode, including an empty one, keeps the default caption 자료저장중.
    const Row rows[] = {{"Restore", "자료 불러오기"}, {"rEsToRe", "자료 불러오기"},
                        {"Save", "자료 저장하기"},    {"SAVE", "자료 저장하기"},
                        {"Load", "자료저장중"},       {"", "자료저장중"}};
    for (const Row& row : rows) {
      ConvertProgressWindow window;
      QCOMPARE(window.windowTitle(), Utf8("자료저장중"));
      // The caption is checked after Show, and the window starts each iteration with the default
      // title.
      window.SetConvertMode(row.mode);
      window.Show();
      QCOMPARE(window.windowTitle(), Utf8(row.caption));
    }
  }

  void ProgressWindowShowsStepsWithinItsBar() {
    ConvertProgressWindow window;
    QCOMPARE(window.objectName(), QString("TConvert_TextForm"));
    QVERIFY(window.isWindow());
    // The window has no close button.
    QVERIFY(!(window.windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(window.findChild<QWidget*>("Panel_Progress") != nullptr);
    auto* label = window.findChild<QLabel*>("Label_ProgressCapion");
    auto* bar = window.findChild<QProgressBar*>("ProgressBar1");
    QCOMPARE(label->text(), QString("...."));
    QCOMPARE(bar->minimum(), 0);
    QCOMPARE(bar->maximum(), 100);

    // The window is driven through the ProgressTarget interface only.
    tavrel::data::ProgressTarget& target = window;
    target.Show();
    target.SetLabel(Utf8ToCp949("공종 변환중..."));
    QCOMPARE(label->text(), Utf8("공종 변환중..."));
    // Steps past the maximum stop at it: with a maximum of 3, six steps from 0 leave the bar at 3,
    // not 6.
    target.SetMaximum(3);
    target.SetPosition(0);
    target.Step();
    QCOMPARE(bar->value(), 1);
    for (int k = 0; k < 5; ++k) target.Step();  // more lines than the estimate
    QCOMPARE(bar->value(), 3);
    // Each Step adds one unit whatever the maximum: at 500, one step from 0 shows 1.
    target.SetMaximum(500);
    target.SetPosition(0);
    target.Step();
    QCOMPARE(bar->value(), 1);
    target.Hide();
    QVERIFY(!window.isVisible());
  }

  void MainWindowShowsAndFreesTheProgressWindow() {
    Module m;
    MainWindow window(m.module);
    // OpenConvertWindow creates the progress window as a child of the main window, shown and not
    // modal, with the caption for the "Save" mode.
    tavrel::data::ProgressTarget* target = window.OpenConvertWindow("Save");
    QVERIFY(target != nullptr);
    auto* shown = window.findChild<ConvertProgressWindow*>("TConvert_TextForm");
    QVERIFY(shown != nullptr);
    QVERIFY(shown->isVisible());
    QVERIFY(!shown->isModal());
    QCOMPARE(shown->windowTitle(), Utf8("자료 저장하기"));
    // The QPointer turns null only once the window object is deleted, so this checks that
    // CloseConvertWindow frees the window rather than just hiding it.
    QPointer<ConvertProgressWindow> watch(shown);
    window.CloseConvertWindow();
    QVERIFY(watch.isNull());
    window.CloseConvertWindow();  // twice is harmless
  }
};

// QTEST_MAIN creates the QApplication and runs the slots. The moc include is needed because the
// Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(DialogsTest)
#include "DialogsTest.moc"
