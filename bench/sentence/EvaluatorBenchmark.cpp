// EvaluatorBenchmark: the arithmetic evaluator alone, on 10,000 texts of the
// shapes the interpreter hands it once names and codes are replaced.
#include <benchmark/benchmark.h>

#include <string>

#include "SentenceCorpus.h"
#include "sentence/ExpressionEvaluator.h"

namespace tavrel::bench {
namespace {

constexpr int kExpressions = 10'000;

void BM_EvaluateExpressions(benchmark::State& state) {
  std::vector<std::string> expressions = MakeExpressions(kExpressions, 11);
  for (const std::string& text : expressions) {
    if (sentence::EvaluateExpression(text).empty()) {
      state.SkipWithError(("a generated expression was rejected: " + text).c_str());
      return;
    }
  }

  for (auto _ : state) {
    size_t characters = 0;
    for (const std::string& text : expressions)
      characters += sentence::EvaluateExpression(text).size();
    benchmark::DoNotOptimize(characters);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kExpressions);
}

BENCHMARK(BM_EvaluateExpressions)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tavrel::bench
