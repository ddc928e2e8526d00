// CategoryRollUp: turning the unit prices of bill items into category amounts —
// percentage and subtotal items priced, each category summed from its own
// items, and the amounts carried up the category tree.
#pragma once

#include <string_view>

#include "data/FieldOverflows.h"
#include "data/Interaction.h"
#include "xbase/Status.h"
#include "xbase/Table.h"

namespace tavrel::calc {

// Every function works on scanning cursors that drive no grid: `categories`
// on EKOG10 ordered by tag CODE, `items` on EMST10 ordered by tag CODE
// (category, then SEQ). Another order is refused with InvalidArgument before
// anything is read. A category code may come with or without its trailing
// blanks; codes are code page 949 bytes, compared as bytes. Errors of the
// table engine are returned as they come; what was posted before stays.
// Amounts of items and categories are whole units (truncated); the project's
// rounding of analysis amounts does not apply to them. An amount too large
// for its field leaves that field as it was and the work goes on: it is noted
// in `overflows` or, without a log, returned as an InvalidArgument error.

// ComputeRateItems, then SumCategoryItems. When the percentage items cannot
// be priced, the category is not summed and that failure is returned.
Status ComputeCategoryItems(xbase::Table& categories, xbase::Table& items,
                            std::string_view category, data::FieldOverflows* overflows = nullptr);

// Prices the percentage items ("PPS…") of `category`: item code ending in n
// (1..8) takes as its base every item of the category flagged in JUKn that is
// no subtotal item, the base class chosen by SONJUK, the rate JUKYULL in
// percent, the cost class receiving the result by SONSAVE; the other two
// classes become 0. The walk is made 8 times so that percentage items based on
// other percentage items settle, up to chains 8 deep. A percentage item whose
// code ends in anything but 1..8 stops the work with InvalidArgument; it and
// the items not reached keep their prices. The item cursor is back where it
// was on return.
Status ComputeRateItems(xbase::Table& items, std::string_view category,
                        data::FieldOverflows* overflows = nullptr);

// Gives every subtotal item ("ZZTM…") of `category` the truncated sums of the
// counted items since the previous subtotal item, and the category record the
// truncated sums of all its counted items (an item counts when JIGUPJAJE is
// blank and it is no subtotal item). A category none of whose items' codes
// even begin with `category` is left as it is; one whose items all sit in
// sub-categories gets 0. A category missing from `categories` gets nothing.
// The item cursor is back where it was on return.
Status SumCategoryItems(xbase::Table& categories, xbase::Table& items, std::string_view category,
                        data::FieldOverflows* overflows = nullptr);

// Makes every category that has direct children the sum of their amounts
// times their set counts (SU, rounded to a whole number, halves to even; 0
// adds nothing), leaving out children with a division mark (GUBUN). Levels
// are the distinct code lengths in use; deeper levels are summed first. A
// category without direct children keeps its amounts. `progress` (may be
// null) gets a cleared label, a bar over the records of `categories`, one
// step and label per direct child, and is full at the end. Bound views of
// `categories` hear nothing while this runs.
Status RollUpCategories(xbase::Table& categories, data::ProgressTarget* progress,
                        data::FieldOverflows* overflows = nullptr);

// Recomputes the existing ancestors of `category`, longest code first, after
// its own amounts changed: each becomes the sum of its sub-categories as long
// as the ancestor recomputed before it (at first `category` itself), times
// their set counts, where a set count of 0 counts once; division-marked
// children are left out.
Status RollUpCategoryChain(xbase::Table& categories, std::string_view category,
                           data::FieldOverflows* overflows = nullptr);

}  // namespace tavrel::calc
