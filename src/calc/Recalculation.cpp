/*
 * Carries out the recalculation commands on the bill (EMST10 items, EKOG10 categories), the
 * analyses (ECOD30 headings, ECOD40 lines, ECOD90 sentences), the resources (ECOD20) and the
 * material list (ELST20). Most work runs on second handles opened on demand; the material list is
 * written through the grid's own handle. Batches of writes go through DeferredWrites and are
 * committed at the end, and values too large for a field gather in the module's overflow log,
 * reported once per command. ApplyPricesAndRecalculate chains the steps: list prices go to the
 * sources, analyses are recomputed and copied to items, list prices go to items, and
 * RecalculateAll runs.
 */
#include "calc/Recalculation.h"

#include <memory>
#include <vector>

#include "calc/AnalysisComputation.h"
#include "calc/AnalysisUse.h"
#include "calc/CategoryRollUp.h"
#include "calc/PriceSet.h"
#include "data/CodeLookup.h"
#include "data/FileRoutines.h"
#include "data/TableWalk.h"
#include "data/TextRules.h"
#include "data/WorkingSetPreparation.h"
#include "sentence/SentenceLine.h"
#include "sentence/TablePriceSource.h"
#include "xbase/Blanks.h"
#include "xbase/DeferredWrites.h"
#include "xbase/File.h"

