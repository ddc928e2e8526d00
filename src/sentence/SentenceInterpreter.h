// SentenceInterpreter: runs a calculation sentence — named constants,
// formulas over other items' prices, "=?" amounts per cost class and total
// lines with factors — and gives the item's material, labour and expense
// prices in whole units. One interpreter serves a whole recalculation pass;
// every sentence starts from a clean state.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/NumberRules.h"
#include "sentence/PriceSource.h"
#include "sentence/SentenceLine.h"

namespace tavrel::sentence {

struct SentenceTotals {
  data::Extended material = 0;
  data::Extended labour = 0;
  data::Extended expense = 0;
};

class SentenceInterpreter {
 public:
  // Code references of classes 1 to 3 are priced from `resources`, class 4
  // from `analyses`; either may be null (nothing is found there). Both must
  // outlive the interpreter.
  SentenceInterpreter(PriceSource* resources, PriceSource* analyses);

  // Runs every line of `text` (code page 949). True when no line failed;
  // totals() then holds the prices. A failure leaves its message, if it has
  // one, in errors().
  bool ComputeSentence(std::string_view text);

  const SentenceTotals& totals() const { return totals_; }
  // "[3 Line] : ..." texts, code page 949.
  const std::vector<std::string>& errors() const { return errors_; }
  const std::vector<SentenceLine>& lines() const { return lines_; }

 private:
  using Pieces = std::vector<std::string>;
  using Triple = data::Extended[3];

  void Reset();
  bool ComputeLine(SentenceLine& line);
  bool BuildPieces(const SentenceLine& line, Pieces& pieces);
  bool SplitTargets(Pieces& pieces);
  bool ReplaceCodeReferences(SentenceLine& line, Pieces& pieces);
  bool PriceOfReference(std::string_view reference, std::string& price);
  bool DefineVariables(Pieces& pieces);
  bool DefineOne(std::string& piece, bool& defined);
  bool FillTargets(SentenceLine& line, Pieces& pieces);
  bool FillPrintValues(SentenceLine& line);
  bool CheckResolved(const Pieces& pieces);
  bool ComputeTotal(SentenceLine& line);

  std::string SubstituteVariables(std::string_view text) const;
  void SetVariable(const std::string& name, const std::string& value);
  const std::string* Variable(const std::string& name) const;
  void Fail(std::string_view message);

  PriceSource* resources_;
  PriceSource* analyses_;

  std::vector<SentenceLine> lines_;
  std::vector<std::pair<std::string, std::string>> variables_;
  std::unordered_map<std::string, size_t> variable_index_;
  std::unordered_map<std::string, std::array<std::string, 3>> code_cache_;
  Triple total_a_{}, total_b_{}, total_c_{}, total_d_{};
  SentenceTotals totals_;
  std::vector<std::string> errors_;
  int line_number_ = 0;
};

}  // namespace tavrel::sentence
