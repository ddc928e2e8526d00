/*
 * Builds a key from a code padded with blanks to its field's width, then searches the table's
 * current order with that key.
 */
#include "data/CodeLookup.h"

namespace tavrel::data {

std::string WholeCodeKey(const xbase::Table& table, std::string_view code, std::string_view field) {
  std::string key(code);
  int index = table.FindField(field);
  if (index < 0) return key;
  size_t width = table.Field(index).length;
  // With a field width of 4, "R1" becomes "R1  ".
  if (key.size() < width) key.append(width - key.size(), ' ');
  return key;
}

Result<bool> FindWholeCode(xbase::Table& table, std::string_view code, std::string_view field) {
  return table.FindKey(WholeCodeKey(table, code, field));
}

}  // namespace tavrel::data