namespace tavrel::calc {

using data::Extended;

namespace {

bool IsBlank(std::string_view text) { return xbase::TrimBlanks(text).empty(); }

// Goes to the row with exactly this code; false when there is none or the
// table cannot be searched.
bool HasCode(xbase::Table& table, std::string_view code, std::string_view field = "CODE") {
  // A search error counts as not found, so callers treat an unreadable index like a missing code
  // and go on.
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


// The three price fields (material, labour, expense): under the names of items and list rows, of
// the first candidate column, and of the lowest-price column.
constexpr const char* kItemPrices[3] = {"CST", "LABOR", "EXPEN"};
constexpr const char* kBidPrices[3] = {"CST1", "LABOR1", "EXPEN1"};
constexpr const char* kLowPrices[3] = {"CSTLOW", "LABORLOW", "EXPENLOW"};

// An item and its material list row name the same thing.
bool SameDescription(const xbase::Table& item, const xbase::Table& list) {
  for (const char* field : {"NAME", "STAD", "UNIT"}) {
    if (item.GetTextView(field) != list.GetTextView(field)) return false;
  }
  return true;
}

// The category codes in code order, each once, and those met more than once.
struct CategoryCodes {
  std::vector<std::string> distinct;
  std::vector<std::string> duplicated;
};

Result<CategoryCodes> ReadCategoryCodes(xbase::Table& categories) {
  CategoryCodes codes;
  Status status = data::ForEachRecord(categories, [&] {
    // Codes are compared without trailing blanks, so "A  " and "A" count as the same code.
    std::string code(xbase::TrimTrailingBlanks(categories.GetTextView("CODE")));
    // The cursor is ordered by CODE, so equal codes sit next to each other and comparing with the
    // last code kept is enough. Example: A, B, B, B, C gives distinct A, B, C and duplicated B
    // once.
    if (codes.distinct.empty() || codes.distinct.back() != code) {
      codes.distinct.push_back(std::move(code));
    } else if (codes.duplicated.empty() || codes.duplicated.back() != code) {
      codes.duplicated.push_back(std::move(code));
    }
    return Status::Ok();
  });
  if (!status.ok()) return status;
  return codes;
}

}  // namespace

// --- Handles -------------------------------------------------------------------

bool Recalculation::EnsureOpen(std::string_view table, std::string_view order) {
  xbase::Table& handle = module_.Second(table);
  if (!handle.IsActive()) {
    // The file is looked for as TABLE.DBF in the project's working directory, under its real case
    // when a case-insensitive match exists.
    std::filesystem::path path = module_.project().work_dir / (std::string(table) + ".DBF");
    auto found = xbase::FileSystem::Default()->FindIgnoringCase(path);
    if (found.ok()) path = *found;
    if (!data::OpenTable(handle, path, "F", module_.interaction())) return false;
  }
  // An already open handle is only reordered. The result is false when the order cannot be set.
  return handle.SetOrder(order).ok();
}

bool Recalculation::EnsurePrepared(std::string_view file_name) {
  xbase::Table* handle = module_.PreparedHandle(file_name);
  if (handle && handle->IsActive()) return true;
  return data::PrepareTable(module_, file_name, "F", "Y");
}

bool Recalculation::OpenCategoryCursors() {
  // Closing first makes EnsureOpen open both files afresh instead of reusing an open handle.
  module_.Second("EKOG10").Close();
  module_.Second("EMST10").Close();
  // EMST10 comes up in CODE3 order here; ApplyPricesAndRecalculate switches it to CODE before
  // walking it.
  return EnsureOpen("EKOG10", "CODE") && EnsureOpen("EMST10", "CODE3");
}

bool Recalculation::OpenAnalysisCursors() {
  module_.Second("ECOD30").Close();
  module_.Second("ECOD40").Close();
  return EnsureOpen("ECOD30", "CODE") && EnsureOpen("ECOD40", "CODE2");
}

bool Recalculation::TakesAnalysesAsItems() const {
  const std::string& mode = module_.project().quan_edit_mode;
  // An empty mode is read as '.', which is none of the three marks, so the answer is false.
  char first = mode.empty() ? '.' : mode[0];
  return first == '%' || first == '@' || first == '^';
}

void Recalculation::RefreshGrids() {
  for (const char* table : {"EKOG10", "EMST10"}) {
    xbase::Table& grid = module_.Main(table);
    // A grid that cannot reread its record shows the old amounts until its
    // next move; the file holds the new ones either way.
    if (grid.IsActive() && grid.RecNo() != 0) (void)grid.Refresh();
  }
}

// Sets three prices of the current row and posts it (nothing is written
// when the row holds them already); values too large for their fields go to
// the module's overflow log.
Status Recalculation::SetPrices(xbase::Table& row, const char* const (&fields)[3],
                                const Extended (&prices)[3]) {
  return WriteCostFields(row, fields, prices, &module_.overflows());
}

// Always returns false, so a caller can end with `return Stop(status)`.
bool Recalculation::Stop(const Status& status) {
  module_.progress().Hide();
  module_.interaction().ShowMessage(
      data::Cp949Text("재계산을 마치지 못했습니다.\r\r") + status.message(), data::Cp949Text("재계산"),
      data::Icon::kError);
  // What was noted before the stop is reported too: those rows were written.
  ReportOverflows();
  return false;
}

bool Recalculation::ReportOverflows() { return module_.overflows().ReportAndClear(module_.interaction()); }

// A computation that cannot be carried out (a percentage item that names no
// rate flag) leaves its rows as they were and the command goes on; a table
// that cannot be read or written ends it.
bool Recalculation::IsComputationFailure(const Status& status) { return status.IsInvalidArgument(); }

// --- Recalculating the bill ------------------------------------------------------

bool Recalculation::RecalculateAll() {
  // Both cursors are put in CODE order, the order the roll-up functions require; another command
  // may have left EMST10 in CODE3.
  if (!EnsureOpen("EKOG10", "CODE") || !EnsureOpen("EMST10", "CODE")) return false;
  xbase::Table& categories = module_.Second("EKOG10");
  xbase::Table& items = module_.Second("EMST10");
  // Writes to both tables are deferred and committed only once the roll-up has succeeded.
  xbase::DeferredWrites writes({&categories, &items});
  data::ProgressTarget& progress = module_.progress();
  // This bar steps once per distinct code; RollUpCategories then sets up its own bar.
  StartProgress(progress, "전체내역 재계산 중입니다.", categories.PhysicalRecordCount());
  // The codes are read before anything is written: writing a category seeks
  // it, and a walk on the same cursor would be sent back to the first of two
  // equal codes for ever.
  auto codes = ReadCategoryCodes(categories);
  if (!codes.ok()) return Stop(codes.status());
  for (const std::string& code : codes->distinct) {
    progress.Step();
    // A category with no items under its code is not summed here. It keeps its amounts unless the
    // roll-up below gives it its children's sum.
    Result<bool> has_items = items.Seek(code);
    if (!has_items.ok()) return Stop(has_items.status());
    if (!*has_items) continue;
    Status computed = ComputeCategoryItems(categories, items, code, &module_.overflows());
    // A percentage item that cannot be priced leaves that category as it was and the walk goes on;
    // any other error ends the command.
    if (!computed.ok() && !IsComputationFailure(computed)) return Stop(computed);
  }
  Status rolled = RollUpCategories(categories, &progress, &module_.overflows());
  if (rolled.ok()) rolled = writes.Commit();
  if (!rolled.ok()) return Stop(rolled);
  progress.Hide();
  RefreshGrids();
  // Duplicates are reported before the overflows, and both reports are shown even when the first
  // returns false.
  bool reported = ReportDuplicateCodes(codes->duplicated);
  return ReportOverflows() && reported;
}

bool Recalculation::ReportDuplicateCodes(const std::vector<std::string>& duplicated) {
  if (duplicated.empty()) return true;
  std::string list;
  // Each duplicated code goes on its own line below the message.
  for (const std::string& code : duplicated) list += "\r" + code;
  module_.interaction().ShowMessage(
      data::Cp949Text("같은 공종코드를 가진 공종이 둘 이상 있습니다. 금액은 그 중 첫 번째 공종에만 "
                      "계산되므로 공종코드를 확인하십시오.\r") + list,
      data::Cp949Text("재계산"), data::Icon::kWarning);
  return false;
}

bool Recalculation::RecalculateCategory() {
  if (!EnsureOpen("EKOG10", "CODE") || !EnsureOpen("EMST10", "CODE")) return false;
  xbase::Table& categories = module_.Second("EKOG10");
  xbase::Table& items = module_.Second("EMST10");
  const xbase::Table& edited = module_.Main("EMST10");
  // With no current category nothing is recalculated, and the command counts as done.
  if (current_category_.empty()) return true;
  bool is_rate_base = false;
  // Rate items are repriced only when the edited grid row is flagged in any of JUK1..JUK8, that
  // is, when it is in some percentage item's base. An inactive grid counts as having no flag.
  for (int n = 1; n <= 8 && edited.IsActive(); ++n) {
    is_rate_base = is_rate_base || !IsBlank(edited.GetTextView("JUK" + std::to_string(n)));
  }
  data::FieldOverflows* overflows = &module_.overflows();
  Status status = is_rate_base ? ComputeRateItems(items, current_category_, overflows) : Status::Ok();
  // Percentage items that cannot be priced keep their prices; the sums go on.
  if (status.ok() || IsComputationFailure(status)) {
    status = SumCategoryItems(categories, items, current_category_, overflows);
  }
  // Unlike RecalculateAll, only the category's ancestors are recomputed, and the writes are not
  // deferred.
  if (status.ok()) status = RollUpCategoryChain(categories, current_category_, overflows);
  if (!status.ok()) return Stop(status);
  RefreshGrids();
  return ReportOverflows();
}

bool Recalculation::ApplyPriceToSameItems(std::string_view code, double material, double labour,
                                          double expense) {
  // The search by CODE1 runs under CODE3 order. The cursor is put back to CODE before returning,
  // even after a failure.
  if (!EnsureOpen("EMST10", "CODE3")) return false;
  xbase::Table& items = module_.Second("EMST10");
  const Extended prices[3] = {material, labour, expense};
  std::string item_code(xbase::TrimTrailingBlanks(code));
  Status status;
  bool found = HasCode(items, item_code, "CODE1");
  // The walk takes consecutive rows with this CODE1. It stops at the first other code, at the end,
  // or at an empty position (RecNo 0).
  while (status.ok() && found && !items.Eof() && items.RecNo() != 0 &&
         items.GetTextView("CODE1") == item_code) {
    status = SetPrices(items, kItemPrices, prices);
    if (status.ok()) status = items.Next();
  }
  Status reordered = items.SetOrder("CODE");
  // A failure to reorder is reported only when the walk itself succeeded.
  if (status.ok()) status = reordered;
  if (!status.ok()) return Stop(status);
  return ReportOverflows();
}

// --- The material list -------------------------------------------------------------

bool Recalculation::CollectMaterialList(ListCollection when, data::ProgressTarget& progress) {
  if (!EnsurePrepared("ELST20.DBF")) return false;
  xbase::Table& list = module_.Main("ELST20");
  // On activation, a non-empty list is collected again only when the user agrees. Any other answer
  // keeps the list and counts as success.
  if (when == ListCollection::kOnActivation && !list.IsEmpty()) {
    data::Answer answer = module_.interaction().Ask(
        data::Cp949Text("현재 집계된 단가와 내역서에 적용된 단가가 틀릴수도 있습니다.\r\r다시 집계 하시겠습니까?"),
        data::Cp949Text("집계"), data::Icon::kConfirmation, data::Buttons::kYesNo, data::Answer::kYes);
    if (answer != data::Answer::kYes) return true;
  }
  xbase::DeferredWrites writes({&list});
  StartProgress(progress, "파일 삭제중 입니다.", list.PhysicalRecordCount());
  Status status = list.First();
  while (status.ok() && list.RecNo() != 0 && !list.Eof()) {
    progress.Step();
    status = list.Delete();
  }
  // Deleted rows would stay in the file and its index until the project is
  // next opened, and every collection in a session would walk more of them.
  if (status.ok()) status = list.Zap();
  if (!status.ok()) return StopCollecting(progress, status);
  // A source that cannot be opened ends the command with the bar hidden and no further message
  // here.
  if (!EnsureOpen("EMST10", "CODE") || !EnsureOpen("ECOD30", "CODE") || !EnsureOpen("ECOD40", "CODE") ||
      !EnsurePrepared("ECOD20.DBF") || !EnsurePrepared("ECOD90.DBF")) {
    progress.Hide();
    return false;
  }
  // The grid is detached and the change handlers are switched off while rows are inserted. Both
  // are restored before any stop.
  list.DisableControls();
  SetChangeHandlers(false);
  xbase::Table& items = module_.Second("EMST10");
  StartProgress(progress, "내역서 파일 집계중 입니다.", items.PhysicalRecordCount());
  // One set of settled codes serves the whole walk, so an analysis used by many items is expanded
  // at most once.
  Collected collected;
  status = data::ForEachRecord(items, [&] {
    progress.Step();
    return CollectItem(items, collected);
  });
  if (status.ok()) status = writes.Commit();
  // The list's grid starts on its first row; an empty list has none.
  (void)list.First();
  SetChangeHandlers(true);
  list.EnableControls();
  if (!status.ok()) return StopCollecting(progress, status);
  progress.Hide();
  return ReportOverflows();
}

bool Recalculation::StopCollecting(data::ProgressTarget& progress, const Status& status) {
  progress.Hide();
  return Stop(status);
}

Status Recalculation::CollectItem(xbase::Table& item, Collected& collected) {
  std::string code(xbase::TrimTrailingBlanks(item.GetTextView("CODE1")));
  // Classes 1 to 3 go onto the list as they are. Classes 4 and 5 go on whole in the '%', '@' and
  // '^' modes; otherwise their resources are collected. Any other class is skipped.
  switch (data::ItemCodeClass(code)) {
    case 1:
    case 2:
    case 3:
      return AddToMaterialList(item);
    case 4:
    case 5:
      if (TakesAnalysesAsItems()) return AddToMaterialList(item);
      return CollectAnalysisResources(code, collected);
    default:
      return Status::Ok();
  }
}

// Collecting an analysis again adds the same rows in the same order, which
// changes nothing: the first non-zero price (and remark) of a code has won
// already. So each analysis, as an item's or as a use of another, is
// collected once, and the walk does not go below one collected before.
Status Recalculation::CollectAnalysisResources(const std::string& code, Collected& collected) {
  if (collected.count(code)) return Status::Ok();
  xbase::Table& headings = module_.Second("ECOD30");
  xbase::Table& lines = module_.Second("ECOD40");
  xbase::Table& sentences = module_.Second("ECOD90");
  std::vector<AnalysisUse> uses;
  AnalysisUseOptions options;
  options.settled = &collected;
  Result<bool> expanded = ExpandAnalysisUse(headings, lines, &sentences, options, code, uses, module_.interaction());
  if (!expanded.ok()) return expanded.status();
  // A circular use has been reported; the analysis adds nothing.
  if (!*expanded) return Status::Ok();
  for (const AnalysisUse& use : uses) {
    std::string used(xbase::TrimTrailingBlanks(use.code));
    // A code is marked collected before its rows are added, so a second use of it, in this
    // analysis or a later one, adds nothing.
    if (!collected.insert(used).second) continue;
    int code_class = data::ItemCodeClass(used);
    // An analysis without lines of its own is added to the list as one item, from its heading row.
    if (code_class == 4 && HasCode(headings, used)) {
      if (!HasCode(lines, used)) {
        TAVREL_RETURN_IF_ERROR(AddToMaterialList(headings));
        continue;
      }
      // HasCode left the lines cursor on this analysis's first line. Lines whose code is of class
      // 1 to 3 are added; the rest are passed over.
      while (!lines.Eof() && lines.RecNo() != 0 && lines.GetTextView("CODE") == used) {
        int line_class = data::ItemCodeClass(xbase::TrimTrailingBlanks(lines.GetTextView("CODE1")));
        if (line_class >= 1 && line_class <= 3) TAVREL_RETURN_IF_ERROR(AddToMaterialList(lines));
        TAVREL_RETURN_IF_ERROR(lines.Next());
      }
    } else if (code_class == 5 && HasCode(sentences, used)) {
      Result<std::string> text = sentences.ReadMemo(sentences.FindField("SANSIK"));
      if (!text.ok()) return text.status();
      // A sentence that splits into fewer than two lines is taken as a single item and added
      // itself.
      if (sentence::SplitSentenceLines(*text).size() < 2) TAVREL_RETURN_IF_ERROR(AddToMaterialList(sentences));
    }
  }
  return Status::Ok();
}

Status Recalculation::AddToMaterialList(const xbase::Table& source) {
  xbase::Table& list = module_.Main("ELST20");
  // A source with a CODE1 field, such as a bill item or an analysis line, is named by CODE1; a
  // source without one is named by CODE.
  bool is_line = source.FindField("CODE1") >= 0;
  std::string code(xbase::TrimTrailingBlanks(source.GetTextView(is_line ? "CODE1" : "CODE")));
  // Sources with a CST1 field give their first-candidate prices; others give CST, LABOR and EXPEN.
  const char* const(&price_fields)[3] = source.FindField("CST1") >= 0 ? kBidPrices : kItemPrices;
  Result<bool> found = data::FindWholeCode(list, code);
  if (!found.ok()) return found.status();
  // Most sources meet a row that has its prices and remark already: nothing
  // to write.
  if (*found && !MergeChangesListRow(list, source, price_fields)) return Status::Ok();
  TAVREL_RETURN_IF_ERROR(*found ? list.Edit() : list.Insert());
  // A row that is found is only completed. A new row takes the code, the description, the remark
  // and the prices.
  Status status = *found ? MergeListRow(list, source, price_fields) : FillListRow(list, source, code, price_fields);
  if (status.ok()) status = list.Post();
  // Cancel drops a half-written row, so a later move does not post it.
  if (!status.ok()) list.Cancel();
  return status;
}

// Whether MergeListRow would change the row: a price still 0 that the
// source has, or a blank remark the source fills.
bool Recalculation::MergeChangesListRow(const xbase::Table& list, const xbase::Table& source,
                                        const char* const (&price_fields)[3]) {
  for (int k = 0; k < 3; ++k) {
    // Example: list CST 0 and source 500 means a write is needed. List CST 300 and source 500
    // changes nothing, because the first non-zero price wins.
    if (list.GetFloat(kItemPrices[k]) == 0 && source.GetFloat(price_fields[k]) != 0) return true;
  }
  return IsBlank(list.GetTextView("REMARK")) && !IsBlank(source.GetTextView("REMARK"));
}

Status Recalculation::MergeListRow(xbase::Table& list, const xbase::Table& source,
                                   const char* const (&price_fields)[3]) {
  data::FieldOverflows& overflows = module_.overflows();
  for (int k = 0; k < 3; ++k) {
    // Prices already set stay, so the first non-zero price collected for a code wins.
    if (list.GetFloat(kItemPrices[k]) != 0) continue;
    TAVREL_RETURN_IF_ERROR(
        overflows.SetNumber(list, list.FindField(kItemPrices[k]), source.GetFloat(price_fields[k])));
  }
  if (!IsBlank(list.GetTextView("REMARK"))) return Status::Ok();
  return list.SetText("REMARK", source.GetTextView("REMARK"));
}

Status Recalculation::FillListRow(xbase::Table& list, const xbase::Table& source, const std::string& code,
                                  const char* const (&price_fields)[3]) {
  TAVREL_RETURN_IF_ERROR(list.SetText("CODE", code));
  for (const char* field : {"NAME", "STAD", "UNIT", "REMARK"}) {
    TAVREL_RETURN_IF_ERROR(list.SetText(field, source.GetTextView(field)));
  }
  data::FieldOverflows& overflows = module_.overflows();
  for (int k = 0; k < 3; ++k) {
    TAVREL_RETURN_IF_ERROR(
        overflows.SetNumber(list, list.FindField(kItemPrices[k]), source.GetFloat(price_fields[k])));
  }
  return Status::Ok();
}

// --- Applying the list's prices ---------------------------------------------------

bool Recalculation::ApplyPricesAndRecalculate() {
  if (!OpenCategoryCursors() || !OpenAnalysisCursors() || !EnsurePrepared("ECOD20.DBF") ||
      !EnsurePrepared("ECOD90.DBF") || !EnsurePrepared("ELST20.DBF")) {
    return false;
  }
  // EMST10 (left in CODE3) and ECOD40 (left in CODE2) are switched to CODE for the walks below.
  Status ordered = module_.Second("EMST10").SetOrder("CODE");
  if (ordered.ok()) ordered = module_.Second("ECOD40").SetOrder("CODE");
  if (!ordered.ok()) return Stop(ordered);
  xbase::Table& list = module_.Main("ELST20");
  // Every table the steps write is deferred together. Commit runs even after a step stopped, so
  // what was written before the stop is stored.
  xbase::DeferredWrites writes({&module_.Second("ECOD20"), &module_.Second("ECOD30"), &module_.Second("ECOD40"),
                                &module_.Second("ECOD90"), &module_.Second("EMST10"), &list});
  list.DisableControls();
  bool ok = ApplyListToSources();
  // In the modes where analyses are list items, analyses are neither recomputed nor copied to
  // items; their prices come from the list instead.
  if (!TakesAnalysesAsItems()) ok = ok && RecalculateAnalyses() && ApplyAnalysisPricesToItems();
  ok = ok && ApplyListToItems();
  list.EnableControls();
  Status written = writes.Commit();
  // A failed step has already shown its error through Stop, so a Commit failure is then not shown
  // again.
  if (ok && !written.ok()) return Stop(written);
  // RecalculateAll reports what the steps before it could not store.
  return ok && RecalculateAll();
}

bool Recalculation::ApplyListToSources() {
  xbase::Table& list = module_.Main("ELST20");
  xbase::Table& resources = module_.Second("ECOD20");
  xbase::Table& headings = module_.Second("ECOD30");
  xbase::Table& sentences = module_.Second("ECOD90");
  data::ProgressTarget& progress = module_.progress();
  StartProgress(progress, "단가 적용중 입니다.", list.PhysicalRecordCount());
  Status status = data::ForEachRecord(list, [&]() -> Status {
    progress.Step();
    std::string code(xbase::TrimTrailingBlanks(list.GetTextView("CODE")));
    Extended prices[3];
    for (int k = 0; k < 3; ++k) prices[k] = list.GetFloat(kItemPrices[k]);
    // Resources take the list's prices as they are; headings and sentences take them truncated to
    // whole units, so 1234.56 gives 1234.
    Extended whole[3] = {data::Truncate(prices[0]), data::Truncate(prices[1]), data::Truncate(prices[2])};
    // A code is looked up in resources, then headings, then sentences, and only the first table
    // holding it is written.
    if (HasCode(resources, code)) {
      TAVREL_RETURN_IF_ERROR(SetPrices(resources, kBidPrices, prices));
      // The first-candidate and lowest-price columns get the same values.
      return SetPrices(resources, kLowPrices, prices);
    }
    if (HasCode(headings, code)) {
      TAVREL_RETURN_IF_ERROR(SetPrices(headings, kBidPrices, whole));
      return SetPrices(headings, kLowPrices, whole);
    }
    if (HasCode(sentences, code)) return SetPrices(sentences, kItemPrices, whole);
    return Status::Ok();
  });
  if (!status.ok()) return Stop(status);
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
                                  module_.project().rounding, interpreter, module_.interaction(),
                                  &module_.overflows());
  Status status = data::ForEachRecord(headings, [&]() -> Status {
    progress.Step();
    // ComputeAnalysis works on this same headings cursor, so the walk's place is kept by bookmark
    // and restored after each analysis.
    std::string position = headings.GetBookmark();
    std::string code(xbase::TrimTrailingBlanks(headings.GetTextView("CODE")));
    Status computed = computation.ComputeAnalysis(code);
    // An analysis that cannot be computed keeps its prices; the pass goes on.
    if (!computed.ok() && !IsComputationFailure(computed)) return computed;
    return headings.GotoBookmark(position);
  });
  if (!status.ok()) return Stop(status);
  progress.SetPosition(0);
  progress.Hide();
  return true;
}

bool Recalculation::ApplyAnalysisPricesToItems() {
  xbase::Table& items = module_.Second("EMST10");
  xbase::Table& headings = module_.Second("ECOD30");
  data::ProgressTarget& progress = module_.progress();
  StartProgress(progress, "일위대가->내역적용중입니다.", items.PhysicalRecordCount());
  Status status = data::ForEachRecord(items, [&]() -> Status {
    progress.Step();
    std::string code(xbase::TrimTrailingBlanks(items.GetTextView("CODE1")));
    // An item with no code, or with a code that names no analysis, keeps its prices.
    if (code.empty() || !HasCode(headings, code)) return Status::Ok();
    Extended whole[3];
    // The analysis's first-candidate prices, truncated to whole units, become the item's unit
    // prices.
    for (int k = 0; k < 3; ++k) whole[k] = data::Truncate(headings.GetFloat(kBidPrices[k]));
    return SetPrices(items, kItemPrices, whole);
  });
  if (!status.ok()) return Stop(status);
  progress.Hide();
  return true;
}

bool Recalculation::ApplyListToItems() {
  xbase::Table& items = module_.Second("EMST10");
  xbase::Table& list = module_.Main("ELST20");
  data::ProgressTarget& progress = module_.progress();
  StartProgress(progress, "자재단가->내역적용중입니다.", items.PhysicalRecordCount());
  Status status = data::ForEachRecord(items, [&]() -> Status {
    progress.Step();
    std::string code(xbase::TrimTrailingBlanks(items.GetTextView("CODE1")));
    if (code.empty() || !HasCode(list, code)) return Status::Ok();
    // When name, standard or unit differ, the user is asked; Cancel leaves the item's prices as
    // they are.
    if (!SameDescription(items, list) && !ConfirmMismatch(items, code)) return Status::Ok();
    Extended whole[3];
    for (int k = 0; k < 3; ++k) whole[k] = data::Truncate(list.GetFloat(kItemPrices[k]));
    // This runs after ApplyAnalysisPricesToItems, so an item whose code is both a list row and an
    // analysis ends with the list's price.
    return SetPrices(items, kItemPrices, whole);
  });
  if (!status.ok()) return Stop(status);
  progress.Hide();
  return true;
}

bool Recalculation::ConfirmMismatch(const xbase::Table& item, const std::string& code) {
  // The question shows the item's CODE, its CODE1 and its NAME, joined by "=".
  std::string question = std::string(xbase::TrimTrailingBlanks(item.GetTextView("CODE"))) + "=" + code + "=" +
                         std::string(item.GetTextView("NAME")) + "\r\r" +
                         data::Cp949Text("이 틀립니다. 단가를 적용하시겠습니까?");
  // OK is the default answer.
  data::Answer answer = module_.interaction().Ask(question, "", data::Icon::kError, data::Buttons::kOkCancel,
                                                  data::Answer::kOk);
  return answer == data::Answer::kOk;
}

}  // namespace tavrel::calc
