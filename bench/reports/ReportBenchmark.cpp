// ReportBenchmark: a synthetic form-driven document of 3,000 landscape
// pages — a bill of quantities with one main row a line (names, quantities,
// unit prices and amounts computed by form variables), a subtotal every 20
// rows, a total, page titles and footers, and each category's last page
// filled with empty rows — laid out into the page recorder, and then laid
// out with the fonts' own widths and written as a PDF.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QGuiApplication>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "data/DataModule.h"
#include "data/Interaction.h"
#include "data/MasterTemplates.h"
#include "data/WorkingSetPreparation.h"
#include "reports/DefinitionTables.h"
#include "reports/FormLoader.h"
#include "reports/ItemColumns.h"
#include "reports/PageRecorder.h"
#include "reports/ReportFrame.h"
#include "reports/render/FontResolver.h"
#include "reports/render/OffscreenPlatform.h"
#include "reports/render/PdfOutput.h"
#include "reports/render/QtTextMeasure.h"
#include "xbase/Cp949.h"

namespace tavrel::bench {
namespace {

namespace fs = std::filesystem;
using reports::DefinitionRecord;

// With 24 rows a page, 72,000 main rows fill 3,000 pages by themselves. Subtotals, totals and
// filled pages only add to that, so fewer than 3,000 pages means the layout stopped early.
constexpr int kPages = 3000;
constexpr int kRowsPerPage = 24;  // what the form below holds between title and footer
// A category ends every 230 rows: rows 229, 459 and so on close one, 313 times in 72,000 rows,
// with a last partial category after them.
constexpr int kRowsPerCategory = 230;

// Messages go to standard error, converted from CP949, and every question gets back the default
// answer it was asked with, so nothing waits for a user.
class QuietInteraction final : public data::Interaction {
 public:
  void ShowMessage(std::string_view text, std::string_view, data::Icon) override {
    std::fprintf(stderr, "report_bench: %s\n", Cp949ToUtf8(text).c_str());
  }
  data::Answer Ask(std::string_view, std::string_view, data::Icon, data::Buttons, data::Answer answer) override {
    return answer;
  }
  void SetBusy(bool) override {}
};

// The height is stored as minus twice the size and the text height as twice the size, so size 9
// gives -18 and 18. `bold` adds only the bold style.
std::string Font(const char* face, int size, bool bold = false) {
  reports::ItemFont font;
  font.face = Utf8ToCp949(face);
  font.height = -2 * size;
  font.text_height = size * 2;
  if (bold) font.styles = reports::kBold;
  return reports::ItemFontText(font);
}

// Builds a definition record of name/value pairs. The caption is converted to CP949 and the field
// number is written as text. At most one extra pair can be added through more_name and more_value.
DefinitionRecord Item(const char* area, const char* type, int x, int y, int h, int w, const char* line,
                      const char* align, const std::string& font, const std::string& caption = "", int field = 0,
                      const char* more_name = nullptr, const char* more_value = nullptr) {
  DefinitionRecord record = {{"AREA", area},       {"TYPE", type},     {"BSIZE", reports::BoxSizeText(x, y, h, w)},
                             {"LINE", line},       {"ALIGNMENT", align}, {"ITEMFONT", font},
                             {"CAPTION", Utf8ToCp949(caption)}, {"ITEMFIELDS", std::to_string(field)},
                             {"PRNCHARNO", "001040"}};
  if (more_name) record.push_back({more_name, more_value});
  return record;
}

// A right-aligned numeric item, 36 high, whose CAL expression over the field variables gives the
// variable VALNAME. With `add` it carries VALADD, as the subtotal and total variables that gather
// A and B do.
DefinitionRecord Variable(const char* area, int x, int w, const char* name, const char* cal, bool add) {
  DefinitionRecord record = Item(area, "V", x, 0, 36, w, "LR B", "R", Font("굴림체", 9), "#,##0");
  record.push_back({"VALNAME", name});
  record.push_back({"CAL", cal});
  record.push_back({"ROUNDCUT", "C"});
  record.push_back({"ROUNDCUTNO", "1"});
  if (add) record.push_back({"VALADD", "A"});
  return record;
}

// A landscape bill: title and column heads, a 10-column main row, a
// subtotal and a total, a page number in the footer.
void WriteForm(const fs::path& program_dir) {
  fs::path dir = reports::FormDirectory(program_dir);
  // A failed write is only reported, so a broken form shows up later as a failed Open or a short
  // document.
  auto write = [&](reports::DefinitionKind kind, const std::vector<DefinitionRecord>& records, const char* n = "") {
    Status status = reports::WriteDefinitionTable(dir / reports::DefinitionFileName("EBNCH", kind, n), kind, records);
    if (!status.ok()) std::fprintf(stderr, "report_bench: %s\n", status.message().c_str());
  };
  write(reports::DefinitionKind::kMain,
        {{{"FORMNO", "1"}, {"FORMNAME", "bench"}, {"PAPERTYPE", "1"}, {"MTITLEHEIG", "120"}, {"DETAILHEIG", "36"},
          {"STOTALHEIG", "36"}, {"GTOTALHEIG", "36"}, {"FOOTERHEIG", "40"}, {"PAPERLEFTM", "80"},
          {"PAPERTOPMA", "60"}, {"PAPERHEIGH", "580"}, {"FORMLASTLI", "Y"}, {"LASTPRINTF", "*"}}});
  // The WSEQNO numbers are what the items' ITEMFIELDS refer to. Field 7, of type P, is the
  // footer's page number.
  write(reports::DefinitionKind::kFields,
        {{{"WSEQNO", "1"}, {"WCHKFIELD", "*"}, {"WFIELDNAME", "G-NAME"}, {"WFIELDTYPE", "C"}},
         {{"WSEQNO", "2"}, {"WCHKFIELD", "*"}, {"WFIELDNAME", "G-SPEC"}, {"WFIELDTYPE", "C"}},
         {{"WSEQNO", "3"}, {"WCHKFIELD", "*"}, {"WFIELDNAME", "G-UNIT"}, {"WFIELDTYPE", "C"}},
         {{"WSEQNO", "4"}, {"WCHKFIELD", "*"}, {"WFIELDNAME", "G-QUAN"}, {"WFIELDTYPE", "N"}},
         {{"WSEQNO", "5"}, {"WCHKFIELD", "*"}, {"WFIELDNAME", "G-CST"}, {"WFIELDTYPE", "N"}},
         {{"WSEQNO", "6"}, {"WCHKFIELD", "*"}, {"WFIELDNAME", "G-LABOR"}, {"WFIELDTYPE", "N"}},
         {{"WSEQNO", "7"}, {"WCHKFIELD", "*"}, {"WFIELDNAME", "G-PAGE"}, {"WFIELDTYPE", "P"}}});
  // Names fields 4, 5 and 6 Q, C and L, which the detail expressions Q*C and Q*L use. On row 0,
  // Q=1 and C=1000, so A is 1000.
  write(reports::DefinitionKind::kVariables,
        {{{"WSEQNO", "4"}, {"WFIELDVALN", "Q"}}, {{"WSEQNO", "5"}, {"WFIELDVALN", "C"}},
         {{"WSEQNO", "6"}, {"WFIELDVALN", "L"}}});
  std::string body = Font("굴림체", 9);
  std::vector<DefinitionRecord> items = {
      Item("MT", "T", 0, 0, 60, 1520, "", "C", Font("바탕", 18, true), "공 종 별 내 역 서"),
      Item("MT", "T", 0, 70, 40, 300, "LRTB", "C", body, "품    명"),
      Item("MT", "T", 300, 70, 40, 240, "LRTB", "C", body, "규    격"),
      Item("MT", "T", 540, 70, 40, 80, "LRTB", "C", body, "단위"),
      Item("MT", "T", 620, 70, 40, 140, "LRTB", "C", body, "수  량"),
      Item("MT", "T", 760, 70, 40, 380, "LRTB", "C", body, "재  료  비"),
      Item("MT", "T", 1140, 70, 40, 380, "LRTB", "C", body, "노  무  비"),
      Item("DE", "F", 0, 0, 36, 300, "L  B", "L", body, "", 1),
      Item("DE", "F", 300, 0, 36, 240, "L  B", "L", body, "", 2),
      Item("DE", "F", 540, 0, 36, 80, "L  B", "C", body, "", 3),
      Item("DE", "F", 620, 0, 36, 140, "L  B", "R", body, "#,##0.00", 4),
      Item("DE", "F", 760, 0, 36, 180, "L  B", "R", body, "#,##0", 5),
      Variable("DE", 940, 200, "A", "Q*C", false),
      Item("DE", "F", 1140, 0, 36, 180, "L  B", "R", body, "#,##0", 6),
      Variable("DE", 1320, 200, "B", "Q*L", false),
      Item("SH", "T", 0, 0, 36, 760, "L TB", "C", body, "[ 소    계 ]"),
      Variable("SH", 940, 200, "S", "A", true),
      Variable("SH", 1320, 200, "T", "B", true),
      Item("GH", "T", 0, 0, 36, 760, "L TB", "C", body, "[ 합    계 ]"),
      Variable("GH", 940, 200, "G", "A", true),
      Variable("GH", 1320, 200, "H", "B", true),
      Item("FO", "F", 0, 4, 36, 1520, "  T ", "C", body, "", 7),
  };
  write(reports::DefinitionKind::kItems, items, "1");
}

// The rows of the synthetic bill.
class SyntheticBill final : public reports::ReportBody {
 public:
  // 3,000 × 24 = 72,000 main rows.
  int rows = kPages * kRowsPerPage;

