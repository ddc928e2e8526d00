// ReportData: what a report supplies to its print form — the current record
// of each table it names, and the computed fields ("G-...") it works out.
#pragma once

#include <string>
#include <string_view>

#include "xbase/Result.h"
#include "xbase/Table.h"

namespace tavrel::reports {

// A computed field's value: a text (cut to the item's PRNCHARNO unless it
// is one of the few printed whole) or an amount (written by the item's
// pattern; a plain number where a variable reads it).
struct ComputedField {
  enum class Kind { kText, kWholeText, kAmount };
  Kind kind = Kind::kText;
  std::string text;  // code page 949
  double amount = 0;

  static ComputedField Text(std::string text) { return {Kind::kText, std::move(text), 0}; }
  static ComputedField WholeText(std::string text) { return {Kind::kWholeText, std::move(text), 0}; }
  static ComputedField Amount(double amount) { return {Kind::kAmount, {}, amount}; }
};

class ReportData {
 public:
  virtual ~ReportData() = default;
  // The table named `name` ("EKOG10", ...) on its current record, or null
  // when the report supplies no such table.
  virtual const xbase::Table* TableNamed(std::string_view name) const = 0;
  // The computed field `name`; an empty text for a name the report does not
  // know. An error stops the print (a value that cannot be printed).
  virtual Result<ComputedField> Computed(std::string_view name) = 0;
};

}  // namespace tavrel::reports
