// Tests of the report windows on the offscreen platform: the cover window
// from its entries through the preview to a PDF read back, its refusals,
// the form setup dialog, the bid reports' windows and their spreadsheets,
// and the main window's print commands.
#include <QAbstractButton>
#include <QCheckBox>
#include <QRadioButton>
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
#include "data/WorkingSetPreparation.h"
#include "reports/ui/AnalysisReportWindows.h"
#include "reports/ui/BillWindow.h"
#include "reports/ui/CategorySummaryWindow.h"
#include "reports/ui/CoverWindow.h"
#include "reports/ui/OverallSummaryWindow.h"
#include "reports/ui/FormSetupDialog.h"
#include "reports/ui/PreviewWindow.h"
#include "support/CommandOutput.h"
#include "support/TempDir.h"
#include "xbase/Cp949.h"

namespace fs = std::filesystem;
using tavrel::reports::ui::BillWindow;
using tavrel::reports::ui::CategorySummaryWindow;
using tavrel::reports::ui::CoverWindow;
using tavrel::reports::ui::PreviewWindow;
using tavrel::reports::ui::PrintSettings;

namespace {

QString Utf8(const char* text) { return QString::fromUtf8(text); }

// The sample project opened, with the shipped cover forms beside it.
struct OpenSample {
  tavrel::testing::SampleProgram program;

