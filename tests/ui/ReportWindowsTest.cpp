// Tests of the report windows on the offscreen platform: the cover window
// from its entries through the preview to a PDF read back, its refusals,
// the form setup dialog, and the main window's 표지출력 command.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>
#include <QtTest>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "SampleProgram.h"
#include "app/ProjectFiles.h"
#include "app/ui/MainWindow.h"
#include "reports/FormLoader.h"
#include "reports/ui/CoverWindow.h"
#include "reports/ui/FormSetupDialog.h"
#include "reports/ui/PreviewWindow.h"
#include "support/TempDir.h"
#include "xbase/Cp949.h"

namespace fs = std::filesystem;
using tavrel::reports::ui::CoverWindow;
using tavrel::reports::ui::PreviewWindow;
using tavrel::reports::ui::PrintSettings;

namespace {

// Korean literals in these sources are UTF-8, so they are turned into QString through fromUtf8.
QString Utf8(const char* text) { return QString::fromUtf8(text); }

// The sample project opened, with the shipped cover forms beside it.
struct OpenSample {
  tavrel::testing::SampleProgram program;

  OpenSample() {
    // The cover window reads its forms from _MASTER/_RPTFORM. MissingFormsKeepTheWindowShut
    // removes one copied table to test the refusal.
    fs::path forms = fs::path(TAVREL_STAGE_DIR) / "_MASTER" / "_RPTFORM";
    for (const auto& entry : fs::directory_iterator(forms)) {
      fs::copy_file(entry.path(), program.dir / "_MASTER" / "_RPTFORM" / entry.path().filename());
    }
    // qFatal ends the whole run, because no test here can go on without an open project and
    // working set.
    if (!tavrel::app::OpenArchiveProject(*program.module, program.project) ||
        !tavrel::app::OpenWorkingSet(*program.module)) {
      qFatal("the sample did not open");
    }
  }
  ~OpenSample() {
    // closing is set before the working set is closed. The result is discarded because the
    // destructor cannot report a failure.
    program.module->project().closing = true;
    (void)tavrel::app::CloseWorkingSet(*program.module);
  }
  fs::path FormTable(const char* name) { return tavrel::reports::FormDirectory(program.dir.path()) / name; }
};

std::string PdfText(const fs::path& pdf) {
  std::string text;
  // pdftotext must be on PATH. -layout keeps the line arrangement and "-" sends the text to the
  // pipe. If the pipe cannot be opened the text stays empty, so the finds fail and print it.
  std::FILE* pipe = popen(("pdftotext -layout " + pdf.string() + " -").c_str(), "r");
  char buffer[4096];
  size_t n;
  while (pipe && (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
  if (pipe) pclose(pipe);
  return text;
}

// The timer polls every 10 ms because the modal window may come up only after several event loop
// turns. The first tick that finds a modal widget stops the timer, schedules its deletion and runs
// act exactly once.
void WhenModal(std::function<void(QWidget*)> act) {
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    timer->stop();
    timer->deleteLater();
    act(modal);
  });
  timer->start(10);
}

}  // namespace

class ReportWindowsTest : public QObject {
  Q_OBJECT

 private slots:
  void CoverPrintsThroughThePreviewToAPdf() {
    OpenSample sample;
    tavrel::testing::TempDir out;
    // The spool directory must exist during the preview and be removed once the window closes.
    fs::path spool = sample.program.module->project().temp_dir / "RptTemp";
    {
      // The window is scoped so it is gone before the PDF is read and before the fixture closes
      // its working set.
      CoverWindow window(*sample.program.module);
      QVERIFY(window.Open());
      QCOMPARE(window.objectName(), QString("TEtrga_00Form"));
      QCOMPARE(window.windowTitle(), Utf8("표지출력"));
      QCOMPARE(window.findChild<QLineEdit*>("EditTitle")->text(), Utf8("산  출  내  역  서"));
      auto* forms = window.findChild<QComboBox*>("DBLookupComboBoxFormName");
      QVERIFY(!forms->isEnabled());
      QCOMPARE(forms->currentText(), Utf8("1  산출내역서 표지"));
      QCOMPARE(window.findChild<QLabel*>("LabelDisplayName")->text(), Utf8("산출내역서 표지"));
      // The window starts with the project's bid total; the typed sum below is what gets printed.
      QCOMPARE(window.cover().amount(), 508574835.0);  // the bid total

      window.findChild<QLineEdit*>("EditSum")->setText(Utf8("1,234,000"));
      window.findChild<QLineEdit*>("EditCompany")->setText(Utf8("○○건설 주식회사"));
      // The print setup hook returns the settings unchanged, so no dialog appears.
      window.ask_print_setup = [](const PrintSettings& settings) { return settings; };
      bool previewed = false;
      window.run_preview = [&](PreviewWindow& preview) {
        previewed = true;
        QCOMPARE(preview.windowTitle(), Utf8("출력물 화면보기"));
        QVERIFY(preview.windowState() & Qt::WindowMaximized);
        QCOMPARE(preview.view()->zoom(), 120);
        QCOMPARE(preview.page_count(), 1);
        QVERIFY(fs::exists(spool));
        preview.ask_pdf_path = [&] { return std::optional<fs::path>(out / "cover.pdf"); };
        preview.findChild<QAbstractButton*>("SavePdfButton")->click();
      };
      window.findChild<QAbstractButton*>("PrintOkButton")->click();
      QVERIFY(previewed);
      // After one printed page the gauge reads 1.
      QCOMPARE(window.findChild<QProgressBar*>("GaugeCount")->value(), 1);
      window.findChild<QAbstractButton*>("CloseButton")->click();
      QVERIFY(!fs::exists(spool));
    }
    std::string text = PdfText(out / "cover.pdf");
    // The typed 1,234,000 appears in parentheses after a won sign, and again spelled out in Korean
    // words on the next line.
    QVERIFY2(text.find("(￦1,234,000)") != std::string::npos, text.c_str());
    QVERIFY2(text.find("일백이십삼만사천원정") != std::string::npos, text.c_str());
    QVERIFY(sample.program.interaction.shown.empty());
  }

