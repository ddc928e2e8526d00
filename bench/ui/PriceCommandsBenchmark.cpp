// The commands that touch every item of the large generated estimate (3,000
// categories, 60,000 items) as the user runs them in the main window: 재계산
// (F7), the batch price window opening on its freshly collected material
// list (F11), and that window's 내역 재계산 (the list's prices applied and the
// project recalculated). The project is opened through the main window's
// open command; every command ends with its windows painted on the offscreen
// platform.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

#include "EstimateWorkspace.h"
#include "FrameWatch.h"
#include "OffscreenBenchmarks.h"
#include "app/ProjectFiles.h"
#include "app/ui/MainWindow.h"
#include "views/ui/BatchPriceWindow.h"
#include "views/ui/MaterialListModel.h"
#include "xbase/Cp949.h"

namespace tavrel::bench {
namespace {

namespace fs = std::filesystem;

constexpr uint32_t kSeed = 20260815;

// Questions get their default answer without a word: opening the batch
// window on a list it collected before asks whether to collect it again,
// which a user answers yes as the default does. Messages are failures and
// are shown and counted.
class QuietInteraction final : public data::Interaction {
 public:
  void ShowMessage(std::string_view text, std::string_view title, data::Icon) override {
    ++shown_;
    std::fprintf(stderr, "shown: %s: %s\n", Cp949ToUtf8(title).c_str(), Cp949ToUtf8(text).c_str());
  }
  data::Answer Ask(std::string_view, std::string_view, data::Icon, data::Buttons,
                   data::Answer default_answer) override {
    return default_answer;
  }
  void SetBusy(bool) override {}

  int shown() const { return shown_; }

