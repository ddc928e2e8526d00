#include "calc/Recalculation.h"

#include <memory>
#include <vector>

#include "calc/AnalysisComputation.h"
#include "calc/AnalysisUse.h"
#include "calc/CategoryRollUp.h"
#include "calc/PriceSet.h"
#include "data/CodeLookup.h"
#include "data/FileRoutines.h"
#include "data/TextRules.h"
#include "data/WorkingSetPreparation.h"
#include "sentence/TablePriceSource.h"
#include "xbase/Blanks.h"
#include "xbase/File.h"

namespace tavrel::calc {

using data::Extended;

namespace {

bool IsBlank(std::string_view text) { return xbase::TrimBlanks(text).empty(); }

// Goes to the row with exactly this code; false when there is none or the
// table cannot be searched.
bool HasCode(xbase::Table& table, std::string_view code, std::string_view field = "CODE") {
  Result<bool> found = data::FindWholeCode(table, code, field);
  return found.ok() && *found;
}

// Shows the progress panel with a label and a bar over `maximum` records.
void StartProgress(data::ProgressTarget& progress, std::string_view utf8_label, uint32_t maximum) {
  progress.Show();
  progress.SetLabel(data::Cp949Text(utf8_label));
  progress.SetMaximum(static_cast<int>(maximum));
  progress.SetPosition(0);
}

// Sets three prices of the current row and posts it (nothing is written
// when the row holds them already).
bool SetPrices(xbase::Table& row, const char* const (&fields)[3], const Extended (&prices)[3]) {
  return WriteCostFields(row, fields, prices).ok();
}

constexpr const char* kItemPrices[3] = {"CST", "LABOR", "EXPEN"};
constexpr const char* kBidPrices[3] = {"CST1", "LABOR1", "EXPEN1"};
constexpr const char* kLowPrices[3] = {"CSTLOW", "LABORLOW", "EXPENLOW"};

}  // namespace

// --- Handles -------------------------------------------------------------------

bool Recalculation::EnsureOpen(std::string_view table, std::string_view order) {
  xbase::Table& handle = module_.Second(table);
  if (!handle.IsActive()) {
    std::filesystem::path path = module_.project().work_dir / (std::string(table) + ".DBF");
    auto found = xbase::FileSystem::Default()->FindIgnoringCase(path);
    if (found.ok()) path = *found;
    if (!data::OpenTable(handle, path, "F", module_.interaction())) return false;
  }
  return handle.SetOrder(order).ok();
}

bool Recalculation::EnsurePrepared(std::string_view file_name) {
  xbase::Table* handle = module_.PreparedHandle(file_name);
  if (handle && handle->IsActive()) return true;
  return data::PrepareTable(module_, file_name, "F", "Y");
}

bool Recalculation::OpenCategoryCursors() {
  module_.Second("EKOG10").Close();
  module_.Second("EMST10").Close();
  return EnsureOpen("EKOG10", "CODE") && EnsureOpen("EMST10", "CODE3");
}

bool Recalculation::OpenAnalysisCursors() {
  module_.Second("ECOD30").Close();
  module_.Second("ECOD40").Close();
  return EnsureOpen("ECOD30", "CODE") && EnsureOpen("ECOD40", "CODE2");
}

bool Recalculation::TakesAnalysesAsItems() const {
  const std::string& mode = module_.project().quan_edit_mode;
  char first = mode.empty() ? '.' : mode[0];
  return first == '%' || first == '@' || first == '^';
}

void Recalculation::RefreshGrids() {
  for (const char* table : {"EKOG10", "EMST10"}) {
    xbase::Table& grid = module_.Main(table);
    if (grid.IsActive() && grid.RecNo() != 0) (void)grid.Refresh();
  }
}

// --- Recalculating the bill ------------------------------------------------------

bool Recalculation::RecalculateAll() {
  if (!EnsureOpen("EKOG10", "CODE") || !EnsureOpen("EMST10", "CODE")) return false;
  xbase::Table& categories = module_.Second("EKOG10");
  xbase::Table& items = module_.Second("EMST10");
  data::ProgressTarget& progress = module_.progress();
  StartProgress(progress, "전체내역 재계산 중입니다.", categories.PhysicalRecordCount());
  for (Status s = categories.First(); s.ok() && !categories.Eof() && categories.RecNo() != 0;
       s = categories.Next()) {
    progress.Step();
    std::string code(xbase::TrimTrailingBlanks(categories.GetTextView("CODE")));
    Result<bool> has_items = items.Seek(code);
    // A category whose percentage items cannot be priced is left as it is;
    // the others go on.
    if (has_items.ok() && *has_items) (void)ComputeCategoryItems(categories, items, code);
  }
  (void)RollUpCategories(categories, &progress);
  progress.Hide();
  RefreshGrids();
  return true;
}

bool Recalculation::RecalculateCategory() {
  if (!EnsureOpen("EKOG10", "CODE") || !EnsureOpen("EMST10", "CODE")) return false;
  xbase::Table& categories = module_.Second("EKOG10");
  xbase::Table& items = module_.Second("EMST10");
  const xbase::Table& edited = module_.Main("EMST10");
  if (current_category_.empty()) return true;
  bool is_rate_base = false;
  for (int n = 1; n <= 8 && edited.IsActive(); ++n) {
    is_rate_base = is_rate_base || !IsBlank(edited.GetTextView("JUK" + std::to_string(n)));
  }
  if (is_rate_base) (void)ComputeRateItems(items, current_category_);
  (void)SumCategoryItems(categories, items, current_category_);
  (void)RollUpCategoryChain(categories, current_category_);
  RefreshGrids();
  return true;
}

bool Recalculation::ApplyPriceToSameItems(std::string_view code, double material, double labour,
                                          double expense) {
  if (!EnsureOpen("EMST10", "CODE3")) return false;
  xbase::Table& items = module_.Second("EMST10");
  const Extended prices[3] = {material, labour, expense};
  std::string item_code(xbase::TrimTrailingBlanks(code));
  bool ok = true;
  bool found = HasCode(items, item_code, "CODE1");
  while (ok && found && !items.Eof() && items.RecNo() != 0 &&
         items.GetTextView("CODE1") == item_code) {
    ok = SetPrices(items, kItemPrices, prices) && items.Next().ok();
  }
  (void)items.SetOrder("CODE");
  return ok;
}

// --- The material list -------------------------------------------------------------

bool Recalculation::CollectMaterialList(ListCollection when, data::ProgressTarget& progress) {
  if (!EnsurePrepared("ELST20.DBF")) return false;
  xbase::Table& list = module_.Main("ELST20");
  if (when == ListCollection::kOnActivation && !list.IsEmpty()) {
    data::Answer answer = module_.interaction().Ask(
        data::Cp949Text("현재 집계된 단가와 내역서에 적용된 단가가 틀릴수도 있습니다.\r\r다시 집계 하시겠습니까?"),
        data::Cp949Text("집계"), data::Icon::kConfirmation, data::Buttons::kYesNo, data::Answer::kYes);
    if (answer != data::Answer::kYes) return true;
  }
  StartProgress(progress, "파일 삭제중 입니다.", list.PhysicalRecordCount());
  for (Status s = list.First(); s.ok() && list.RecNo() != 0 && !list.Eof(); s = list.Delete()) {
    progress.Step();
  }
  if (!EnsureOpen("EMST10", "CODE") || !EnsureOpen("ECOD30", "CODE") || !EnsureOpen("ECOD40", "CODE") ||
      !EnsurePrepared("ECOD20.DBF") || !EnsurePrepared("ECOD90.DBF")) {
    progress.Hide();
    return false;
  }
  list.DisableControls();
  SetChangeHandlers(false);
  xbase::Table& items = module_.Second("EMST10");
  StartProgress(progress, "내역서 파일 집계중 입니다.", items.PhysicalRecordCount());
  std::set<std::string> collected;
  for (Status s = items.First(); s.ok() && items.RecNo() != 0 && !items.Eof(); s = items.Next()) {
    progress.Step();
    CollectItem(items, collected);
  }
  (void)list.First();
  SetChangeHandlers(true);
  list.EnableControls();
  progress.Hide();
  return true;
}

void Recalculation::CollectItem(xbase::Table& item, std::set<std::string>& collected) {
  std::string code(xbase::TrimTrailingBlanks(item.GetTextView("CODE1")));
  switch (data::ItemCodeClass(code)) {
    case 1:
    case 2:
    case 3:
      AddToMaterialList(item);
      break;
    case 4:
    case 5:
      if (TakesAnalysesAsItems()) {
        AddToMaterialList(item);
      } else {
        CollectAnalysisResources(code, collected);
      }
      break;
    default:
      break;
  }
}

void Recalculation::CollectAnalysisResources(const std::string& code, std::set<std::string>& collected) {
  // Collecting an analysis again adds the same rows in the same order, which
  // changes nothing: the first non-zero price of a code has won already.
  if (collected.count(code)) return;
  xbase::Table& headings = module_.Second("ECOD30");
  xbase::Table& lines = module_.Second("ECOD40");
  xbase::Table& sentences = module_.Second("ECOD90");
  std::vector<AnalysisUse> uses;
  Result<bool> expanded = ExpandAnalysisUse(headings, lines, &sentences, AnalysisUseOptions(), code,
                                            uses, module_.interaction());
  if (!expanded.ok() || !*expanded) return;
  for (const AnalysisUse& use : uses) {
    std::string used(xbase::TrimTrailingBlanks(use.code));
    int code_class = data::ItemCodeClass(used);
    if (code_class == 4 && HasCode(headings, used)) {
      if (!HasCode(lines, used)) {
        AddToMaterialList(headings);
        continue;
      }
      for (; !lines.Eof() && lines.RecNo() != 0 && lines.GetTextView("CODE") == used;) {
        int line_class = data::ItemCodeClass(xbase::TrimTrailingBlanks(lines.GetTextView("CODE1")));
        if (line_class >= 1 && line_class <= 3) AddToMaterialList(lines);
        if (!lines.Next().ok()) break;
      }
    } else if (code_class == 5 && HasCode(sentences, used)) {
      Result<std::string> text = sentences.ReadMemo(sentences.FindField("SANSIK"));
      bool one_line = text.ok() && text->find_first_of("\r\n") == std::string::npos;
      if (one_line) AddToMaterialList(sentences);
    }
  }
  collected.insert(code);
}

void Recalculation::AddToMaterialList(const xbase::Table& source) {
  xbase::Table& list = module_.Main("ELST20");
  bool is_line = source.FindField("CODE1") >= 0;
  std::string code(xbase::TrimTrailingBlanks(source.GetTextView(is_line ? "CODE1" : "CODE")));
  const char* const(&price_fields)[3] = source.FindField("CST1") >= 0 ? kBidPrices : kItemPrices;
  Result<bool> found = data::FindWholeCode(list, code);
  if (!found.ok()) return;
  Status status = *found ? list.Edit() : list.Insert();
  if (!status.ok()) return;
  if (*found) {
    for (int k = 0; k < 3; ++k) {
      if (list.GetFloat(kItemPrices[k]) == 0) (void)list.SetFloat(kItemPrices[k], source.GetFloat(price_fields[k]));
    }
    if (IsBlank(list.GetTextView("REMARK"))) (void)list.SetText("REMARK", source.GetTextView("REMARK"));
  } else {
    (void)list.SetText("CODE", code);
    for (const char* field : {"NAME", "STAD", "UNIT", "REMARK"}) {
      (void)list.SetText(field, source.GetTextView(field));
    }
    for (int k = 0; k < 3; ++k) (void)list.SetFloat(kItemPrices[k], source.GetFloat(price_fields[k]));
  }
  if (!list.Post().ok()) list.Cancel();
}

// --- Applying the list's prices ---------------------------------------------------

bool Recalculation::ApplyPricesAndRecalculate() {
  if (!OpenCategoryCursors() || !OpenAnalysisCursors() || !EnsurePrepared("ECOD20.DBF") ||
      !EnsurePrepared("ECOD90.DBF") || !EnsurePrepared("ELST20.DBF")) {
    return false;
  }
  (void)module_.Second("EMST10").SetOrder("CODE");
  (void)module_.Second("ECOD40").SetOrder("CODE");
  xbase::Table& list = module_.Main("ELST20");
  list.DisableControls();
  bool ok = ApplyListToSources();
  if (!TakesAnalysesAsItems()) ok = ok && RecalculateAnalyses() && ApplyAnalysisPricesToItems();
  ok = ok && ApplyListToItems();
  list.EnableControls();
  return ok && RecalculateAll();
}

bool Recalculation::ApplyListToSources() {
  xbase::Table& list = module_.Main("ELST20");
  xbase::Table& resources = module_.Second("ECOD20");
  xbase::Table& headings = module_.Second("ECOD30");
  xbase::Table& sentences = module_.Second("ECOD90");
  data::ProgressTarget& progress = module_.progress();
  StartProgress(progress, "단가 적용중 입니다.", list.PhysicalRecordCount());
  for (Status s = list.First(); s.ok() && list.RecNo() != 0 && !list.Eof(); s = list.Next()) {
    progress.Step();
    std::string code(xbase::TrimTrailingBlanks(list.GetTextView("CODE")));
    Extended prices[3];
    for (int k = 0; k < 3; ++k) prices[k] = list.GetFloat(kItemPrices[k]);
    Extended whole[3] = {data::Truncate(prices[0]), data::Truncate(prices[1]), data::Truncate(prices[2])};
    if (HasCode(resources, code)) {
      (void)(SetPrices(resources, kBidPrices, prices) && SetPrices(resources, kLowPrices, prices));
    } else if (HasCode(headings, code)) {
      (void)(SetPrices(headings, kBidPrices, whole) && SetPrices(headings, kLowPrices, whole));
    } else if (HasCode(sentences, code)) {
      (void)SetPrices(sentences, kItemPrices, whole);
    }
  }
  progress.Hide();
  return true;
}

bool Recalculation::RecalculateAnalyses() {
  xbase::Table& headings = module_.Second("ECOD30");
  data::ProgressTarget& progress = module_.progress();
  StartProgress(progress, "일위대가 재계산중입니다.", headings.PhysicalRecordCount());
  sentence::TablePriceSource resource_prices(module_.Second("ECOD20"));
  sentence::TablePriceSource analysis_prices(headings);
  sentence::SentenceInterpreter interpreter(&resource_prices, &analysis_prices);
  AnalysisComputation computation({module_.Second("ECOD20"), headings, module_.Second("ECOD40"),
                                   module_.Second("ECOD90")},
                                  module_.project().rounding, interpreter, module_.interaction());
  for (Status s = headings.First(); s.ok() && headings.RecNo() != 0 && !headings.Eof(); s = headings.Next()) {
    progress.Step();
    std::string position = headings.GetBookmark();
    std::string code(xbase::TrimTrailingBlanks(headings.GetTextView("CODE")));
    // A failing analysis keeps its prices; the pass goes on.
    (void)computation.ComputeAnalysis(code);
    if (!headings.GotoBookmark(position).ok()) break;
  }
  progress.SetPosition(0);
  progress.Hide();
  return true;
}

bool Recalculation::ApplyAnalysisPricesToItems() {
  xbase::Table& items = module_.Second("EMST10");
  xbase::Table& headings = module_.Second("ECOD30");
  data::ProgressTarget& progress = module_.progress();
  StartProgress(progress, "일위대가->내역적용중입니다.", items.PhysicalRecordCount());
  for (Status s = items.First(); s.ok() && items.RecNo() != 0 && !items.Eof(); s = items.Next()) {
    progress.Step();
    std::string code(xbase::TrimTrailingBlanks(items.GetTextView("CODE1")));
    if (code.empty() || !HasCode(headings, code)) continue;
    Extended whole[3];
    for (int k = 0; k < 3; ++k) whole[k] = data::Truncate(headings.GetFloat(kBidPrices[k]));
    (void)SetPrices(items, kItemPrices, whole);
  }
  progress.Hide();
  return true;
}

bool Recalculation::ApplyListToItems() {
  xbase::Table& items = module_.Second("EMST10");
  xbase::Table& list = module_.Main("ELST20");
  data::ProgressTarget& progress = module_.progress();
  StartProgress(progress, "자재단가->내역적용중입니다.", items.PhysicalRecordCount());
  for (Status s = items.First(); s.ok() && items.RecNo() != 0 && !items.Eof(); s = items.Next()) {
    progress.Step();
    std::string code(xbase::TrimTrailingBlanks(items.GetTextView("CODE1")));
    if (code.empty() || !HasCode(list, code)) continue;
    bool same = true;
    for (const char* field : {"NAME", "STAD", "UNIT"}) {
      same = same && items.GetTextView(field) == list.GetTextView(field);
    }
    if (!same) {
      std::string question = std::string(xbase::TrimTrailingBlanks(items.GetTextView("CODE"))) + "=" + code + "=" +
                             std::string(items.GetTextView("NAME")) + "\r\r" +
                             data::Cp949Text("이 틀립니다. 단가를 적용하시겠습니까?");
      data::Answer answer = module_.interaction().Ask(question, "", data::Icon::kError,
                                                      data::Buttons::kOkCancel, data::Answer::kOk);
      if (answer != data::Answer::kOk) continue;
    }
    Extended whole[3];
    for (int k = 0; k < 3; ++k) whole[k] = data::Truncate(list.GetFloat(kItemPrices[k]));
    (void)SetPrices(items, kItemPrices, whole);
  }
  progress.Hide();
  return true;
}

}  // namespace tavrel::calc
