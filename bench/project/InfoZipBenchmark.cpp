// Info-ZIP's zip and unzip on the same tables, as the yardstick for the
// project benchmarks: `zip -6` stores the files a save stores, and `unzip`
// followed by one read of every extracted table stands for an open.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "ChildProcess.h"
#include "LargeProject.h"

namespace tavrel::bench {
namespace {

namespace fs = std::filesystem;

// -j stores bare file names without directories and -q keeps zip quiet. The files come from the
// sorted stored_files, so every run lists them in the same order.
std::vector<std::string> ZipCommand(const LargeProject& project, const fs::path& target) {
  std::vector<std::string> argv = {"zip", "-6", "-q", "-j", target.string()};
  for (const fs::path& file : project.stored_files()) argv.push_back(file.string());
  return argv;
}

// The archive `zip -6` makes of the tables, made once; empty when zip failed.
const fs::path& InfoZipArchive(const LargeProject& project) {
  // A function-local static, so it is made once, on the first call, from the project of that call.
  // Every later call gets the same path, or the empty path if zip failed then.
  static const fs::path archive = [&] {
    fs::path target = project.scratch() / "INFOZIP.zip";
    return RunChild(ZipCommand(project, target)) == ChildOutcome::kSucceeded ? target : fs::path();
  }();
  return archive;
}

// Reads every file of `directory` once, front to back; the bytes read.
uint64_t ReadEveryFile(const fs::path& directory) {
  // A single 1 MiB buffer is shared by all calls, so the timed loop does not allocate.
  static std::vector<char> buffer(1 << 20);
  uint64_t total = 0;
  for (const auto& entry : fs::directory_iterator(directory)) {
    int fd = open(entry.path().c_str(), O_RDONLY | O_CLOEXEC);
    // A file that cannot be opened adds nothing, so the total falls short of stored_bytes and the
    // open benchmark stops.
    if (fd < 0) continue;
    ssize_t n = 0;
    while ((n = read(fd, buffer.data(), buffer.size())) > 0) total += static_cast<uint64_t>(n);
    close(fd);
  }
  return total;
}

// The tool is checked first, so a missing zip or unzip skips the benchmark before the large
// project is built.
const LargeProject* ProjectWithInfoZip(benchmark::State& state, const char* program) {
  if (!ProgramOnPath(program)) {
    state.SkipWithError((std::string(program) + " is not installed: no comparison").c_str());
    return nullptr;
  }
  const LargeProject* project = LargeProject::Get();
  if (!project) state.SkipWithError("the project could not be built");
  return project;
}

void BM_InfoZipSave(benchmark::State& state) {
  const LargeProject* project = ProjectWithInfoZip(state, "zip");
  if (!project) return;
  fs::path target = project->scratch() / "ZIPPED.zip";
  std::vector<std::string> command = ZipCommand(*project, target);
  for (auto _ : state) {
    // The old archive is removed outside the timing; otherwise zip would update an existing
    // archive instead of writing a new one.
    state.PauseTiming();
    fs::remove(target);
    state.ResumeTiming();
    if (RunChild(command) != ChildOutcome::kSucceeded) {
      state.SkipWithError("zip failed");
      break;
    }
  }
  // Throughput counts the table bytes, not the archive bytes, so it compares directly with
  // ProjectBenchmark's figures.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * project->stored_bytes()));
  std::error_code error;
  // The error_code form keeps a missing archive from throwing after the loop.
  state.counters["archive_MB"] = static_cast<double>(fs::file_size(target, error)) / 1e6;
}
BENCHMARK(BM_InfoZipSave)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_InfoZipOpen(benchmark::State& state) {
  const LargeProject* project = ProjectWithInfoZip(state, "unzip");
  if (!project) return;
  const fs::path& archive = InfoZipArchive(*project);
  if (archive.empty()) {
    state.SkipWithError("zip could not make the archive to extract");
    return;
  }
  fs::path directory = project->scratch() / "unzipped";
  // -o overwrites without asking, so unzip never stops at a prompt.
  const std::vector<std::string> command = {"unzip", "-q", "-o", archive.string(), "-d", directory.string()};
  for (auto _ : state) {
    if (RunChild(command) != ChildOutcome::kSucceeded) {
      state.SkipWithError("unzip failed");
      break;
    }
    // Reading the extracted tables is timed, because an open has to read them too.
    uint64_t read = ReadEveryFile(directory);
    state.PauseTiming();
    // Removing the extracted tables is untimed, so every extraction starts into an empty
    // directory. The byte check only compares totals, not contents.
    fs::remove_all(directory);
    if (read != project->stored_bytes()) {
      state.SkipWithError("unzip did not give back the tables");
      break;
    }
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * project->stored_bytes()));
}
BENCHMARK(BM_InfoZipOpen)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tavrel::bench
