// SentenceCorpus: equipment-cost calculation sentences and arithmetic texts
// of the shapes a bid holds, with the price tables their codes refer to —
// made ahead, from a fixed seed, so that the benchmarks measure only the
// interpreter and the evaluator.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sentence/PriceSource.h"

namespace tavrel::bench {

// Prices held in memory, as a table cursor would find them.
class MapPriceSource final : public sentence::PriceSource {
 public:
  std::optional<sentence::UnitPrices> Find(std::string_view code) override;
  void Add(std::string code, sentence::UnitPrices prices) { prices_[std::move(code)] = prices; }
  const std::map<std::string, sentence::UnitPrices, std::less<>>& prices() const { return prices_; }

 private:
  std::map<std::string, sentence::UnitPrices, std::less<>> prices_;
};

// The resources (classes 1 to 3) and analysis headings (class 4) the
// sentences refer to.
struct PriceTables {
  MapPriceSource resources;
  MapPriceSource analyses;
};
PriceTables MakePriceTables();

// `count` sentences of 20 CR LF separated lines each, code page 949, every
// one of which computes without error against `tables`; the same for the
// same seed.
std::vector<std::string> MakeSentences(const PriceTables& tables, int count, uint32_t seed);

// `count` arithmetic texts as the interpreter hands them to the evaluator
// once names and codes are replaced; the same for the same seed.
std::vector<std::string> MakeExpressions(int count, uint32_t seed);

}  // namespace tavrel::bench
