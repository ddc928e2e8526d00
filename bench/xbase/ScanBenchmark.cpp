// ScanBenchmark: a full pass over an item table with First/Next, reading every
// field, as totals and exports do. Each pass starts from a fresh open, so the
// engine's page cache is cold (the operating system's is warm).
#include <benchmark/benchmark.h>

#include "ItemTable.h"

namespace tavrel::bench {
namespace {

void BM_FullScan(benchmark::State& state) {
  const auto rows = static_cast<uint32_t>(state.range(0));
  auto path = SharedItemTable(rows);
  if (!path.ok()) {
    state.SkipWithError(path.status().ToString().c_str());
    return;
  }

  for (auto _ : state) {
    state.PauseTiming();
    xbase::Table table;
    Status status = table.Open(*path, xbase::ShareMode::kShared);
    std::vector<int> text_fields, number_fields;
    for (int i = 0; i < table.FieldCount(); ++i) {
      (table.Field(i).kind == xbase::FieldKind::kText ? text_fields : number_fields).push_back(i);
    }
    state.ResumeTiming();

    uint32_t visited = 0;
    size_t text_bytes = 0;
    double sum = 0;
    for (status = status.ok() ? table.First() : status; status.ok() && !table.Eof();
         status = table.Next()) {
      for (int i : text_fields) text_bytes += table.GetTextView(i).size();
      for (int i : number_fields) sum += table.GetFloat(i);
      ++visited;
    }
    benchmark::DoNotOptimize(text_bytes);
    benchmark::DoNotOptimize(sum);

    state.PauseTiming();
    table.Close();
    if (status.ok() && visited != rows) status = Status::Corruption("the scan missed records");
    if (!status.ok()) {
      state.SkipWithError(status.ToString().c_str());
      break;
    }
    state.ResumeTiming();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * rows);
}

BENCHMARK(BM_FullScan)->Arg(200'000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tavrel::bench
