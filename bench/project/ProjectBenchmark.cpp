// Saving and opening a large archive project as the program does: the save
// stores the prepared working directory, the open extracts the archive and
// prepares the working set. Compare with InfoZipBenchmark.cpp, which does the
// same archive work with Info-ZIP.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <system_error>

#include "LargeProject.h"
#include "ReportingInteraction.h"
#include "app/ProjectFiles.h"

namespace tavrel::bench {
namespace {

namespace fs = std::filesystem;

// Both benchmarks report throughput in table bytes, as InfoZipBenchmark does, so the figures line
// up with zip and unzip.
void ReportSizes(benchmark::State& state, const LargeProject& project, const fs::path& archive) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * project.stored_bytes()));
  std::error_code error;
  state.counters["archive_MB"] = static_cast<double>(fs::file_size(archive, error)) / 1e6;
  state.counters["tables_MB"] = static_cast<double>(project.stored_bytes()) / 1e6;
}

void BM_SaveProject(benchmark::State& state) {
  const LargeProject* project = LargeProject::Get();
  if (!project) {
    state.SkipWithError("the project could not be built");
    return;
  }
  ReportingInteraction interaction;
  data::DataModuleTav10 module(project->program_dir(), interaction);
  // The module only points at the prepared directory and opens nothing, so every save reads the
  // same closed tables.
  module.project().work_dir = project->work_dir();
  fs::path target = project->scratch() / "SAVED.Tav";
  for (auto _ : state) {
    state.PauseTiming();
    // The removal is untimed, so each save writes a new archive.
    fs::remove(target);
    state.ResumeTiming();
    // shown() counts messages since the interaction was made, so a message in any iteration fails
    // the run from then on.
    if (!app::SaveArchive(module, target) || interaction.shown() > 0) {
      state.SkipWithError("the save failed");
      break;
    }
  }
  ReportSizes(state, *project, target);
}
BENCHMARK(BM_SaveProject)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenProject(benchmark::State& state) {
  const LargeProject* project = LargeProject::Get();
  if (!project) {
    state.SkipWithError("the project could not be built");
    return;
  }
  ReportingInteraction interaction;
  data::DataModuleTav10 module(project->program_dir(), interaction);
  data::ProjectState& opened = module.project();
  for (auto _ : state) {
    // Set on every pass, before the timed open, so each iteration opens from the same project
    // state.
    opened.project_path = project->archive();
    opened.project_dir = project->archive().parent_path();
    // If extraction fails, the && skips preparation of the working set.
    bool ok = app::OpenArchiveProject(module, project->archive()) && app::OpenWorkingSet(module);
    state.PauseTiming();
    // closing is raised only around the untimed close and cleared right after, so the next open
    // does not see it.
    opened.closing = true;
    // The close runs even after a failed open, so the next iteration never finds tables left open.
    // `ok` keeps the earlier failure.
    ok = app::CloseWorkingSet(module) && ok;
    opened.closing = false;
    if (!ok || interaction.shown() > 0) {
      state.SkipWithError("the open failed");
      break;
    }
    state.ResumeTiming();
  }
  ReportSizes(state, *project, project->archive());
}
BENCHMARK(BM_OpenProject)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tavrel::bench
