// IndexBenchmark: the compound index of an item table — building its four
// tags one after another and at once, opening it (the header pages alone) and opening it to walk one tag
// (whose keys are read then), partial-key seeks as a lookup by item code
// does, and a walk in category order as the bid sheet shows it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "ItemTable.h"
#include "ScratchDir.h"

namespace tavrel::bench {
namespace {

constexpr uint32_t kRows = 200'000;
constexpr int kSeeksPerPass = 100'000;

// The tags the bid programs keep on an item table.
const std::pair<const char*, const char*> kTags[] = {
    {"CODE", "CODE+STR(SEQ, 6, 0)"},
    {"CODE1", "CODE+CODE1"},
    {"CODE2", "CODE"},
    {"CODE3", "CODE1+CODE"},
};

Status CreateTags(xbase::Table& table) {
  for (const auto& [name, expression] : kTags) {
    TAVREL_RETURN_IF_ERROR(table.CreateTag(name, expression));
  }
  return Status::Ok();
}

Status CreateTagsAtOnce(xbase::Table& table) {
  std::vector<xbase::TagDefinition> definitions;
  for (const auto& [name, expression] : kTags) {
    xbase::TagDefinition definition;
    definition.name = name;
    definition.expression = expression;
    definitions.push_back(definition);
  }
  return table.CreateTags(definitions);
}

// A copy of the shared item table under `name` in a directory of its own, so
// that the index made beside it never reaches the tables the other benchmarks
// open.
Result<std::filesystem::path> CopyOfItemTable(const ScratchDir& directory, const char* name) {
  auto source = SharedItemTable(kRows);
  if (!source.ok()) return source.status();
  std::filesystem::path path = directory.path() / name;
  std::error_code error;
  std::filesystem::copy_file(*source, path, std::filesystem::copy_options::overwrite_existing, error);
  if (error) return Status::IoError(path.string() + ": " + error.message());
  return path;
}

// An item table with its four tags, made on first use.
Result<std::filesystem::path> IndexedItemTable() {
  static ScratchDir directory;
  static std::filesystem::path made;
  if (!made.empty()) return made;
  auto path = CopyOfItemTable(directory, "INDEXED.DBF");
  if (!path.ok()) return path.status();
  xbase::Table table;
  TAVREL_RETURN_IF_ERROR(table.Open(*path, xbase::ShareMode::kExclusive));
  TAVREL_RETURN_IF_ERROR(CreateTags(table));
  table.Close();
  made = *path;
  return made;
}

// The four tags one after another (state.range(0) == 0), as the command line
// and the table preparation make them, or all at once (1), until the Commit
// that has them stored in the index file: when the file is written is the
// engine's choice, and its cost is part of making the tags.
void BM_BuildFourTags(benchmark::State& state) {
  ScratchDir directory;
  auto path = CopyOfItemTable(directory, "BUILD.DBF");
  if (!path.ok()) {
    state.SkipWithError(path.status().ToString().c_str());
    return;
  }
  std::filesystem::path index = std::filesystem::path(*path).replace_extension(".CDX");

  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(index);
    xbase::Table table;
    Status status = table.Open(*path, xbase::ShareMode::kExclusive);
    state.ResumeTiming();

    if (status.ok()) status = state.range(0) == 0 ? CreateTags(table) : CreateTagsAtOnce(table);
    if (status.ok()) status = table.Commit();

    state.PauseTiming();
    table.Close();
    if (status.ok() && !std::filesystem::exists(index)) status = Status::NotFound("no index written");
    if (!status.ok()) {
      state.SkipWithError(status.ToString().c_str());
      break;
    }
    state.ResumeTiming();
  }
}

BENCHMARK(BM_BuildFourTags)->ArgName("at_once")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenWithFourTags(benchmark::State& state) {
  auto path = IndexedItemTable();
  if (!path.ok()) {
    state.SkipWithError(path.status().ToString().c_str());
    return;
  }
  for (auto _ : state) {
    xbase::Table table;
    Status status = table.Open(*path, xbase::ShareMode::kShared);
    if (status.ok() && table.TagNames().size() != std::size(kTags)) {
      status = Status::Corruption("the tags did not load");
    }
    if (status.ok() && !table.IndexProblems().empty()) {
      status = Status::Corruption(table.IndexProblems().front());
    }
    state.PauseTiming();
    table.Close();
    if (!status.ok()) {
      state.SkipWithError(status.ToString().c_str());
      break;
    }
    state.ResumeTiming();
  }
}

BENCHMARK(BM_OpenWithFourTags)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenAndUseOneTag(benchmark::State& state) {
  auto path = IndexedItemTable();
  if (!path.ok()) {
    state.SkipWithError(path.status().ToString().c_str());
    return;
  }
  for (auto _ : state) {
    xbase::Table table;
    Status status = table.SetOrder("CODE1");
    if (status.ok()) status = table.Open(*path, xbase::ShareMode::kShared);
    if (status.ok() && !table.IndexProblems().empty()) {
      status = Status::Corruption(table.IndexProblems().front());
    }
    state.PauseTiming();
    table.Close();
    if (!status.ok()) {
      state.SkipWithError(status.ToString().c_str());
      break;
    }
    state.ResumeTiming();
  }
}

BENCHMARK(BM_OpenAndUseOneTag)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PartialSeeks(benchmark::State& state) {
  auto path = IndexedItemTable();
  if (!path.ok()) {
    state.SkipWithError(path.status().ToString().c_str());
    return;
  }
  xbase::Table table;
  Status status = table.Open(*path, xbase::ShareMode::kShared);
  if (status.ok()) status = table.SetOrder("CODE3");
  if (!status.ok()) {
    state.SkipWithError(status.ToString().c_str());
    return;
  }
  const int code1 = table.FindField("CODE1");
  const int name = table.FindField("NAME");
  const int cst = table.FindField("CST");

  // The first seven characters of the item code of random records; one key
  // in ten has its last character moved past '9', so it falls between
  // existing keys and is not found.
  std::mt19937 random(11);
  std::uniform_int_distribution<uint32_t> pick(1, kRows);
  std::vector<std::string> keys(kSeeksPerPass);
  int expected_hits = 0;
  for (std::string& key : keys) {
    status = table.SetRecNo(pick(random));
    if (!status.ok()) break;
    key = std::string(table.GetTextView(code1).substr(0, 7));
    if (random() % 10 == 0) {
      key.back() = ':';
    } else {
      ++expected_hits;
    }
  }
  if (!status.ok()) {
    state.SkipWithError(status.ToString().c_str());
    return;
  }

  for (auto _ : state) {
    int hits = 0;
    size_t text_bytes = 0;
    double sum = 0;
    for (const std::string& key : keys) {
      auto found = table.Seek(key);
      if (!found.ok()) {
        status = found.status();
        break;
      }
      if (!*found) continue;
      ++hits;
      text_bytes += table.GetTextView(name).size();
      sum += table.GetFloat(cst);
    }
    benchmark::DoNotOptimize(text_bytes);
    benchmark::DoNotOptimize(sum);
    if (status.ok() && hits != expected_hits) status = Status::Corruption("seeks found the wrong records");
    if (!status.ok()) {
      state.SkipWithError(status.ToString().c_str());
      break;
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kSeeksPerPass);
}

BENCHMARK(BM_PartialSeeks)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OrderedScan(benchmark::State& state) {
  auto path = IndexedItemTable();
  if (!path.ok()) {
    state.SkipWithError(path.status().ToString().c_str());
    return;
  }
  xbase::Table table;
  Status status = table.Open(*path, xbase::ShareMode::kShared);
  if (!status.ok()) {
    state.SkipWithError(status.ToString().c_str());
    return;
  }
  const int code = table.FindField("CODE");
  const int seq = table.FindField("SEQ");
  const int name = table.FindField("NAME");
  const int hall = table.FindField("HALL");

  for (auto _ : state) {
    state.PauseTiming();
    status = table.SetOrder("");  // so that every pass chooses its order afresh
    state.ResumeTiming();

    uint32_t visited = 0;
    size_t text_bytes = 0;
    double sum = 0;
    if (status.ok()) status = table.SetOrder("CODE");
    for (status = status.ok() ? table.First() : status; status.ok() && !table.Eof();
         status = table.Next()) {
      text_bytes += table.GetTextView(code).size() + table.GetTextView(name).size();
      sum += table.GetFloat(seq) + table.GetFloat(hall);
      ++visited;
    }
    benchmark::DoNotOptimize(text_bytes);
    benchmark::DoNotOptimize(sum);
    if (status.ok() && visited != kRows) status = Status::Corruption("the walk missed records");
    if (!status.ok()) {
      state.SkipWithError(status.ToString().c_str());
      break;
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kRows);
}

BENCHMARK(BM_OrderedScan)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tavrel::bench
