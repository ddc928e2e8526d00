/*
 * Reads, compares, computes and writes the fifteen price columns of a row. PriceFields::Of looks
 * up the field indexes once per table. ReadPrices fills a PriceSet from them, and LineAmounts
 * turns unit prices into rounded line amounts. WritePrices and WriteCostFields store values
 * through WriteRow, which edits the row, sets the values and posts it. A row in browse state that
 * already holds the values is skipped.
 */
#include "calc/PriceSet.h"

#include <string>

namespace tavrel::calc {

using data::Extended;

namespace {

// Indexed like the columns of PriceSet: index 5 is the lowest price (kLowColumn) and index 6 the
// highest. So Of forms names such as CST3, EXPENLOW and CSTHIGH.
const char* const kSuffixes[kPriceColumns] = {"1", "2", "3", "4", "5", "LOW", "HIGH"};

Extended Rounded(Extended x, const data::Rounding& rounding) {
  return data::RoundAt(rounding.digits, rounding.mode, x);
}

// The price of column k for a line amount: candidates 1..5 fall back on the
// lowest price when they are 0.
Extended AmountPrice(const Extended (&column)[kPriceColumns], int k) {
  // Example: material column 2 holding 0 with CSTLOW 400 is priced at 400. The LOW and HIGH
  // columns are taken as they are, even when 0.
  if (k < kLowColumn && column[k] == 0) return column[kLowColumn];
  return column[k];
}

}  // namespace

void PriceSet::Add(const PriceSet& other) {
  for (int k = 0; k < kPriceColumns; ++k) {
    material[k] += other.material[k];
    expense[k] += other.expense[k];
  }
  labour += other.labour;
}

PriceSet PriceSet::Truncated() const {
  PriceSet out;
  for (int k = 0; k < kPriceColumns; ++k) {
    out.material[k] = data::Truncate(material[k]);
    out.expense[k] = data::Truncate(expense[k]);
  }
  out.labour = data::Truncate(labour);
  return out;
}

PriceFields PriceFields::Of(const xbase::Table& table) {
  PriceFields fields;
  for (int k = 0; k < kPriceColumns; ++k) {
    fields.material[k] = table.FindField(std::string("CST") + kSuffixes[k]);
    fields.expense[k] = table.FindField(std::string("EXPEN") + kSuffixes[k]);
  }
  // Labour has a single column, LABOR1, so it gets no suffix.
  fields.labour = table.FindField("LABOR1");
  return fields;
}

PriceSet ReadPrices(const xbase::Table& row, const PriceFields& fields) {
  PriceSet prices;
  for (int k = 0; k < kPriceColumns; ++k) {
    prices.material[k] = row.GetFloat(fields.material[k]);
    prices.expense[k] = row.GetFloat(fields.expense[k]);
  }
  prices.labour = row.GetFloat(fields.labour);
  return prices;
}

bool SamePrices(const PriceSet& a, const PriceSet& b) {
  for (int k = 0; k < kPriceColumns; ++k) {
    if (a.material[k] != b.material[k] || a.expense[k] != b.expense[k]) return false;
  }
  return a.labour == b.labour;
}

namespace {

bool SameAsStored(const xbase::Table& row, const PriceFields& fields, const PriceSet& prices) {
  // The extended value is cast to double before comparing. A value that differs only beyond double
  // precision therefore counts as stored.
  auto same = [&](int field, Extended value) { return row.GetFloat(field) == static_cast<double>(value); };
  for (int k = 0; k < kPriceColumns; ++k) {
    if (!same(fields.material[k], prices.material[k]) || !same(fields.expense[k], prices.expense[k])) {
      return false;
    }
  }
  return same(fields.labour, prices.labour);
}

}  // namespace

namespace {

// Edits the row, lets `set` write its values through an overflow log and
// posts; see WritePrices.
template <typename SetValues>
Status WriteRow(xbase::Table& row, data::FieldOverflows* overflows, SetValues set) {
  // Without a caller log, overflows are gathered locally so that the first of them can become the
  // returned error. With a caller log, `local` stays empty and the result is Ok.
  data::FieldOverflows local;
  data::FieldOverflows& log = overflows ? *overflows : local;
  Status status = row.Edit();
  if (status.ok()) status = set(log);
  if (!status.ok()) {
    // Cancelling drops the values set so far, so a later move cannot post a half-written row.
    row.Cancel();
    return status;
  }
  TAVREL_RETURN_IF_ERROR(row.Post());
  if (local.empty()) return Status::Ok();
  // Only the first overflow is named in the error; any others go with the local log.
  const data::FieldOverflows::Entry& first = local.entries().front();
  return Status::InvalidArgument(first.table + " [" + first.row + "]: " + first.field +
                                 " cannot hold " + std::to_string(first.value));
}

}  // namespace

Status WritePrices(xbase::Table& row, const PriceFields& fields, const PriceSet& prices,
                   data::FieldOverflows* overflows) {
  // A row that already holds these prices is not written again: a
  // recalculation mostly finds the prices it computes, and a post is a write.
  if (row.state() == xbase::TableState::kBrowse && SameAsStored(row, fields, prices)) {
    return Status::Ok();
  }
  // A row in edit or insert state is always written, because its pending edit may hold other
  // values.
  return WriteRow(row, overflows, [&](data::FieldOverflows& log) {
    Status status;
    for (int k = 0; k < kPriceColumns && status.ok(); ++k) {
      status = log.SetNumber(row, fields.material[k], static_cast<double>(prices.material[k]));
      if (status.ok()) status = log.SetNumber(row, fields.expense[k], static_cast<double>(prices.expense[k]));
    }
    if (status.ok()) status = log.SetNumber(row, fields.labour, static_cast<double>(prices.labour));
    return status;
  });
}

Status WriteCostFields(xbase::Table& row, const char* const (&fields)[3], const Extended (&values)[3],
                       data::FieldOverflows* overflows) {
  // As in WritePrices, only a row in browse state can be skipped; the three fields are compared by
  // name at double precision.
  bool same = row.state() == xbase::TableState::kBrowse;
  for (int k = 0; k < 3 && same; ++k) same = row.GetFloat(fields[k]) == static_cast<double>(values[k]);
  if (same) return Status::Ok();
  return WriteRow(row, overflows, [&](data::FieldOverflows& log) {
    Status status;
    for (int k = 0; k < 3 && status.ok(); ++k) {
      status = log.SetNumber(row, row.FindField(fields[k]), static_cast<double>(values[k]));
    }
    return status;
  });
}

// Each column is rounded on its own. Example: quantity 2.5, CST3 0 and CSTLOW 400 give material[2]
// = Rounded(1000).
PriceSet LineAmounts(const PriceSet& prices, Extended quantity, const data::Rounding& rounding) {
  PriceSet amounts;
  for (int k = 0; k < kPriceColumns; ++k) {
    amounts.material[k] = Rounded(AmountPrice(prices.material, k) * quantity, rounding);
    amounts.expense[k] = Rounded(AmountPrice(prices.expense, k) * quantity, rounding);
  }
  // Labour has no lowest-price fallback, so a labour price of 0 gives an amount of 0.
  amounts.labour = Rounded(prices.labour * quantity, rounding);
  return amounts;
}

}  // namespace tavrel::calc
