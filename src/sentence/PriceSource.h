// PriceSource: where the calculation-sentence interpreter finds the unit
// prices of the codes a sentence refers to.
#pragma once

#include <optional>
#include <string_view>

#include "data/NumberRules.h"

namespace tavrel::sentence {

// The bid prices of one code: material, labour, expense (CST1, LABOR1,
// EXPEN1 of its row).
struct UnitPrices {
  data::Extended material = 0;
  data::Extended labour = 0;
  data::Extended expense = 0;
};

class PriceSource {
 public:
  virtual ~PriceSource() = default;
  // The prices of the row with exactly this code, or nothing.
  virtual std::optional<UnitPrices> Find(std::string_view code) = 0;
};

}  // namespace tavrel::sentence
