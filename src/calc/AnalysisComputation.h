// AnalysisComputation: prices unit price analyses from their lines — line
// prices fetched from their sources, percentage rows computed from their base
// rows, subtotal rows and the heading summed — and calculation-sentence
// items through the interpreter.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

#include "calc/PriceSet.h"
#include "data/Interaction.h"
#include "data/NumberRules.h"
#include "sentence/SentenceInterpreter.h"
#include "xbase/Status.h"
#include "xbase/Table.h"

namespace tavrel::calc {

// Scanning cursors that drive no grid, each ordered by tag CODE: resources
// (Ecod20), analysis headings (Ecod30), analysis lines (Ecod40: analysis
// code, then SEQ) and calculation-sentence items (Ecod90).
struct AnalysisCursors {
  xbase::Table& resources;
  xbase::Table& headings;
  xbase::Table& lines;
  xbase::Table& sentences;
};

class AnalysisComputation {
 public:
  // Everything given must outlive the computation. `interpreter` prices the
  // calculation-sentence items; `interaction` hears of circular uses;
  // `overflows` (may be null: then an amount too large for its field is an
  // error) notes the amounts that do not fit their fields.
  AnalysisComputation(AnalysisCursors cursors, const data::Rounding& rounding,
                      sentence::SentenceInterpreter& interpreter, data::Interaction& interaction,
                      data::FieldOverflows* overflows = nullptr);

  // Brings analysis `code` and everything it uses up to date, the used ones
  // first. An analysis that ends up using itself is reported and nothing is
  // computed for it. Within one computation object (one recalculation pass)
  // an analysis or sentence item is computed once: prices of its sources do
  // not change during the pass, so computing it again would give the same.
  // An error (a percentage row whose code ends in no digit 1..8, a table that
  // cannot be written) ends the call; what was not reached keeps its prices.
  Status ComputeAnalysis(std::string_view code);

  // The three steps for one analysis, in this order.
  Status TransferLinePrices(std::string_view code);
  Status ComputeRateLines(std::string_view code);
  Status SumAnalysisLines(std::string_view code);

  // Prices one calculation-sentence item; a sentence with an error leaves
  // the item as it was.
  Status EvaluateSentenceItem(std::string_view code);

 private:
  // Goes to the first line of analysis `code`; false when it has none.
  Result<bool> FirstLine(std::string_view code);
  bool OnLineOf(std::string_view code) const;
  Status TransferOneLine();
  Result<std::optional<PriceSet>> ResourcePrices(const std::string& code);
  Status ComputeRateRow(std::string_view code, char flag, bool& changed);
  PriceSet AmountsOfCurrentLine() const;
  Status ComputeOne(const std::string& code);

  AnalysisCursors cursors_;
  data::Rounding rounding_;
  sentence::SentenceInterpreter& interpreter_;
  data::Interaction& interaction_;
  data::FieldOverflows* overflows_;
  PriceFields resource_fields_;
  PriceFields heading_fields_;
  PriceFields line_fields_;
  int line_code_ = -1;
  int line_item_code_ = -1;
  int line_quantity_ = -1;
  int line_mark_ = -1;
  int line_flags_[8] = {};
  int line_base_ = -1;
  int line_target_ = -1;
  int line_rate_ = -1;
  // Computed with everything they use (a code is added only after its uses).
  std::set<std::string, std::less<>> computed_;
  bool has_rate_rows_ = false;  // the lines TransferLinePrices went through had one
  std::unordered_map<std::string, std::optional<PriceSet>> resource_prices_;
};

}  // namespace tavrel::calc
