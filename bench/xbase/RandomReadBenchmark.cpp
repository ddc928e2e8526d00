// RandomReadBenchmark: jumps to records by number and reads a few fields, as a
// form bound to a list does. The handle stays open across passes, so this is
// the steady state of a long-lived handle over a table larger than its cache.
#include <benchmark/benchmark.h>

#include <random>

#include "ItemTable.h"

namespace tavrel::bench {
namespace {

constexpr int kReadsPerPass = 100'000;

void BM_RandomReads(benchmark::State& state) {
  const auto rows = static_cast<uint32_t>(state.range(0));
  auto path = SharedItemTable(rows);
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
  const int name = table.FindField("NAME");
  const int unit = table.FindField("UNIT");
  const int quan = table.FindField("QUAN");
  const int cst = table.FindField("CST");
  const int labor = table.FindField("LABOR");
  const int expen = table.FindField("EXPEN");
  std::mt19937 random(7);
  std::uniform_int_distribution<uint32_t> pick(1, rows);
  std::vector<uint32_t> order(kReadsPerPass);
  for (uint32_t& number : order) number = pick(random);

  for (auto _ : state) {
    size_t text_bytes = 0;
    double sum = 0;
    for (uint32_t number : order) {
      status = table.SetRecNo(number);
      if (!status.ok()) break;
      text_bytes += table.GetTextView(code).size() + table.GetTextView(name).size() +
                    table.GetTextView(unit).size() + table.GetTextView(quan).size();
      sum += table.GetFloat(cst) + table.GetFloat(labor) + table.GetFloat(expen);
    }
    benchmark::DoNotOptimize(text_bytes);
    benchmark::DoNotOptimize(sum);
    if (!status.ok()) {
      state.SkipWithError(status.ToString().c_str());
      break;
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kReadsPerPass);
}

BENCHMARK(BM_RandomReads)->Arg(200'000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tavrel::bench
