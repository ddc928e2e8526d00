// EstimateProject: a large, realistic estimate written straight into a
// working directory — settings, a six-level category tree, bill items,
// resources, nested unit price analyses and calculation sentences — for the
// cost-calculation benchmarks and for tavrel-mkestimate.
#pragma once

#include <cstddef>
#include <cstdint>

#include "EstimateBill.h"
#include "EstimateCatalogue.h"
#include "data/DataModule.h"
#include "xbase/Status.h"

namespace tavrel::bench {

struct EstimateSize {
  BillSize bill;
  CatalogueSize catalogue;

  // Every count times `factor` (at least one of each).
  static EstimateSize Scaled(double factor);
};

struct EstimateSummary {
  BillSummary bill;
  size_t analysis_lines = 0;
};

// Writes the tables of the project into module.project().work_dir (which must
// exist) from the module's templates, without index files: preparing the
// working set builds those. One seed and size give the same rows every time.
Status WriteEstimateProject(data::DataModuleTav10& module, const EstimateSize& size, uint32_t seed,
                            EstimateSummary& summary);

}  // namespace tavrel::bench
