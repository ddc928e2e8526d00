/*
 * Finds a code in the open table and reads CST1, LABOR1 and EXPEN1 from the found row.
 */
#include "sentence/TablePriceSource.h"

#include "data/CodeLookup.h"

namespace tavrel::sentence {

std::optional<UnitPrices> TablePriceSource::Find(std::string_view code) {
  if (!table_.IsActive()) return std::nullopt;
  Result<bool> found = data::FindWholeCode(table_, code);
  // A lookup error counts as not found.
  if (!found.ok() || !*found) return std::nullopt;
  return UnitPrices{table_.GetFloat("CST1"), table_.GetFloat("LABOR1"), table_.GetFloat("EXPEN1")};
}

}  // namespace tavrel::sentence
