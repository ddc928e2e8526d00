// PriceSet: the fifteen price columns a unit price analysis computes —
// material and expense in seven columns each (candidates 1..5, lowest,
// highest) and labour in one — held in extended precision.
#pragma once

#include "data/FieldOverflows.h"
#include "data/NumberRules.h"
#include "xbase/Status.h"
#include "xbase/Table.h"

namespace tavrel::calc {

constexpr int kPriceColumns = 7;
constexpr int kLowColumn = 5;  // CSTLOW / EXPENLOW

struct PriceSet {
  data::Extended material[kPriceColumns] = {};
  data::Extended labour = 0;
  data::Extended expense[kPriceColumns] = {};

  void Add(const PriceSet& other);
  // Every column through whole-unit truncation.
  PriceSet Truncated() const;
};

// The field indexes of the fifteen columns in one table, looked up once.
struct PriceFields {
  int material[kPriceColumns];
  int labour;
  int expense[kPriceColumns];

  static PriceFields Of(const xbase::Table& table);
};

PriceSet ReadPrices(const xbase::Table& row, const PriceFields& fields);
// Whether every column of `a` equals that of `b`.
bool SamePrices(const PriceSet& a, const PriceSet& b);

// Writes the fifteen columns into the current row and posts it. Every value
// that fits its field is written; one that does not leaves its field as it
// was and is noted in `overflows`, or, without a log, makes the result an
// InvalidArgument error (after the rest is posted). Any other refused value
// cancels the edit, so no later move posts a half-written row.
Status WritePrices(xbase::Table& row, const PriceFields& fields, const PriceSet& prices,
                   data::FieldOverflows* overflows = nullptr);

// Writes three values (material, labour, expense) into `fields` of the
// current row and posts it, as WritePrices does; a row that holds them
// already is not written again.
Status WriteCostFields(xbase::Table& row, const char* const (&fields)[3], const data::Extended (&values)[3],
                       data::FieldOverflows* overflows = nullptr);

// A line's amounts for `quantity`: each column's price times the quantity,
// through the project rounding. Candidates 1..5 whose price is 0 fall back
// on the lowest price.
PriceSet LineAmounts(const PriceSet& prices, data::Extended quantity, const data::Rounding& rounding);

}  // namespace tavrel::calc