 private:
  int shown_ = 0;
};

// The generated estimate as an archive, opened in the main window, made once.
struct OpenProgram {
  std::unique_ptr<EstimateWorkspace> workspace;
  QuietInteraction interaction;
  std::unique_ptr<data::DataModuleTav10> module;
  std::unique_ptr<app::ui::MainWindow> window;
  size_t items = 0;
};

std::unique_ptr<OpenProgram> shared_program;
bool shared_tried = false;

std::optional<fs::path> WriteArchive(EstimateWorkspace& workspace) {
  data::DataModuleTav10& generated = workspace.module();
  generated.Main("ECOD40").ClearMasterSource();
  generated.Main("EMST10").ClearMasterSource();
  generated.CloseAll();
  fs::path archive = workspace.program_dir() / "estimate.Tav";
  if (!app::SaveArchive(generated, archive)) return std::nullopt;
  return archive;
}

std::unique_ptr<OpenProgram> MakeProgram() {
  auto program = std::make_unique<OpenProgram>();
  program->workspace = EstimateWorkspace::Open(EstimateSize{}, kSeed, "price_commands_bench");
  if (!program->workspace) return nullptr;
  program->items = EstimateSize{}.bill.items;
  std::optional<fs::path> archive = WriteArchive(*program->workspace);
  if (!archive) {
    std::fprintf(stderr, "price_commands_bench: the estimate could not be written as an archive\n");
    return nullptr;
  }
  const fs::path& program_dir = program->workspace->program_dir();
  program->module = std::make_unique<data::DataModuleTav10>(program_dir, program->interaction);
  program->module->project().program_dir = program_dir;
  program->window = std::make_unique<app::ui::MainWindow>(*program->module);
  program->window->open_dialog = [archive] { return archive; };
  program->window->resize(1280, 900);
  program->window->show();
  QApplication::processEvents();
  program->window->Action("ActionFileOpen")->trigger();
  QApplication::processEvents();
  if (!program->module->project().IsOpen() || program->window->estimate() == nullptr ||
      program->interaction.shown() != 0) {
    std::fprintf(stderr, "price_commands_bench: the project did not open\n");
    return nullptr;
  }
  return program;
}

OpenProgram* Shared() {
  if (!shared_tried) shared_program = MakeProgram();
  shared_tried = true;
  return shared_program.get();
}

// Lets deferred layout run, then paints now what the user sees.
void Show(QWidget& widget) {
  QApplication::processEvents();
  widget.repaint();
}

// The batch window as the main window's batch input command makes it, shown
// without its modal loop so that the benchmark can go on driving it. The
// estimate window goes back to where the user was once the prices are in.
std::unique_ptr<views::ui::BatchPriceWindow> MakeBatchWindow(OpenProgram& program) {
  app::ui::MainWindow& main = *program.window;
  auto batch = std::make_unique<views::ui::BatchPriceWindow>(*program.module, main.recalculation(), &main);
  views::ui::EstimateWindow* estimate = main.estimate();
  views::ui::EstimateWindow::Position position = estimate->CurrentPosition();
  QObject::connect(batch.get(), &views::ui::BatchPriceWindow::PricesApplied, &main,
                   [estimate, position] { estimate->ShowPosition(position); });
  return batch;
}

bool ListIsShown(const OpenProgram& program, const views::ui::BatchPriceWindow& batch) {
  return batch.isVisible() && batch.model()->rowCount() > 0 && program.interaction.shown() == 0;
}

void SetCounters(benchmark::State& state, const OpenProgram& program, int list_rows = 0) {
  state.counters["items"] = static_cast<double>(program.items);
  if (list_rows > 0) state.counters["list_rows"] = list_rows;
}

// 재계산 (F7) from the main window's command.
void BM_RecalculateCommand(benchmark::State& state) {
  OpenProgram* program = Shared();
  if (!program) return state.SkipWithError("the estimate could not be opened");
  FrameWatch frames;
  for (auto _ : state) {
    frames.Start();
    program->window->Action("ActionReCalculation")->trigger();
    Show(*program->window);
    frames.Stop();
    if (program->interaction.shown() != 0) return state.SkipWithError("the recalculation failed");
  }
  SetCounters(state, *program);
  state.counters["longest_frame_ms"] = frames.longest();
}
BENCHMARK(BM_RecalculateCommand)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Opens the project afresh from its archive, its changes dropped: the
// working set is packed when a project opens, so every collection of the
// list starts from the same tables.
bool Reopen(OpenProgram& program) {
  program.module->project().modified = false;
  program.window->Action("ActionFileClose")->trigger();
  program.window->Action("ActionFileOpen")->trigger();
  QApplication::processEvents();
  return program.module->project().IsOpen() && program.window->estimate() != nullptr &&
         program.interaction.shown() == 0;
}

// Opens the batch window on the bill and waits for its list; false when no
// list came.
bool OpenBatchWindow(OpenProgram& program, int& list_rows) {
  std::unique_ptr<views::ui::BatchPriceWindow> batch = MakeBatchWindow(program);
  // As the main window opens it: shown, and activated from the event loop
  // once it is up.
  batch->show();
  QElapsedTimer waited;
  waited.start();
  while (!batch->activated() && waited.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 5);
  bool usable = batch->Activate();
  Show(*batch);
  if (!usable || !ListIsShown(program, *batch)) return false;
  list_rows = batch->model()->rowCount();
  return true;
}

// 단가일괄입력 (F11): the window made, shown, its list collected from the bill
// and painted, in a project just opened. With 0 the project has no list yet;
// with 1 the list was collected once before in the session, so the window
// asks whether to collect again, is answered yes, and deletes the old rows
// first.
void BM_OpenBatchPriceWindow(benchmark::State& state) {
  OpenProgram* program = Shared();
  if (!program) return state.SkipWithError("the estimate could not be opened");
  int list_rows = 0;
  FrameWatch frames;
  for (auto _ : state) {
    state.PauseTiming();
    bool ready = Reopen(*program);
    for (int64_t before = 0; ready && before < state.range(0); ++before) {
      ready = OpenBatchWindow(*program, list_rows);
    }
    if (!ready) return state.SkipWithError("the project did not open afresh");
    state.ResumeTiming();
    frames.Start();
    bool collected = OpenBatchWindow(*program, list_rows);
    frames.Stop();
    if (!collected) return state.SkipWithError("the list was not collected");
    // The window's layout went to the settings file as it closed; that is
    // counted, as the user waits for it too.
  }
  SetCounters(state, *program, list_rows);
  state.counters["longest_frame_ms"] = frames.longest();
}
BENCHMARK(BM_OpenBatchPriceWindow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// 내역 재계산 in the batch window open on its list: the prices applied to
// resources, analyses and items, the whole project recalculated, and both
// windows painted.
void BM_ApplyListPrices(benchmark::State& state) {
  OpenProgram* program = Shared();
  if (!program) return state.SkipWithError("the estimate could not be opened");
  std::unique_ptr<views::ui::BatchPriceWindow> batch = MakeBatchWindow(*program);
  batch->show();
  if (!batch->Activate()) return state.SkipWithError("the batch window did not open");
  Show(*batch);
  if (!ListIsShown(*program, *batch)) return state.SkipWithError("the list was not collected");
  FrameWatch frames;
  for (auto _ : state) {
    frames.Start();
    batch->Action("ActionNaeyukUpdate")->trigger();
    Show(*program->window);
    Show(*batch);
    frames.Stop();
    if (!ListIsShown(*program, *batch)) return state.SkipWithError("the prices were not applied");
  }
  SetCounters(state, *program, batch->model()->rowCount());
  state.counters["longest_frame_ms"] = frames.longest();
}
BENCHMARK(BM_ApplyListPrices)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
}  // namespace tavrel::bench

int main(int argc, char** argv) {
  return tavrel::bench::RunOffscreenBenchmarks(argc, argv, [] {
    if (tavrel::bench::shared_program && tavrel::bench::shared_program->window) {
      // Closing the project removes its working files before the scratch
      // directory goes; the changes are saved first, as the default answer has it.
      tavrel::bench::shared_program->window->Action("ActionFileClose")->trigger();
    }
    tavrel::bench::shared_program.reset();
  });
}
