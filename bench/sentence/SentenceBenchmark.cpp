// SentenceBenchmark: 10,000 equipment-cost sentences of 20 lines computed by
// one interpreter, as an analysis recalculation pass prices the sentence
// items of a large bid. Each sentence defines variables (in any order),
// refers to resource and analysis prices, sends amounts to the three cost
// classes and closes them with total lines.
#include <benchmark/benchmark.h>

#include <string>

#include "SentenceCorpus.h"
#include "sentence/SentenceInterpreter.h"

namespace tavrel::bench {
namespace {

constexpr int kSentences = 10'000;

void BM_ComputeSentences(benchmark::State& state) {
  PriceTables tables = MakePriceTables();
  std::vector<std::string> sentences = MakeSentences(tables, kSentences, 7);
  sentence::SentenceInterpreter interpreter(&tables.resources, &tables.analyses);
  // A sentence that fails measures the error path, not the language.
  for (const std::string& text : sentences) {
    if (!interpreter.ComputeSentence(text)) {
      std::string error = interpreter.errors().empty() ? "no message" : interpreter.errors()[0];
      state.SkipWithError(("a generated sentence failed (" + error + "):\n" + text).c_str());
      return;
    }
  }

  for (auto _ : state) {
    long double sum = 0;
    for (const std::string& text : sentences) {
      benchmark::DoNotOptimize(interpreter.ComputeSentence(text));
      sum += interpreter.totals().material + interpreter.totals().labour +
             interpreter.totals().expense;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kSentences);
}

BENCHMARK(BM_ComputeSentences)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tavrel::bench