  const xbase::Table* TableNamed(std::string_view) const override { return nullptr; }
  Result<reports::ComputedField> Computed(std::string_view name) override {
    // Every value comes from row_, so each layout makes the same document. Row 3 gives quantity 1
    // + 111/7 ≈ 16.86, material 1039 and labour 21.
    if (name == "G-NAME") return reports::ComputedField::Text(names_[static_cast<size_t>(row_ % 50)]);
    if (name == "G-SPEC") return reports::ComputedField::Text(specs_[static_cast<size_t>(row_ % 7)]);
    if (name == "G-UNIT") return reports::ComputedField::Text(unit_);
    if (name == "G-QUAN") return reports::ComputedField::Amount(1 + (row_ * 37 % 1000) / 7.0);
    if (name == "G-CST") return reports::ComputedField::Amount(1000 + row_ * 13 % 90000);
    if (name == "G-LABOR") return reports::ComputedField::Amount(row_ * 7 % 50000);
    // Any other name gets empty text.
    return reports::ComputedField::Text({});
  }
  Status Print(reports::ReportFrame& frame) override {
    reports::BandEngine& engine = frame.engine();
    TAVREL_RETURN_IF_ERROR(frame.PrintFirstTitle());
    // row_ is a member, not a loop local, because Computed must see the row that PrintMainRow is
    // printing.
    for (row_ = 0; row_ < rows; ++row_) {
      TAVREL_RETURN_IF_ERROR(engine.PrintMainRow(true));
      // After rows 19, 39, 59 and so on, a subtotal band.
      if (row_ % 20 == 19) TAVREL_RETURN_IF_ERROR(engine.PrintBand(reports::Band::kSh));
      if (row_ % kRowsPerCategory == kRowsPerCategory - 1) {
        // The category's last page is filled with empty rows, and then its total band is printed.
        TAVREL_RETURN_IF_ERROR(engine.FillPage(reports::Band::kDm, true));
        TAVREL_RETURN_IF_ERROR(engine.PrintBand(reports::Band::kGh));
      }
    }
    // After the last row, its page is filled as well.
    return engine.FillPage(reports::Band::kDm, false);
  }

