// Opening and saving the large generated estimate (3,000 categories, 60,000
// items) as the user does it: the main window's 열기 and 저장 commands, with
// the open dialog answered by the project's path. Opening counts extracting
// the archive, preparing the working set and showing the estimate window on
// its first category; saving counts storing the archive and bringing the
// window back to where the user was. The window is shown on the offscreen
// platform and painted at the end of each command.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

#include "EstimateWorkspace.h"
#include "FrameWatch.h"
#include "OffscreenBenchmarks.h"
#include "ReportingInteraction.h"
#include "app/ProjectFiles.h"
#include "app/ui/MainWindow.h"

namespace tavrel::bench {
namespace {

namespace fs = std::filesystem;

constexpr uint32_t kSeed = 20260815;

// The generated estimate written as an archive in a program directory, and
// the main window over a module of its own, made once.
struct OpenProgram {
  std::unique_ptr<EstimateWorkspace> workspace;
  fs::path archive;
  ReportingInteraction interaction;
  std::unique_ptr<data::DataModuleTav10> module;
  std::unique_ptr<app::ui::MainWindow> window;
  size_t items = 0;
};

std::unique_ptr<OpenProgram> shared_program;
bool shared_tried = false;

bool WriteArchive(OpenProgram& program) {
  data::DataModuleTav10& generated = program.workspace->module();
  generated.Main("ECOD40").ClearMasterSource();
  generated.Main("EMST10").ClearMasterSource();
  generated.CloseAll();
  program.archive = program.workspace->program_dir() / "estimate.Tav";
  return app::SaveArchive(generated, program.archive);
}

std::unique_ptr<OpenProgram> MakeProgram() {
  auto program = std::make_unique<OpenProgram>();
  program->workspace = EstimateWorkspace::Open(EstimateSize{}, kSeed, "file_commands_bench");
  if (!program->workspace) return nullptr;
  program->items = EstimateSize{}.bill.items;
  if (!WriteArchive(*program)) {
    std::fprintf(stderr, "file_commands_bench: the estimate could not be written as an archive\n");
    return nullptr;
  }
  const fs::path& program_dir = program->workspace->program_dir();
  program->module = std::make_unique<data::DataModuleTav10>(program_dir, program->interaction);
  program->module->project().program_dir = program_dir;
  program->window = std::make_unique<app::ui::MainWindow>(*program->module);
  fs::path archive = program->archive;
  program->window->open_dialog = [archive] { return std::optional<fs::path>(archive); };
  program->window->resize(1280, 900);
  program->window->show();
  QApplication::processEvents();
  return program;
}

OpenProgram* Shared() {
  if (!shared_tried) shared_program = MakeProgram();
  shared_tried = true;
  return shared_program.get();
}

// Runs the window's command and lets it paint, as the user waits for it.
void Trigger(OpenProgram& program, const char* command) {
  program.window->Action(command)->trigger();
  QApplication::processEvents();
  program.window->repaint();
}

bool ProjectIsShown(const OpenProgram& program) {
  return program.module->project().IsOpen() && program.window->estimate() != nullptr &&
         program.interaction.shown() == 0;
}

void SetCounters(benchmark::State& state, const OpenProgram& program) {
  state.counters["items"] = static_cast<double>(program.items);
  std::error_code error;
  state.counters["archive_MB"] = static_cast<double>(fs::file_size(program.archive, error)) / 1e6;
}

// 열기: the project closed before each run, outside the timing.
void BM_OpenThroughFileCommands(benchmark::State& state) {
  OpenProgram* program = Shared();
  if (!program) return state.SkipWithError("the estimate could not be made");
  FrameWatch frames;
  for (auto _ : state) {
    if (program->module->project().IsOpen()) Trigger(*program, "ActionFileClose");
    auto start = std::chrono::steady_clock::now();
    frames.Start();
    Trigger(*program, "ActionFileOpen");
    frames.Stop();
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (!ProjectIsShown(*program)) return state.SkipWithError("the project did not open");
    state.SetIterationTime(took.count());
  }
  SetCounters(state, *program);
  state.counters["longest_frame_ms"] = frames.longest();
}
BENCHMARK(BM_OpenThroughFileCommands)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// 저장 of the open project, changed as by an edit.
void BM_SaveThroughFileCommands(benchmark::State& state) {
  OpenProgram* program = Shared();
  if (!program) return state.SkipWithError("the estimate could not be made");
  if (!program->module->project().IsOpen()) Trigger(*program, "ActionFileOpen");
  if (!ProjectIsShown(*program)) return state.SkipWithError("the project did not open");
  FrameWatch frames;
  for (auto _ : state) {
    program->module->project().modified = true;
    frames.Start();
    Trigger(*program, "ActionFileSave");
    frames.Stop();
    if (program->module->project().modified || !ProjectIsShown(*program)) {
      return state.SkipWithError("the project was not saved");
    }
  }
  SetCounters(state, *program);
  state.counters["longest_frame_ms"] = frames.longest();
}
BENCHMARK(BM_SaveThroughFileCommands)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
}  // namespace tavrel::bench

int main(int argc, char** argv) {
  return tavrel::bench::RunOffscreenBenchmarks(argc, argv, [] {
    if (tavrel::bench::shared_program && tavrel::bench::shared_program->window) {
      // Closing the project removes its working files before the scratch
      // directory goes.
      tavrel::bench::shared_program->window->Action("ActionFileClose")->trigger();
    }
    tavrel::bench::shared_program.reset();
  });
}
