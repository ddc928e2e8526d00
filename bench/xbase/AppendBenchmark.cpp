// AppendBenchmark: filling a new item table the way an import does — a shared
// open, AppendBlank and field sets for every row, one Commit at the end.
#include <benchmark/benchmark.h>

#include "ItemTable.h"
#include "ScratchDir.h"

namespace tavrel::bench {
namespace {

void BM_AppendRows(benchmark::State& state) {
  const auto rows = static_cast<uint32_t>(state.range(0));
  ScratchDir directory;
  const std::filesystem::path path = directory.path() / "ITEMS.DBF";
  const std::vector<ItemRow> values = MakeItemRows(1024);

  for (auto _ : state) {
    state.PauseTiming();
    Status created = CreateItemTable(path);
    if (!created.ok()) {
      state.SkipWithError(created.ToString().c_str());
      break;
    }
    state.ResumeTiming();

    xbase::Table table;
    Status status = table.Open(path, xbase::ShareMode::kShared);
    auto fields = ItemFieldIndexes::Find(table);
    if (status.ok() && !fields.ok()) status = fields.status();
    for (uint32_t seq = 1; status.ok() && seq <= rows; ++seq) {
      status = table.AppendBlank();
      if (status.ok()) status = WriteItemRow(table, *fields, values[seq % values.size()], seq);
    }
    if (status.ok()) status = table.Commit();
    table.Close();
    if (!status.ok()) {
      state.SkipWithError(status.ToString().c_str());
      break;
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * rows);
}

BENCHMARK(BM_AppendRows)->Arg(200'000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tavrel::bench