  OpenSample() {
    fs::path forms = fs::path(TAVREL_STAGE_DIR) / "_MASTER" / "_RPTFORM";
    for (const auto& entry : fs::directory_iterator(forms)) {
      fs::copy_file(entry.path(), program.dir / "_MASTER" / "_RPTFORM" / entry.path().filename());
    }
    if (!tavrel::app::OpenArchiveProject(*program.module, program.project) ||
        !tavrel::app::OpenWorkingSet(*program.module)) {
      qFatal("the sample did not open");
    }
  }
  ~OpenSample() {
    program.module->project().closing = true;
    (void)tavrel::app::CloseWorkingSet(*program.module);
  }
  fs::path FormTable(const char* name) { return tavrel::reports::FormDirectory(program.dir.path()) / name; }
};

std::string PdfText(const fs::path& pdf) {
  return tavrel::testing::CommandOutput("pdftotext -layout " + pdf.string() + " -");
}

// The total row of a spreadsheet as openpyxl reads it: the sheet's name,
// then the row's numbers.
std::string SpreadsheetTotal(const fs::path& xlsx) {
  std::string command =
      "/usr/bin/python3 -c \"import sys, openpyxl\n"
      "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
      "rows = [r for r in ws.iter_rows(values_only=True) if str(r[0]).startswith('[ 합')]\n"
      "print(ws.title, *[v for v in rows[0] if isinstance(v, (int, float))])\" " +
      xlsx.string();
  return tavrel::testing::CommandOutput(command);
}

// Prints with `window` through the preview; the preview's page count, or
// -1 when nothing was shown.
int PreviewPages(tavrel::reports::ui::ReportWindow& window) {
  int pages = -1;
  window.ask_print_setup = [](const PrintSettings& settings) { return settings; };
  window.run_preview = [&](PreviewWindow& preview) { pages = preview.page_count(); };
  window.findChild<QAbstractButton*>("PrintOkButton")->click();
  return pages;
}

template <typename T>
T* Child(QWidget& window, const char* name) {
  T* child = window.findChild<T*>(QString::fromLatin1(name));
  if (!child) qFatal("no %s", name);
  return child;
}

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
    fs::path spool = sample.program.module->project().temp_dir / "RptTemp";
    {
      CoverWindow window(*sample.program.module);
      QVERIFY(window.Open());
      QCOMPARE(window.objectName(), QString("TEtrga_00Form"));
      QCOMPARE(window.windowTitle(), Utf8("표지출력"));
      QCOMPARE(window.findChild<QLineEdit*>("EditTitle")->text(), Utf8("산  출  내  역  서"));
      auto* forms = window.findChild<QComboBox*>("DBLookupComboBoxFormName");
      QVERIFY(!forms->isEnabled());
      QCOMPARE(forms->currentText(), Utf8("1  산출내역서 표지"));
      QCOMPARE(window.findChild<QLabel*>("LabelDisplayName")->text(), Utf8("산출내역서 표지"));
      QCOMPARE(window.cover().amount(), 508574835.0);  // the bid total

      window.findChild<QLineEdit*>("EditSum")->setText(Utf8("1,234,000"));
      window.findChild<QLineEdit*>("EditCompany")->setText(Utf8("○○건설 주식회사"));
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
      QCOMPARE(window.findChild<QProgressBar*>("GaugeCount")->value(), 1);
      window.findChild<QAbstractButton*>("CloseButton")->click();
      QVERIFY(!fs::exists(spool));
    }
    std::string text = PdfText(out / "cover.pdf");
    QVERIFY2(text.find("(￦1,234,000)") != std::string::npos, text.c_str());
    QVERIFY2(text.find("일백이십삼만사천원정") != std::string::npos, text.c_str());
    QVERIFY(sample.program.interaction.shown.empty());
  }

  void ASumThatIsNoNumberStopsThePrint() {
    OpenSample sample;
    CoverWindow window(*sample.program.module);
    QVERIFY(window.Open());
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
    dialog.findChild<QAbstractButton*>("OkButton")->click();
    QCOMPARE(loader.Setup().paper_top, 100);
    QCOMPARE(loader.Setup().line_count, 2);
    QCOMPARE(loader.page_offset, 10);
    QCOMPARE(loader.line_weight, 2);
  }

  void TheBillWindowsChoicesAndItsPartialPrint() {
    OpenSample sample;
    fs::path temp = sample.program.module->project().temp_dir;
    {
      BillWindow window(*sample.program.module);
      QVERIFY(window.Open());
      QCOMPARE(window.objectName(), QString("TEmr10_00Form"));
      QCOMPARE(window.windowTitle(), Utf8("공종별 내역서 출력"));
      QCOMPARE(Child<QComboBox>(window, "DBLookupComboBoxSumFormName")->currentText(), Utf8("1  공종별 집계표 (13열)"));
      QVERIFY(Child<QRadioButton>(window, "SeparateRadioButton")->isChecked());
      // The labour quantities are left blank only on a blank bill, the
      // division choices only go with the sheets.
      auto* labour = Child<QCheckBox>(window, "LaborQuanCheckBox");
      QVERIFY(!labour->isEnabled());
      Child<QRadioButton>(window, "GongRadioButton")->setChecked(true);
      QVERIFY(labour->isEnabled());
      Child<QRadioButton>(window, "SilRadioButton")->setChecked(true);
      auto* page_skip = Child<QCheckBox>(window, "BusanmulPageSkipCheckBox");
      QVERIFY(page_skip->isEnabled());
      Child<QCheckBox>(window, "SumPrintCheckBox")->setChecked(false);
      QVERIFY(!page_skip->isEnabled() && !Child<QLabel>(window, "LabelDisplaySumName")->isEnabled());
      Child<QCheckBox>(window, "SumPrintCheckBox")->setChecked(true);
      // The block table waits in the temporary directory while the window is open.
      QVERIFY(fs::exists(temp / "ETMP241.DBF"));

      // The whole bill: three sheets and two blocks for 건축공사 > 가설공사, ...
      QCOMPARE(PreviewPages(window), 19);
      // 부분자료: a parent and one of its sub-categories.
      window.choose_categories = [](std::set<std::string>& list) {
        list = {"0101", "010101"};
      };
      Child<QPushButton>(window, "Choice1BitBtn")->click();
      QVERIFY(!Child<QCheckBox>(window, "AllCheckBox1")->isChecked());
      QCOMPARE(PreviewPages(window), 2);
      // Nothing chosen falls back on everything; nothing at all is refused.
      window.choose_categories = [](std::set<std::string>&) {};
      Child<QPushButton>(window, "Choice1BitBtn")->click();
      QVERIFY(Child<QCheckBox>(window, "AllCheckBox1")->isChecked());
      Child<QCheckBox>(window, "AllCheckBox1")->setChecked(false);
      QCOMPARE(PreviewPages(window), -1);
      QCOMPARE(sample.program.interaction.Texts(), std::vector<std::string>{"선택된 공종이 없습니다."});
      window.findChild<QAbstractButton*>("CloseButton")->click();
      QVERIFY(!fs::exists(temp / "ETMP241.DBF"));
    }
    QVERIFY(!fs::exists(temp / "RptTemp"));
  }

  void TheBillChecksBothFormsWhenItOpens() {
    OpenSample sample;
    fs::remove(sample.FormTable("EMR11_S1.DBF"));
    BillWindow window(*sample.program.module);
    QVERIFY(!window.Open());
    QCOMPARE(sample.program.interaction.Texts(), std::vector<std::string>{"그려진 프린트폼이 없습니다(2)."});
    QVERIFY(fs::is_empty(sample.program.module->project().temp_dir));
  }

  void TheCategorySummaryTakesTheSubCategoriesOfOne() {
    OpenSample sample;
    CategorySummaryWindow window(*sample.program.module);
    QVERIFY(window.Open());
    QCOMPARE(window.windowTitle(), Utf8("공종별 집계표 출력"));
    QCOMPARE(PreviewPages(window), 1);
    window.choose_categories = [](std::set<std::string>& list) { list = {"0101", "0102", "0103", "0104"}; };
    Child<QPushButton>(window, "Choice1BitBtn")->click();
    QCOMPARE(PreviewPages(window), 1);
    Child<QCheckBox>(window, "AllCheckBox1")->setChecked(false);
    window.choose_categories = [](std::set<std::string>&) {};
    Child<QPushButton>(window, "Choice1BitBtn")->click();
    Child<QCheckBox>(window, "AllCheckBox1")->setChecked(false);
    QCOMPARE(PreviewPages(window), -1);
    QCOMPARE(sample.program.interaction.Texts(), std::vector<std::string>{"선택된 공종 리스트가 없습니다."});
  }

  // 엑셀로 저장 writes the whole report, whatever pages are chosen for
  // printing; a file that cannot be written is said. The cover has no
  // spreadsheet.
  void TheSpreadsheetButtonWritesTheWholeReport() {
    OpenSample sample;
    tavrel::testing::TempDir out;
    CategorySummaryWindow window(*sample.program.module);
    QVERIFY(window.Open());
    Child<QSpinBox>(window, "SpinEditPrintPageFirst")->setValue(5);
    window.ask_xlsx_path = [&] { return std::optional<fs::path>(out / "summary.xlsx"); };
    Child<QPushButton>(window, "SaveXlsxButton")->click();
    QCOMPARE(SpreadsheetTotal(out / "summary.xlsx"), std::string("공종별 집계표 81065555 382476600 45032680 508574835\n"));
    window.ask_xlsx_path = [&] { return std::optional<fs::path>(out / "missing" / "summary.xlsx"); };
    Child<QPushButton>(window, "SaveXlsxButton")->click();
    QCOMPARE(sample.program.interaction.shown.size(), size_t{1});
    QVERIFY(sample.program.interaction.Texts()[0].rfind("엑셀 파일을 저장하지 못했습니다.", 0) == 0);
    CoverWindow cover(*sample.program.module);
    QVERIFY(!cover.findChild<QPushButton*>("SaveXlsxButton"));
  }

  void TheAnalysisDetailRanksItsRemarkBoxes() {
    OpenSample sample;
    tavrel::reports::ui::AnalysisDetailReportWindow window(*sample.program.module, {"5691001", "5691003"});
    QVERIFY(window.Open());
    QCOMPARE(Child<QLabel>(window, "LabelDisplayStatus")->text(), Utf8("선 택 한 자 료 를 출 력 합 니 다."));
    auto* blank = Child<QCheckBox>(window, "RemarkPrintCheckBox");
    auto* code = Child<QCheckBox>(window, "RemarkCheckBox");
    auto* own = Child<QCheckBox>(window, "RemarkCodePrintCheckBox");
    QVERIFY(code->isChecked() && !own->isEnabled());
    blank->setChecked(true);
    QVERIFY(!code->isChecked() && !code->isEnabled() && !own->isEnabled());
    blank->setChecked(false);
    own->setChecked(true);
    QVERIFY(own->isChecked() && code->isEnabled());
    code->setChecked(true);
    QVERIFY(!own->isChecked() && !own->isEnabled());
    QCOMPARE(PreviewPages(window), 1);
    tavrel::reports::ui::AnalysisListReportWindow list(*sample.program.module, {});
    QVERIFY(list.Open());
    QCOMPARE(Child<QLabel>(list, "LabelDisplayStatus")->text(), Utf8("전 체 자 료 를 출 력 합 니 다."));
    QCOMPARE(PreviewPages(list), 1);
  }

  void TheOverallSummaryWindowNeedsTheSummaryOpen() {
    OpenSample sample;
    {
      tavrel::reports::ui::OverallSummaryWindow window(*sample.program.module);
      QVERIFY(!window.Open());
    }
    QVERIFY(tavrel::data::PrepareTable(*sample.program.module, "ECODW0.DBF", "T", "Y"));
    tavrel::reports::ui::OverallSummaryWindow window(*sample.program.module);
    QVERIFY(window.Open());
    QCOMPARE(window.objectName(), QString("TEtrw0_00Form"));
    QCOMPARE(Child<QLabel>(window, "LabelDisplayStatus")->text(), Utf8("* 총괄 집계표의 공란도 출력되므로"));
    QCOMPARE(Child<QLabel>(window, "Label1")->text(), Utf8("출력하기 전에 맨 아래 공란을 삭제한 후 출력하세요!"));
    QCOMPARE(PreviewPages(window), 1);
    QVERIFY(sample.program.interaction.shown.empty());
  }

  void ThePrintCommandsOpenTheCategoryReports() {
    OpenSample sample;
    sample.program.module->project().closing = true;
    (void)tavrel::app::CloseWorkingSet(*sample.program.module);
    tavrel::app::ui::MainWindow window(*sample.program.module);
    window.Start(sample.program.project);
    for (const char* action : {"ActionPrintA", "ActionPrintB"}) {
      QString title;
      WhenModal([&](QWidget* modal) {
        title = modal->windowTitle();
        modal->close();
      });
      window.Action(action)->trigger();
      QCOMPARE(title, Utf8(std::string(action) == "ActionPrintA" ? "공종별 내역서 출력" : "공종별 집계표 출력"));
    }
  }

  void ThePrintCommandOpensTheCoverWindow() {
    OpenSample sample;
    sample.program.module->project().closing = true;
    (void)tavrel::app::CloseWorkingSet(*sample.program.module);
    tavrel::app::ui::MainWindow window(*sample.program.module);
    window.Start(sample.program.project);
    QString title;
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
