// EstimateCatalogue: the price side of a generated estimate — resources
// (ECOD20), unit price analyses (ECOD30 headings, ECOD40 lines) nested up to
// four deep, and calculation sentences (ECOD90) — written into a working
// directory and kept in memory for the bill that uses them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "Draw.h"
#include "data/DataModule.h"
#include "xbase/Status.h"

namespace tavrel::bench {

// The fifteen computed price columns: candidates 1..5, lowest, highest for
// material and expense, one labour column.
struct PriceSet {
  double material[7] = {};
  double labour = 0;
  double expense[7] = {};
};

// Something an item or a line can be priced by.
struct PricedEntry {
  std::string code;  // code page 949, as every text here
  std::string name;
  std::string spec;
  std::string unit;
  PriceSet prices;
  int depth = 0;  // analyses: how deep the nesting below them goes (0..3)
};

struct CatalogueSize {
  size_t resources = 5'000;
  size_t analyses = 8'000;
  size_t sentences = 500;
};

struct EstimateCatalogue {
  // Resources by kind; an entry's position is its popularity, the first the
  // commonest.
  std::vector<PricedEntry> materials;
  std::vector<PricedEntry> trades;
  std::vector<PricedEntry> equipment;
  std::vector<PricedEntry> analyses;   // in popularity order too
  std::vector<PricedEntry> sentences;
  size_t analysis_lines = 0;
};

// Builds the catalogue from `draw` and writes its four tables into
// module.project().work_dir. Every code is unique, every reference resolves,
// and no analysis uses itself.
Status WriteCatalogue(data::DataModuleTav10& module, const CatalogueSize& size, Draw& draw,
                      EstimateCatalogue& catalogue);

}  // namespace tavrel::bench