  void ASumThatIsNoNumberStopsThePrint() {
    OpenSample sample;
    CoverWindow window(*sample.program.module);
    QVERIFY(window.Open());
    // A sum written in words is refused before the print setup is asked, with one message that
    // quotes the entry.
    window.findChild<QLineEdit*>("EditSum")->setText(Utf8("일억원"));
    bool asked = false;
    window.ask_print_setup = [&](const PrintSettings& settings) {
      asked = true;
      return settings;
    };
    window.findChild<QAbstractButton*>("PrintOkButton")->click();
    QVERIFY(!asked);
    QCOMPARE(sample.program.interaction.Texts().size(), size_t(1));
    QCOMPARE(QString::fromStdString(sample.program.interaction.Texts()[0]),
             Utf8("입찰금액을 숫자로 읽을 수 없습니다.\r\r입찰금액 : 일억원\r\r숫자와 쉼표로만 입력하십시오."));
  }

  void MissingFormsKeepTheWindowShut() {
    OpenSample sample;
    // Without ETRGA_M0.DBF, Open fails and its first message reports the missing main setup file.
    fs::remove(sample.FormTable("ETRGA_M0.DBF"));
    CoverWindow window(*sample.program.module);
    QVERIFY(!window.Open());
    QCOMPARE(QString::fromStdString(sample.program.interaction.Texts().at(0)),
             Utf8("프린트 Main SetUp File이 존재하지 않습니다."));
  }

  void FormSetupStoresOnOkOnly() {
    OpenSample sample;
    CoverWindow window(*sample.program.module);
    QVERIFY(window.Open());
    tavrel::reports::FormLoader& loader = window.frame().loader();
    {
      tavrel::reports::ui::FormSetupDialog dialog(loader);
      QCOMPARE(dialog.windowTitle(), Utf8("프린트폼 Setup"));
      // 86 is the shipped form's top margin. Reject must leave it unchanged, which 570 checks.
      QCOMPARE(dialog.findChild<QSpinBox*>("SpinEditTopMargin")->value(), 86);
      QCOMPARE(dialog.findChild<QSpinBox*>("SpinEditHeight")->maximum(), 9999);
      dialog.findChild<QSpinBox*>("SpinEditTopMargin")->setValue(100);
      dialog.reject();
    }
    QCOMPARE(loader.Setup().paper_top, 86);
    tavrel::reports::ui::FormSetupDialog dialog(loader);
    dialog.findChild<QSpinBox*>("SpinEditTopMargin")->setValue(100);
    dialog.findChild<QSpinBox*>("SpinEditLineCount")->setValue(2);
    dialog.findChild<QSpinBox*>("SpinEditPageCount")->setValue(10);
    // OK stores the values: the line count also appears as loader.line_weight and the page count
    // as loader.page_offset.
    dialog.findChild<QAbstractButton*>("OkButton")->click();
    QCOMPARE(loader.Setup().paper_top, 100);
    QCOMPARE(loader.Setup().line_count, 2);
    QCOMPARE(loader.page_offset, 10);
    QCOMPARE(loader.line_weight, 2);
  }

  void ThePrintCommandOpensTheCoverWindow() {
    OpenSample sample;
    // The working set the fixture opened is closed here, so the project is opened only through the
    // main window's Start.
    sample.program.module->project().closing = true;
    (void)tavrel::app::CloseWorkingSet(*sample.program.module);
    tavrel::app::ui::MainWindow window(*sample.program.module);
    window.Start(sample.program.project);
    QString title;
    // WhenModal is set up before the trigger, because the trigger blocks while the cover window
    // runs modally; closing it lets the trigger return.
    WhenModal([&](QWidget* modal) {
      title = modal->windowTitle();
      modal->close();
    });
    window.Action("ActionPrintE")->trigger();
    QCOMPARE(title, Utf8("표지출력"));
  }
};

QTEST_MAIN(ReportWindowsTest)
#include "ReportWindowsTest.moc"
