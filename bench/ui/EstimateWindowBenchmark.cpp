// The estimate window on the large generated estimate (3,000 categories,
// 60,000 items): the time from choosing a category to the item grid showing
// its items, painted. The window is shown on the offscreen platform and every
// measured move ends with the window repainted, so row layout and cell
// painting are counted, not only the model's reload.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTableView>
#include <QTreeWidget>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "EstimateWorkspace.h"
#include "OffscreenBenchmarks.h"
#include "calc/Recalculation.h"
#include "views/ui/EstimateWindow.h"

namespace tavrel::bench {
namespace {

constexpr uint32_t kSeed = 20260815;
constexpr size_t kMoves = 100;

// The generated project with the estimate window open on it, made once.
struct OpenWindow {
  std::unique_ptr<EstimateWorkspace> workspace;
  std::unique_ptr<calc::Recalculation> recalculation;
  std::unique_ptr<views::ui::EstimateWindow> window;
  QTableView* items = nullptr;
  QTreeWidget* tree = nullptr;
};

// Held here rather than in a function's static, so that main can close the
// window while the application still exists.
std::unique_ptr<OpenWindow> shared_window;
bool shared_tried = false;

std::unique_ptr<OpenWindow> OpenSharedWindow() {
  auto open = std::make_unique<OpenWindow>();
  open->workspace = EstimateWorkspace::Open(EstimateSize{}, kSeed, "estimate_window_bench");
  if (!open->workspace) return nullptr;
  open->recalculation = std::make_unique<calc::Recalculation>(open->workspace->module());
  open->window =
      std::make_unique<views::ui::EstimateWindow>(open->workspace->module(), *open->recalculation);
  open->window->resize(1280, 900);
  open->window->show();
  if (!open->window->OpenWorkingSet()) {
    std::fprintf(stderr, "estimate_window_bench: the working set did not open\n");
    return nullptr;
  }
  open->items = open->window->findChild<QTableView*>(QStringLiteral("wwDBGridEmst10"));
  open->tree = open->window->findChild<QTreeWidget*>(QStringLiteral("TreeView1"));
  QApplication::processEvents();
  return open;
}

OpenWindow* Shared() {
  if (!shared_tried) shared_window = OpenSharedWindow();
  shared_tried = true;
  return shared_window.get();
}

// `count` leaf categories spread evenly over the whole tree, so that moves
// jump between distant branches as a user picking from the tree does.
std::vector<std::string> SpreadLeaves(const std::vector<std::string>& leaves, size_t count) {
  std::vector<std::string> picked;
  for (size_t i = 0; i < count && !leaves.empty(); ++i)
    picked.push_back(leaves[i * leaves.size() / count]);
  return picked;
}

// Lets the view run its deferred layout, then paints the whole window now.
void Show(OpenWindow& open) {
  QApplication::processEvents();
  open.window->repaint();
}

bool ShowsCategory(const OpenWindow& open, const std::string& code) {
  return open.window->current_category() == code && open.items->model()->rowCount() > 0;
}

void SetCounters(benchmark::State& state, OpenWindow& open, size_t rows) {
  state.counters["categories"] =
      static_cast<double>(open.workspace->module().Main("EKOG10").PhysicalRecordCount());
  state.counters["rows_per_move"] =
      benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kAvgIterations);
}

// SelectCategory, as the main window and the selection dialog call it, over
// 100 categories spread over the tree.
void BM_SelectCategory(benchmark::State& state) {
  OpenWindow* open = Shared();
  if (!open) return state.SkipWithError("the estimate window could not be opened");
  std::vector<std::string> codes = SpreadLeaves(open->workspace->summary().bill.leaves, kMoves);
  size_t move = 0;
  size_t rows = 0;
  for (auto _ : state) {
    const std::string& code = codes[move++ % codes.size()];
    if (!open->window->SelectCategory(code))
      return state.SkipWithError("a category was not in the tree");
    Show(*open);
    if (!ShowsCategory(*open, code))
      return state.SkipWithError("the grid does not show the category");
    rows += static_cast<size_t>(open->items->model()->rowCount());
  }
  SetCounters(state, *open, rows);
}
BENCHMARK(BM_SelectCategory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kMoves);

// A click on a tree node: the tree's current item changes.
void BM_TreeNodeClick(benchmark::State& state) {
  OpenWindow* open = Shared();
  if (!open) return state.SkipWithError("the estimate window could not be opened");
  std::vector<std::string> codes = SpreadLeaves(open->workspace->summary().bill.leaves, kMoves);
  // The nodes are looked up outside the timing; a user's click finds its node
  // for free.
  std::vector<QTreeWidgetItem*> nodes;
  for (const std::string& code : codes) {
    if (!open->window->SelectCategory(code))
      return state.SkipWithError("a category was not in the tree");
    nodes.push_back(open->tree->currentItem());
  }
  size_t move = 1;  // the last node is current now
  size_t rows = 0;
  for (auto _ : state) {
    size_t at = move++ % nodes.size();
    open->tree->setCurrentItem(nodes[at]);
    Show(*open);
    if (!ShowsCategory(*open, codes[at]))
      return state.SkipWithError("the grid does not show the category");
    rows += static_cast<size_t>(open->items->model()->rowCount());
  }
  SetCounters(state, *open, rows);
}
BENCHMARK(BM_TreeNodeClick)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kMoves);

// "다음공종" pressed 100 times from the first category on.
void BM_NextCategory(benchmark::State& state) {
  OpenWindow* open = Shared();
  if (!open) return state.SkipWithError("the estimate window could not be opened");
  const std::vector<std::string>& leaves = open->workspace->summary().bill.leaves;
  if (!open->window->SelectCategory(leaves.front()))
    return state.SkipWithError("no first category");
  size_t rows = 0;
  for (auto _ : state) {
    std::string before = open->window->current_category();
    open->window->SelectNextCategory();
    Show(*open);
    if (open->window->current_category() == before) {
      (void)open->window->SelectCategory(leaves.front());  // the end of the tree: start over
    }
    rows += static_cast<size_t>(open->items->model()->rowCount());
  }
  SetCounters(state, *open, rows);
}
BENCHMARK(BM_NextCategory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kMoves);

}  // namespace
}  // namespace tavrel::bench

int main(int argc, char** argv) {
  return tavrel::bench::RunOffscreenBenchmarks(argc, argv, [] { tavrel::bench::shared_window.reset(); });
}
