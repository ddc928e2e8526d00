// EstimateBill: the bill side of a generated estimate — a category tree of
// six levels (EKOG10) and the bill items of its leaf categories (EMST10),
// priced by the catalogue's resources, analyses and sentences, with
// percentage and subtotal items among them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "Draw.h"
#include "EstimateCatalogue.h"
#include "data/DataModule.h"
#include "xbase/Status.h"

namespace tavrel::bench {

struct BillSize {
  size_t categories = 3'000;  // every level of the tree
  size_t items = 60'000;
};

// What the benchmarks pick their subjects from.
struct BillSummary {
  std::vector<std::string> leaves;  // the categories holding items, in code order
  size_t percentage_items = 0;
  size_t subtotal_items = 0;
};

// Writes EKOG10 and EMST10 into module.project().work_dir, in code order as
// a bid file lists them.
Status WriteBill(data::DataModuleTav10& module, const BillSize& size, const EstimateCatalogue& catalogue,
                 Draw& draw, BillSummary& summary);

}  // namespace tavrel::bench
