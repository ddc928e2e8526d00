// BillReportBenchmark: the complete bill of quantities with its summary
// sheets, as the bill window prints it by default (every category on pages
// of its own), of the large generated estimate (3,000 categories, 60,000
// items) recalculated first: laid out with the fonts' widths into the page
// recorder and written as a PDF with its fonts embedded. The estimate is
// made and recalculated outside the timings.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "calc/Recalculation.h"
#include "estimate/EstimateWorkspace.h"
#include "reports/BillReport.h"
#include "reports/FormLoader.h"
#include "reports/PageRecorder.h"
#include "reports/ReportFrame.h"
#include "reports/render/PdfRendering.h"

namespace tavrel::bench {
namespace {

namespace fs = std::filesystem;

// The generated estimate, recalculated, with the bill's forms beside it.
EstimateWorkspace* Shared() {
  static std::unique_ptr<EstimateWorkspace> workspace = []() -> std::unique_ptr<EstimateWorkspace> {
    auto opened = EstimateWorkspace::Open(EstimateSize::Scaled(1), 20260815, "bill_report_bench");
    if (!opened) return nullptr;
    if (!calc::Recalculation(opened->module()).RecalculateAll()) return nullptr;
    fs::path forms = reports::FormDirectory(opened->program_dir());
    fs::create_directories(forms);
    for (const auto& entry : fs::directory_iterator(reports::FormDirectory(TAVREL_STAGE_DIR))) {
      std::string name = entry.path().filename().string();
      if (name.rfind("EMR1", 0) == 0)
        fs::copy_file(entry.path(), forms / name, fs::copy_options::overwrite_existing);
    }
    return opened;
  }();
  return workspace.get();
}

reports::render::PdfRendering& Rendering() {
  static reports::render::PdfRendering rendering;
  return rendering;
}

// Lays the complete bill out into `pages`; false when it did not print.
bool LayOutBill(data::DataModuleTav10& module, reports::PageRecorder& pages) {
  reports::BillReport bill;
  reports::ReportFrame frame(module, bill);
  frame.remember_forms = false;
  bool printed =
      frame.Open("EMR10", "EMR11") && bill.Open(module) && frame.Run(pages, Rendering().measure());
  frame.Close();
  return printed;
}

void BM_CompleteBillIntoTheRecorder(benchmark::State& state) {
  EstimateWorkspace* workspace = Shared();
  if (!workspace) return state.SkipWithError("the estimate could not be made");
  size_t count = 0;
  for (auto _ : state) {
    reports::PageRecorder pages;
    if (!LayOutBill(workspace->module(), pages))
      return state.SkipWithError("the bill did not print");
    count = pages.pages().size();
  }
  state.counters["pages"] = static_cast<double>(count);
}
BENCHMARK(BM_CompleteBillIntoTheRecorder)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

void BM_CompleteBillToPdf(benchmark::State& state) {
  EstimateWorkspace* workspace = Shared();
  if (!workspace) return state.SkipWithError("the estimate could not be made");
  fs::path pdf = workspace->program_dir() / "bill.pdf";
  size_t count = 0;
  for (auto _ : state) {
    reports::PageRecorder pages;
    if (!LayOutBill(workspace->module(), pages))
      return state.SkipWithError("the bill did not print");
    Status written = Rendering().Write(pages, pdf);
    if (!written.ok()) return state.SkipWithError(written.message().c_str());
    count = pages.pages().size();
  }
  state.counters["pages"] = static_cast<double>(count);
  state.counters["KB_per_page"] =
      static_cast<double>(fs::file_size(pdf)) / 1024.0 / static_cast<double>(count);
}
BENCHMARK(BM_CompleteBillToPdf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace
}  // namespace tavrel::bench

BENCHMARK_MAIN();
