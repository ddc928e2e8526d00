// The overall summary editor's two heaviest commands on a large project:
// taking over the amounts of 3,000 categories (2,700 leaves under 100
// names) into a 500-row summary, and moving a block of 100 of its rows. Both
// run as the window runs them, on tables in a real directory; the goal is
// under 50 ms each.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "ReportingInteraction.h"
#include "ScratchDir.h"
#include "data/DataModule.h"
#include "data/MasterTemplates.h"
#include "data/WorkingSetPreparation.h"
#include "views/CategoryWorkTable.h"
#include "views/SummaryEditor.h"
#include "views/SummaryFields.h"
#include "views/SummaryTables.h"

namespace tavrel::bench {
namespace {

constexpr int kSummaryRows = 500;

// A project of 30 top categories, 9 under each and 10 leaves under each of
// those, with its summary tables open, as the summary editor holds them.
class LargeSummary {
 public:
  LargeSummary() : module_(scratch_.path(), interaction_), tables_(module_) {
    data::ProjectState& project = module_.project();
    project.program_dir = scratch_.path();
    project.project_code = "BENCH";
    project.work_dir = scratch_.path() / "_USER" / "BENCH";
    project.temp_dir = scratch_.path() / "_MASTER" / "_TMP" / "BENCH";
    ok_ = data::WriteProgramDirectory(scratch_.path()).ok() && std::filesystem::create_directories(project.work_dir) &&
          std::filesystem::create_directories(project.temp_dir) && data::PrepareTable(module_, "EKOG10.DBF", "F", "Y") &&
          WriteCategories() && tables_.Open() && FillSummary();
    editor_ = std::make_unique<views::SummaryEditor>(tables_.summary(), tables_.block(), interaction_);
    ok_ = ok_ && editor_->Reload();
  }

  bool ok() const { return ok_ && interaction_.shown() == 0; }
  data::DataModuleTav10& module() { return module_; }
  views::SummaryEditor& editor() { return *editor_; }

  // The summary back to its 500 rows, none marked.
  bool FillSummary() {
    xbase::Table& summary = tables_.summary();
    if (!summary.Zap().ok() || !tables_.block().Zap().ok()) return false;
    for (int seq = 1; seq <= kSummaryRows; ++seq) {
      views::SummaryRow row;
      row.seq = seq;
      row.name = "ROW " + std::to_string(seq);
      row.amount = seq * 1000.0;
      if (!summary.Insert().ok() || !views::WriteSummaryRow(summary, row, nullptr).ok() || !summary.Post().ok()) {
        return false;
      }
    }
    return !editor_ || editor_->Reload();
  }

 private:
  bool WriteCategories() {
    xbase::Table& categories = module_.Main("EKOG10");
    auto add = [&](const std::string& code, const std::string& name, double amount) {
      return categories.AppendBlank().ok() && categories.SetText("CODE", code).ok() &&
             categories.SetText("NAME", name).ok() && categories.SetFloat("CST", amount).ok() &&
             categories.SetFloat("LABOR", amount / 2).ok() && categories.SetFloat("EXPEN", amount / 4).ok();
    };
    int leaf = 0;
    for (int top = 1; top <= 30; ++top) {
      std::string a = (top < 10 ? "0" : "") + std::to_string(top);
      if (!add(a, "WORK " + a, 0)) return false;
      for (int middle = 1; middle <= 9; ++middle) {
        std::string b = a + "0" + std::to_string(middle);
        if (!add(b, "PART " + b, 0)) return false;
        for (int bottom = 1; bottom <= 10; ++bottom, ++leaf) {
          std::string c = b + (bottom < 10 ? "0" : "") + std::to_string(bottom);
          // 100 names, each with its blanks in two ways.
          std::string name = std::string(leaf % 2 ? "LEAF" : "LEAF ") + std::to_string(leaf % 100);
          if (!add(c, name, 1000.0 + leaf)) return false;
        }
      }
    }
    return categories.Commit().ok();
  }

  ScratchDir scratch_;
  ReportingInteraction interaction_;
  data::DataModuleTav10 module_;
  views::SummaryTables tables_;
  std::unique_ptr<views::SummaryEditor> editor_;
  bool ok_ = false;
};

void BM_TakeOverCategoryAmounts(benchmark::State& state) {
  LargeSummary project;
  if (!project.ok()) {
    state.SkipWithError("the project could not be built");
    return;
  }
  for (auto _ : state) {
    auto groups = views::GatherCategoryGroups(project.module());
    bool done = groups && groups->size() == 100 && project.editor().InsertGroups(250, *groups);
    state.PauseTiming();
    if (!done || project.editor().rows().size() != kSummaryRows + 100 || !project.FillSummary()) {
      state.SkipWithError("the take-over failed");
      break;
    }
    state.ResumeTiming();
  }
}
BENCHMARK(BM_TakeOverCategoryAmounts)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_MoveBlockOf100Rows(benchmark::State& state) {
  LargeSummary project;
  if (!project.ok()) {
    state.SkipWithError("the project could not be built");
    return;
  }
  views::SummaryEditor& editor = project.editor();
  for (auto _ : state) {
    state.PauseTiming();
    editor.Mark([](views::RowMarks& marks, const views::RowCodes& keys) {
      marks.Shift(keys, 100);
      marks.Shift(keys, 199);
    });
    state.ResumeTiming();
    if (!editor.MoveBlock(400)) {
      state.SkipWithError("the move failed");
      break;
    }
  }
}
BENCHMARK(BM_MoveBlockOf100Rows)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tavrel::bench