 private:
  int row_ = 0;
  // 50 names and 7 specs, chosen by row_ % 50 and row_ % 7.
  std::vector<std::string> names_ = [] {
    std::vector<std::string> names;
    for (int i = 0; i < 50; ++i) names.push_back(Utf8ToCp949("철근콘크리트 타설 " + std::to_string(i)));
    return names;
  }();
  std::vector<std::string> specs_ = [] {
    std::vector<std::string> specs;
    for (const char* spec : {"25-24-15", "D13", "THK 200", "H=1.5m", "Φ100", "SD400", "기계"}) {
      specs.push_back(Utf8ToCp949(spec));
    }
    return specs;
  }();
  std::string unit_ = Utf8ToCp949("㎥");
};

// A program directory with the form and an open (empty) project.
class Workspace {
 public:
  // Named after the process id so that concurrent runs do not share a directory. It is removed
  // first in case an earlier process with the same id left it behind.
  Workspace() : dir_(fs::temp_directory_path() / ("report_bench." + std::to_string(getpid()))) {
    fs::remove_all(dir_);
    (void)data::WriteProgramDirectory(dir_);
    WriteForm(dir_);
    data::ProjectState& project = module_.project();
    project.project_code = "BENCH";
    project.work_dir = dir_ / "_USER" / "BENCH";
    project.temp_dir = dir_ / "_MASTER" / "_TMP" / "BENCH";
    fs::create_directories(project.work_dir);
    fs::create_directories(project.temp_dir);
    // Only these two tables are prepared, because the form reads nothing from tables.
    for (const char* name : {"EKOG10.DBF", "EMST10.DBF"}) (void)data::PrepareTable(module_, name, "F", "Y");
  }
  // Tables are closed before their directory is removed.
  ~Workspace() {
    module_.CloseAll();
    fs::remove_all(dir_);
  }
  data::DataModuleTav10& module() { return module_; }
  const fs::path& dir() const { return dir_; }

