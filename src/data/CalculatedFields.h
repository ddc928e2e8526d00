// CalculatedFields: the display values the handles of the working set compute
// for the record they stand on (the table engine runs a rule when a calculated
// field is first read after a fetch or change) — category and item amounts,
// analysis line amounts and the summary rows' codes and block marks.
#pragma once

#include <string_view>

#include "data/NumberRules.h"
#include "xbase/Table.h"

namespace tavrel::data {

// What the fetch rules read besides the record itself. Both must outlive every
// handle the rules are installed on.
struct FetchSources {
  // The project's rounding, read each time the rule runs: it changes when a
  // project opens, after the handles were made.
  const Rounding& rounding;
  // The summary editor's block table (ETMPW0), consulted only while it is open
  // with its tag CODE; null for the rules of other tables.
  xbase::Table* summary_block = nullptr;
};

// Ekog10: HAB = CST + LABOR + EXPEN.
void InstallCategoryFetchRule(xbase::Table& categories);

// Emst10, from the handle's own record: DEF_REMARK names the input division
// GUB1 ("1".."7" → "재".."재노경", else empty); CSTAMT, LABAMT, EXPAMT are
// price × QUAN without fraction (0 when QUAN is no number); SUMDAN sums the
// prices and SUMAMT the three truncated amounts.
void InstallItemFetchRule(xbase::Table& items);

// Ecod40: DEF_CSTKUM, DEF_LABORKUM, DEF_EXPENKUM are CST1, LABOR1, EXPEN1 ×
// QUAN in the project rounding; DEF_HABDAN sums the three prices and
// DEF_HABKUM the three rounded amounts.
void InstallAnalysisLineFetchRule(xbase::Table& lines, const Rounding& rounding);

// Ecodw0: DEF_CODE = "A" + SEQ; DEF_CHK = "☜" when `block` is open and holds
// the row's SEQ (blank-padded to 3 characters; FindKey, so the block's
// position moves only when it holds the row), else empty. A null `block`
// never marks.
void InstallSummaryFetchRule(xbase::Table& summary, xbase::Table* block);

// Installs the fetch rule of `table` (file base name, "EMST10") on `handle`,
// whose calculated fields must already be declared as the catalogue lists
// them. Tables without a fetch rule are left alone. Each handle looks its
// fields up once, and again only after it was opened on a file whose fields
// lie elsewhere.
void InstallFetchRules(std::string_view table, xbase::Table& handle, const FetchSources& sources);

}  // namespace tavrel::data
