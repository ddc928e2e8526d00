// Recalculation: the data module's commands that bring the estimate's
// amounts up to date and move prices between the tables — the whole-project
// recalculation, the quick one after an edit, an item price copied to every
// item with its code, the material list collected from the bill, and the
// material list's prices applied to resources, analyses and items.
//
// Every scan runs on the module's second handles, which drive no grid; the
// grids' handles are only refreshed at the end. Progress goes to the module's
// progress target.
//
// Every value that fits its field is written. The values too large for their
// fields are gathered while a command runs and shown in one message at its
// end; the command then returns false, as it does when a table cannot be
// read or written (that message is shown too, and the command stops).
#pragma once

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "data/DataModule.h"

namespace tavrel::calc {

// What started a collection of the material list.
enum class ListCollection {
  kOnActivation,  // the batch price window opened: asks before replacing a list
  kRegenerate,    // the user asked for a new list
};

class Recalculation {
 public:
  explicit Recalculation(data::DataModuleTav10& module) : module_(module) {}

  // The category the estimate window shows (RecalculateCategory's subject).
  void SetCurrentCategory(std::string_view code) { current_category_ = code; }
  const std::string& current_category() const { return current_category_; }

  // Detaches ("Off") or attaches the edit handlers around bulk writes; the
  // edit rules install the switch.
  void SetChangeHandlerSwitch(std::function<void(bool on)> change_handlers) {
    change_handlers_ = std::move(change_handlers);
  }
  void SetChangeHandlers(bool on) {
    if (change_handlers_) change_handlers_(on);
  }

  // Every category from its items, then the whole tree. False when a handle
  // could not be opened, a table failed, an amount did not fit or two
  // categories share a code (each reported; the first of such a pair gets
  // the amounts).
  bool RecalculateAll();
  // The current category from its items (its percentage items too when the
  // item just edited is a base of one), then its ancestors.
  bool RecalculateCategory();
  // Gives every item with item code `code`, in every category, these prices.
  bool ApplyPriceToSameItems(std::string_view code, double material, double labour, double expense);

  // Rebuilds the material list (ELST20) from the bill items; `progress` is
  // the batch price window's own.
  bool CollectMaterialList(ListCollection when, data::ProgressTarget& progress);
  // The material list's prices into resources, analyses and items, then the
  // whole project recalculated.
  bool ApplyPricesAndRecalculate();

  // The steps of ApplyPricesAndRecalculate, each on open handles.
  bool ApplyListToSources();
  bool RecalculateAnalyses();
  bool ApplyAnalysisPricesToItems();
  bool ApplyListToItems();

  // (Re)opens the second handles of categories and items, and of analysis
  // headings and lines.
  bool OpenCategoryCursors();
  bool OpenAnalysisCursors();

 private:
  bool EnsureOpen(std::string_view table, std::string_view order);
  bool EnsurePrepared(std::string_view file_name);
  bool TakesAnalysesAsItems() const;
  void RefreshGrids();
  Status SetPrices(xbase::Table& row, const char* const (&fields)[3], const data::Extended (&prices)[3]);
  // Shows why the command stops (and the values it could not store); false.
  bool Stop(const Status& status);
  bool StopCollecting(data::ProgressTarget& progress, const Status& status);
  // Shows the values that did not fit, once; true when there were none.
  bool ReportOverflows();
  bool ReportDuplicateCodes(const std::vector<std::string>& duplicated);
  static bool IsComputationFailure(const Status& status);
  // The analyses whose resources (and whose uses' resources) are in the list.
  using Collected = std::set<std::string, std::less<>>;
  Status CollectItem(xbase::Table& item, Collected& collected);
  Status CollectAnalysisResources(const std::string& code, Collected& collected);
  Status AddToMaterialList(const xbase::Table& source);
  static bool MergeChangesListRow(const xbase::Table& list, const xbase::Table& source,
                                  const char* const (&price_fields)[3]);
  Status MergeListRow(xbase::Table& list, const xbase::Table& source, const char* const (&price_fields)[3]);
  Status FillListRow(xbase::Table& list, const xbase::Table& source, const std::string& code,
                     const char* const (&price_fields)[3]);
  bool ConfirmMismatch(const xbase::Table& item, const std::string& code);

  data::DataModuleTav10& module_;
  std::string current_category_;
  std::function<void(bool)> change_handlers_;
};

}  // namespace tavrel::calc
