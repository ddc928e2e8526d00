// TablePriceSource: prices looked up in a table ordered by CODE (the
// resources or the analysis headings), on a cursor that drives no grid.
#pragma once

#include "sentence/PriceSource.h"
#include "xbase/Table.h"

namespace tavrel::sentence {

class TablePriceSource final : public PriceSource {
 public:
  // `table` must stay open, ordered by a tag that begins with CODE.
  explicit TablePriceSource(xbase::Table& table) : table_(table) {}

  std::optional<UnitPrices> Find(std::string_view code) override;

 private:
  xbase::Table& table_;
};

}  // namespace tavrel::sentence
