// The cost calculation on a large estimate (3,000 categories, 60,000 items,
// 8,000 analyses, 500 sentences, 5,000 resources), generated and opened once
// outside any timing: the whole-project recalculation, the batch window's
// price application, and one item price edit followed by its rules.
#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "EstimateWorkspace.h"
#include "calc/EditRules.h"
#include "calc/Recalculation.h"
#include "data/CodeLookup.h"
#include "data/TextRules.h"

namespace tavrel::bench {
namespace {

constexpr uint32_t kSeed = 20260815;

EstimateWorkspace* Shared() {
  static const std::unique_ptr<EstimateWorkspace> workspace = [] {
    auto opened = EstimateWorkspace::Open(EstimateSize{}, kSeed, "estimate_bench");
    if (opened) {
      const EstimateSummary& s = opened->summary();
      std::fprintf(stderr, "estimate_bench: %zu leaf categories, %zu percentage and %zu subtotal items, %zu analysis lines\n",
                   s.bill.leaves.size(), s.bill.percentage_items, s.bill.subtotal_items, s.analysis_lines);
    }
    return opened;
  }();
  return workspace.get();
}

void SetSizeCounters(benchmark::State& state, data::DataModuleTav10& module) {
  state.counters["categories"] = module.Main("EKOG10").PhysicalRecordCount();
  state.counters["items"] = module.Second("EMST10").PhysicalRecordCount();
}

void BM_RecalculateAll(benchmark::State& state) {
  EstimateWorkspace* workspace = Shared();
  if (!workspace) return state.SkipWithError("the estimate could not be made");
  calc::Recalculation recalculation(workspace->module());
  for (auto _ : state) {
    if (!recalculation.RecalculateAll()) return state.SkipWithError("RecalculateAll failed");
  }
  SetSizeCounters(state, workspace->module());
}
BENCHMARK(BM_RecalculateAll)->Unit(benchmark::kMillisecond)->Iterations(5);

// A user prices some of the list before each application: every tenth row
// gets a new material price, so the application has something to write.
void RepriceList(data::DataModuleTav10& module, int round) {
  xbase::Table& list = module.Main("ELST20");
  int row = 0;
  for (Status s = list.First(); s.ok() && list.RecNo() != 0 && !list.Eof(); s = list.Next()) {
    if (++row % 10 != round % 10) continue;
    double price = list.GetFloat("CST");
    if (price == 0 || !list.Edit().ok()) continue;
    (void)list.SetFloat("CST", round % 2 == 0 ? price * 1.05 : price / 1.05);
    (void)list.Post();
  }
}

void BM_ApplyPricesAndRecalculate(benchmark::State& state) {
  EstimateWorkspace* workspace = Shared();
  if (!workspace) return state.SkipWithError("the estimate could not be made");
  data::DataModuleTav10& module = workspace->module();
  calc::Recalculation recalculation(module);
  // Collected once: every collection leaves the old rows deleted in the
  // list, which later runs would have to skip.
  static const bool collected = [&] {
    data::SilentProgress progress;
    return recalculation.CollectMaterialList(calc::ListCollection::kRegenerate, progress);
  }();
  if (!collected) return state.SkipWithError("CollectMaterialList failed");
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    RepriceList(module, ++round);
    state.ResumeTiming();
    if (!recalculation.ApplyPricesAndRecalculate()) return state.SkipWithError("ApplyPricesAndRecalculate failed");
  }
  SetSizeCounters(state, module);
  Result<uint32_t> list_rows = module.Main("ELST20").VisibleRecordCount();
  state.counters["list_rows"] = list_rows.ok() ? *list_rows : 0;
  state.counters["analyses"] = module.Second("ECOD30").PhysicalRecordCount();
  if (workspace->interaction().shown() > 0) state.SkipWithError("messages were shown");
}
BENCHMARK(BM_ApplyPricesAndRecalculate)->Unit(benchmark::kMillisecond)->Iterations(2);

// How many items, in every category, carry each item code: the rows a price
// edit copies its price to.
std::map<std::string, double> SameCodeItems(data::DataModuleTav10& module) {
  std::map<std::string, double> counts;
  std::unique_ptr<xbase::Table> items = module.NewHandle("EMST10");
  if (!items->Open(module.project().work_dir / "EMST10.DBF").ok()) return counts;
  for (Status s = items->First(); s.ok() && items->RecNo() != 0 && !items->Eof(); s = items->Next()) {
    ++counts[std::string(items->GetTextView("CODE1"))];
  }
  return counts;
}

// Puts the grid's item handle on the item of the shown category whose
// resource code the most items share — a common material, as the price a
// user most likely retypes. False when the category has no such item.
bool GoToCommonestResourceItem(xbase::Table& items, const std::map<std::string, double>& counts) {
  std::string best;
  double most = 0;
  for (Status s = items.First(); s.ok() && items.RecNo() != 0 && !items.Eof(); s = items.Next()) {
    std::string code(items.GetTextView("CODE1"));
    auto found = counts.find(code);
    if (data::ItemCodeClass(code) == 1 && found != counts.end() && found->second > most) {
      best = code;
      most = found->second;
    }
  }
  if (best.empty()) return false;
  for (Status s = items.First(); s.ok() && items.RecNo() != 0 && !items.Eof(); s = items.Next()) {
    if (items.GetTextView("CODE1") == best) return true;
  }
  return false;
}

// The estimate window shows a leaf category in the middle of the tree; the
// user types a new material price into one of its items.
void BM_ItemPriceEdit(benchmark::State& state) {
  EstimateWorkspace* workspace = Shared();
  if (!workspace) return state.SkipWithError("the estimate could not be made");
  data::DataModuleTav10& module = workspace->module();
  module.options().danga_update = true;
  module.options().auto_calc = false;
  calc::Recalculation recalculation(module);
  calc::EditRules rules(module, recalculation);
  const std::vector<std::string>& leaves = workspace->summary().bill.leaves;
  std::string category = leaves[leaves.size() / 2];
  recalculation.SetCurrentCategory(category);
  Result<bool> shown = data::FindWholeCode(module.Main("EKOG10"), category);
  if (!shown.ok() || !*shown) return state.SkipWithError("the category is not there");
  xbase::Table& items = module.Main("EMST10");
  std::map<std::string, double> counts = SameCodeItems(module);
  if (!GoToCommonestResourceItem(items, counts) ||
      items.GetTextView("CODE") != category + std::string(12 - category.size(), ' ')) {
    return state.SkipWithError("no item priced by a resource in the category");
  }
  std::string code(items.GetTextView("CODE1"));
  double price = items.GetFloat("CST");
  int edits = 0;
  for (auto _ : state) {
    if (!items.Edit().ok() || !items.SetFloat("CST", price + (++edits % 2)).ok()) {
      return state.SkipWithError("the edit was refused");
    }
  }
  if (items.state() != xbase::TableState::kBrowse) state.SkipWithError("the rules did not post the edit");
  state.counters["same_code_items"] = counts[code];
  Result<uint32_t> in_category = items.VisibleRecordCount();
  state.counters["items_in_category"] = in_category.ok() ? *in_category : 0;
}
BENCHMARK(BM_ItemPriceEdit)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace
}  // namespace tavrel::bench
