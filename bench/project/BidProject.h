// BidProject: a large bid project written straight into a working directory —
// settings, a category tree, the bill items, unit price analyses and their
// side tables — as an agency's bid file would bring it.
#pragma once

#include <cstddef>

#include "data/DataModule.h"
#include "xbase/Status.h"

namespace tavrel::bench {

struct BidProjectSize {
  size_t items = 200'000;    // EMST10 rows
  size_t categories = 4'000; // EKOG10 rows (every level of the tree)
  size_t analyses = 1'500;   // ECOD30 headings, each with a few ECOD40 lines
};

// Writes the tables of the project into module.project().work_dir (which must
// exist and be empty) from the module's templates, without index files: the
// working-set preparation builds those. The rows are the same on every call.
Status WriteBidProject(data::DataModuleTav10& module, const BidProjectSize& size);

}  // namespace tavrel::bench