  // Lays the bill out; the pages it made.
  size_t LayOut(reports::PageRecorder& pages, reports::TextMeasure& measure) {
    SyntheticBill bill;
    reports::ReportFrame frame(module_, bill);
    frame.remember_forms = false;
    // A failed Open or Run returns 0 pages, which the caller reports as a document shorter than
    // 3,000 pages.
    if (!frame.Open("EBNCH")) return 0;
    // Cleared because the recorder is reused across iterations and must hold only this layout's
    // pages.
    pages.Clear();
    if (!frame.Run(pages, measure)) return 0;
    return pages.pages().size();
  }

 private:
  fs::path dir_;
  QuietInteraction interaction_;
  // dir_ and interaction_ are declared before module_, so they are built before module_ receives
  // them. Moving module_ above them would hand it an empty path.
  data::DataModuleTav10 module_{dir_, interaction_};
};

void BM_LayOut3000PagesIntoTheRecorder(benchmark::State& state) {
  Workspace workspace;
  // A fixed-pitch measure, so this benchmark times layout alone, without font metrics.
  reports::FixedPitchMeasure measure;
  reports::PageRecorder pages;
  size_t count = 0;
  for (auto _ : state) count = workspace.LayOut(pages, measure);
  // The check uses the count from the last iteration.
  if (count < kPages) state.SkipWithError("the document is shorter than 3,000 pages");
  state.counters["pages"] = static_cast<double>(count);
}
BENCHMARK(BM_LayOut3000PagesIntoTheRecorder)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// What the desktop program and tavrel-cli do: lay out with the fonts' own
// widths, then write the PDF.
void BM_Pdf3000Pages(benchmark::State& state) {
  Workspace workspace;
  // The resolver serves both measuring and writing, so the PDF embeds the fonts the layout
  // measured with.
  reports::render::FontResolver fonts;
  reports::render::QtTextMeasure measure(fonts);
  reports::PageRecorder pages;
  fs::path pdf = workspace.dir() / "bench.pdf";
  size_t count = 0;
  for (auto _ : state) {
    count = workspace.LayOut(pages, measure);
    // Each iteration writes over the same file, which is what KB_per_page measures after the loop.
    Status written = reports::render::WritePdf(pages, pdf, fonts);
    if (!written.ok()) state.SkipWithError(written.message().c_str());
  }
  if (count < kPages) state.SkipWithError("the document is shorter than 3,000 pages");
  state.counters["pages"] = static_cast<double>(count);
  state.counters["KB_per_page"] = static_cast<double>(fs::file_size(pdf)) / 1024.0 / static_cast<double>(count);
}
BENCHMARK(BM_Pdf3000Pages)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
}  // namespace tavrel::bench

int main(int argc, char** argv) {
  // Called before QGuiApplication is built, because Qt chooses its platform plugin when the
  // application is constructed.
  tavrel::reports::render::UseOffscreenWithoutDisplay();
  // QtTextMeasure and WritePdf need a Qt application. Qt removes its own options from argv before
  // benchmark::Initialize parses the rest.
  QGuiApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
