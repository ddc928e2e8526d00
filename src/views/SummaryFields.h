// SummaryFields: reading a summary row (ECODW0, or its block copy in ETMPW0,
// which has the same fields) from a table's current record and writing it
// into the record being edited.
#pragma once

#include "views/SummaryPlan.h"
#include "xbase/Status.h"
#include "xbase/Table.h"

namespace tavrel::views {

// The current record of `table` as a summary row (its record number
// included; not marked).
SummaryRow ReadSummaryRow(const xbase::Table& table);

// Writes the stored fields of `row` that differ from `before` into the
// record `table` is editing or inserting; every field when `before` is
// null. The first refusal (a number too large for its field) is returned
// and the fields after it are left alone.
Status WriteSummaryRow(xbase::Table& table, const SummaryRow& row, const SummaryRow* before);

// Whether the stored fields of two rows are the same (records and marks
// aside).
bool SameStoredFields(const SummaryRow& a, const SummaryRow& b);

}  // namespace tavrel::views
