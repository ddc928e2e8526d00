/*
 * Generates a whole estimate project from one seed: a settings row first, then the catalogue of
 * resources, analyses and sentences, then the bill that is priced from that catalogue. One Draw is
 * made per call and passed through the catalogue and then the bill, so a given seed and size
 * reproduce the same rows only while that order of calls stays as it is. EstimateSize::Scaled
 * multiplies the default counts by one factor.
 */
#include "EstimateProject.h"

#include <algorithm>
#include <cmath>

#include "../project/TableWriter.h"
#include "Draw.h"

namespace tavrel::bench {

namespace {

// Rounds count × factor to the nearest whole number and lifts zero to one, so a tiny factor still
// leaves one of each: 5,000 × 0.0001 = 0.5 rounds to 1 (llround rounds halves away from zero), and
// 3,000 × 0.25 gives 750.
size_t Times(size_t count, double factor) {
  return std::max<size_t>(1, static_cast<size_t>(std::llround(static_cast<double>(count) * factor)));
}

// Analyses rounded at the second digit position by cutting: what most
// agencies' civil works bids set.
Status WriteSettings(data::DataModuleTav10& module) {
  TableWriter settings(module, "GCOD11.DBF");
  settings.Row();
  settings.Text("CODE", "E2026-0815");
  settings.Text("NAME", data::Cp949Text("한빛시 하수관로 정비 및 도로 확장공사"));
  settings.Text("JAGUB", "02");
  settings.Text("JODALGUB", data::Cp949Text("토목"));
  settings.Number("ILDEC", 2);
  settings.Text("ILCUT", data::Cp949Text("버림"));
  settings.Text("NEYUKSET", data::Cp949Text("설계내역"));
  return settings.Finish();
}

}  // namespace

EstimateSize EstimateSize::Scaled(double factor) {
  EstimateSize size;
  size.bill.categories = Times(size.bill.categories, factor);
  size.bill.items = Times(size.bill.items, factor);
  size.catalogue.resources = Times(size.catalogue.resources, factor);
  size.catalogue.analyses = Times(size.catalogue.analyses, factor);
  size.catalogue.sentences = Times(size.catalogue.sentences, factor);
  return size;
}

Status WriteEstimateProject(data::DataModuleTav10& module, const EstimateSize& size, uint32_t seed,
                            EstimateSummary& summary) {
  Draw draw(seed);
  EstimateCatalogue catalogue;
  TAVREL_RETURN_IF_ERROR(WriteSettings(module));
  TAVREL_RETURN_IF_ERROR(WriteCatalogue(module, size.catalogue, draw, catalogue));
  summary.analysis_lines = catalogue.analysis_lines;
  return WriteBill(module, size.bill, catalogue, draw, summary.bill);
}

}  // namespace tavrel::bench
