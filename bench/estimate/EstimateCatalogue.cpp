// EstimateCatalogue: analyses are planned by depth — an analysis of depth d
// uses at least one of depth d-1 and otherwise only shallower ones, so the
// nesting ends and never closes a circle — while their codes are handed out
// at random, so that code order (the order a recalculation walks) is not the
// order of use. Sentences refer only to analyses of depth 0 and are used only
// by deeper ones, which keeps them out of any circle as well.
#include "EstimateCatalogue.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

#include "../project/TableWriter.h"
#include "EstimateSentences.h"
#include "EstimateWords.h"

namespace tavrel::bench {

namespace {

// Columns 0 to 6 follow the layout Candidates fills: the bid, four candidate prices, then the
// lowest and highest. WritePrices writes index k of a price array into the column at index k here.
constexpr const char* kMaterialColumns[7] = {"CST1", "CST2", "CST3", "CST4", "CST5", "CSTLOW", "CSTHIGH"};
constexpr const char* kExpenseColumns[7] = {"EXPEN1", "EXPEN2", "EXPEN3",  "EXPEN4",
                                            "EXPEN5", "EXPENLOW", "EXPENHIGH"};

// Pads the number with zeros to `digits` places after the prefix. For example, Code("A",
// 1'000'000'021, 10) gives "A1000000021", and Code("5691", 103'400, 7) gives "5691103400".
std::string Code(const char* prefix, size_t number, int digits) {
  char text[24];
  std::snprintf(text, sizeof text, "%s%0*zu", prefix, digits, number);
  return text;
}

// Rounds to two decimals, so 1234.567 becomes 1234.57.
double Cents(double value) { return std::round(value * 100) / 100; }

// Candidates around the bid price in columns 2..5 (some left empty), the
// lowest and highest of those given.
void Candidates(double bid, Draw& draw, double (&columns)[7]) {
  // The bid counts toward low and high, so with no candidates drawn both equal the bid. For
  // example, bid 1000 with candidates 0, 920, 0, 1130 gives low 920 and high 1130, because empty
  // candidates are skipped.
  columns[0] = bid;
  double low = bid;
  double high = bid;
  for (int k = 1; k < 5; ++k) {
    columns[k] = draw.Chance(0.5) ? std::round(bid * draw.Between(0.85, 1.15)) : 0;
    if (columns[k] != 0) {
      low = std::min(low, columns[k]);
      high = std::max(high, columns[k]);
    }
  }
  columns[5] = low;
  columns[6] = high;
}

PricedEntry Resource(std::string code, const WordFamily& family, Draw& draw) {
  // Draws one spec from the family. The entry starts at depth 0 with all prices zero; the caller
  // fills them in.
  return {std::move(code), family.name, draw.Of(family.specs), family.unit, {}, 0};
}

// Five thousand resources: mostly materials, a few trades, the rest
// equipment; a few materials carry the "Z" codes of sundry materials.
void MakeResources(size_t count, Draw& draw, EstimateCatalogue& catalogue) {
  const EstimateWords& w = Words();
  // With 5,000 resources this gives 250 trades, 1,250 pieces of equipment and 3,500 materials. The
  // caller passes at least 3, so each kind gets at least one entry, which every later Skewed and
  // Of pick relies on.
  size_t trades = std::max<size_t>(1, count / 20);
  size_t equipment = std::max<size_t>(1, count / 4);
  size_t materials = count > trades + equipment ? count - trades - equipment : 1;
  for (size_t k = 0; k < materials; ++k) {
    // Every 97th material (k = 96, 193, …) gets a "Z" code. Because "Z" sorts after every "A"
    // code, these come last in the code-ordered resource table.
    bool sundry = k % 97 == 96;
    PricedEntry e = Resource(sundry ? Code("Z", 2'000'000'000 + k, 10) : Code("A", 1'000'000'000 + k * 7, 10),
                             w.materials[draw.Skewed(w.materials.size(), 2)], draw);
    double bid = draw.LogBetween(300, 400'000);
    // Thirty percent of bids keep cents. Candidates rounds its own draws to whole numbers
    // regardless.
    Candidates(draw.Chance(0.3) ? Cents(bid) : std::round(bid), draw, e.prices.material);
    catalogue.materials.push_back(std::move(e));
  }
  for (size_t k = 0; k < trades; ++k) {
    PricedEntry e = Resource(Code("L", 1'000'000'000 + k * 13, 10), w.trades[k % w.trades.size()], draw);
    // A trade has only a labour price; its material and expense columns stay zero.
    e.prices.labour = std::round(draw.Between(90'000, 280'000));
    catalogue.trades.push_back(std::move(e));
  }
  for (size_t k = 0; k < equipment; ++k) {
    PricedEntry e = Resource(Code("E", 1'000'000'000 + k * 11, 10), w.equipment[draw.Skewed(w.equipment.size(), 2)],
                             draw);
    // Equipment always has expense candidates. Material candidates and a labour price are added
    // only by chance.
    Candidates(std::round(draw.LogBetween(5'000, 250'000)), draw, e.prices.expense);
    if (draw.Chance(0.3)) Candidates(std::round(draw.LogBetween(500, 20'000)), draw, e.prices.material);
    if (draw.Chance(0.2)) e.prices.labour = std::round(draw.Between(10'000, 40'000));
    catalogue.equipment.push_back(std::move(e));
  }
}

// --- Analyses ------------------------------------------------------------------

enum class LineKind { kResource, kNested, kSentence, kPercentage, kSubtotal };

// One row of an analysis. Resource, nested and sentence rows copy their prices from `source`.
// Percentage rows get theirs from Price, and subtotal rows have none.
struct Line {
  LineKind kind = LineKind::kResource;
  const PricedEntry* source = nullptr;  // resources, analyses, sentences
  std::string code;
  std::string name;
  std::string quantity;
  std::string flags = "        ";  // JUK1..JUK8, "1" where set
  bool supplied = false;           // GUB1 "2", material supplied by the agency
  int base_kind = 0;               // SONJUK
  int target = 0;                  // SONSAVE
  double rate = 0;                 // JUKYULL
  PriceSet prices;
};

// `entry` points into catalogue.analyses. Its address stays valid because WriteCatalogue reserves
// that vector before filling it.
struct Analysis {
  PricedEntry* entry = nullptr;
  std::vector<Line> lines;
};

// The project's rounding of analysis amounts: ILDEC 2 with "버림", one decimal
// cut.
double Rounded(double x) { return std::trunc(x * 10) / 10; }

struct Amounts {
  double material[7] = {};
  double labour = 0;
  double expense[7] = {};
};

// Parses the quantity text with atof. Each amount is price times quantity, cut to one decimal by
// Rounded.
Amounts LineAmounts(const Line& line) {
  double q = std::atof(line.quantity.c_str());
  Amounts a;
  for (int k = 0; k < 7; ++k) {
    // In columns 0 to 4, an empty price falls back to the lowest price in column 5. For example,
    // material {1000, 0, 920, 0, 1130, 920, 1130} at quantity 0.25 gives 250.0 in column 0 and
    // 230.0 in column 1.
    auto price = [&](const double (&columns)[7]) { return k < 5 && columns[k] == 0 ? columns[5] : columns[k]; };
    a.material[k] = Rounded(price(line.prices.material) * q);
    a.expense[k] = Rounded(price(line.prices.expense) * q);
  }
  a.labour = Rounded(line.prices.labour * q);
  return a;
}

// The percentage rows over their flagged base lines, then the heading as the
// sum of the counted lines: what a recalculation of the analysis will find.
void Price(Analysis& analysis) {
  // Percentage rows are priced in list order. A later row whose flag is set on an earlier one
  // therefore finds that earlier row already priced and includes it in its base.
  for (Line& p : analysis.lines) {
    if (p.kind != LineKind::kPercentage) continue;
    // The code's last digit picks the flag column: "PPS00000002" reads column 1 (JUK2). The rates
    // used here are single digits, 1 to 3.
    int n = p.code.back() - '1';
    Amounts base;
    for (const Line& l : analysis.lines) {
      // Only subtotal rows are left out of the base. Supplied materials still count here, even
      // though the total below excludes them.
      if (l.flags[static_cast<size_t>(n)] == ' ' || l.kind == LineKind::kSubtotal) continue;
      Amounts a = LineAmounts(l);
      for (int k = 0; k < 7; ++k) base.material[k] += a.material[k], base.expense[k] += a.expense[k];
      base.labour += a.labour;
    }
    // The row's old prices are cleared first because LineAmounts reads `p.prices` when this row
    // sits in another row's base.
    p.prices = {};
    for (int k = 0; k < 7; ++k) {
      // Base kind 1 uses the labour sum in every column; otherwise each column uses its own
      // material sum. For example, material base 2000.0 at rate 3 gives 60.0.
      double b = p.base_kind == 1 ? base.labour : base.material[k];
      double r = Rounded(b * p.rate / 100);
      if (p.target == 0) p.prices.material[k] = r;
      // The labour target is set once, from column 5. Any other target leaves the row at zero.
      if (p.target == 1 && k == 5) p.prices.labour = r;
    }
  }
  // The heading sums every row except subtotals and supplied materials, percentage rows included.
  // It then cuts each column to a whole number.
  PriceSet total;
  for (const Line& l : analysis.lines) {
    if (l.kind == LineKind::kSubtotal || l.supplied) continue;
    Amounts a = LineAmounts(l);
    for (int k = 0; k < 7; ++k) total.material[k] += a.material[k], total.expense[k] += a.expense[k];
    total.labour += a.labour;
  }
  for (int k = 0; k < 7; ++k) {
    total.material[k] = std::trunc(total.material[k]);
    total.expense[k] = std::trunc(total.expense[k]);
  }
  total.labour = std::trunc(total.labour);
  // The result is stored in the catalogue entry, so a deeper analysis that nests this one copies
  // these prices through SourceLine.
  analysis.entry->prices = total;
}

Line SourceLine(const PricedEntry& source, LineKind kind, std::string quantity) {
  Line line;
  line.kind = kind;
  line.source = &source;
  line.code = source.code;
  line.name = source.name;
  line.quantity = std::move(quantity);
  line.prices = source.prices;
  // A sentence carries its price only in column 0. Without spreading it across all columns,
  // LineAmounts would fall back to column 5, which is zero, and the sentence would add nothing.
  if (kind == LineKind::kSentence) {
    // A sentence has one price per cost class, taken into every column.
    for (int k = 0; k < 7; ++k) {
      line.prices.material[k] = source.prices.material[0];
      line.prices.expense[k] = source.prices.expense[0];
    }
  }
  return line;
}

// The code ends in `n`, which Price reads back as the flag column. Quantity "1" makes LineAmounts
// return the row's own price.
Line RateLine(const char* utf8_name, int n, int base_kind, int target, double rate) {
  Line line;
  line.kind = LineKind::kPercentage;
  line.code = "PPS0000000" + std::to_string(n);
  line.name = data::Cp949Text(utf8_name);
  line.quantity = "1";
  line.base_kind = base_kind;
  line.target = target;
  line.rate = rate;
  return line;
}

// A subtotal row has no source and no prices. Price skips it both in bases and in the heading
// total.
Line SubtotalLine() {
  Line line;
  line.kind = LineKind::kSubtotal;
  line.code = "ZZTM";
  line.name = Words().subtotal;
  line.quantity = "1";
  return line;
}

// About ten lines: materials, nested analyses, now and then a sentence,
// labour and equipment, then the tool-wear and sundry-material percentages
// and, in a few, subtotals.
std::vector<Line> PlanLines(const PricedEntry& self, const std::vector<std::vector<PricedEntry*>>& by_depth,
                            const EstimateCatalogue& catalogue, Draw& draw) {
  std::vector<Line> lines;
  // Skewed picks favour the front of the list. With power 3 and 3,500 materials, u = 0.5 gives
  // index 437.
  auto pick = [&](const std::vector<PricedEntry>& from, int power) -> const PricedEntry& {
    return from[draw.Skewed(from.size(), power)];
  };
  int materials = draw.Whole(2, 6);
  for (int k = 0; k < materials; ++k) {
    Line line = SourceLine(pick(catalogue.materials, 3), LineKind::kResource, QuantityText(draw.LogBetween(0.005, 3), 4));
    // Materials carry flag JUK2, which is the base of the sundry-material percentage (n = 2) added
    // below.
    line.flags[1] = '1';
    // Supplied materials are written with GUB1 "2" and left out of the heading total.
    line.supplied = draw.Chance(0.03);
    lines.push_back(std::move(line));
  }
  bool with_subtotals = draw.Chance(0.05);
  // With subtotals on, three subtotal rows are written: after the materials, after the equipment,
  // and at the end.
  if (with_subtotals) lines.push_back(SubtotalLine());
  if (self.depth > 0) {
    int nested = draw.Whole(1, 3);
    for (int k = 0; k < nested; ++k) {
      // The first nested analysis is exactly one level shallower, so this analysis has depth
      // self.depth. The others come from any shallower level, so no analysis nests one of equal or
      // greater depth.
      int depth = k == 0 ? self.depth - 1 : draw.Whole(0, self.depth - 1);
      const std::vector<PricedEntry*>& level = by_depth[static_cast<size_t>(depth)];
      // Analyses are planned shallow-first, so the nested entry's prices are already set when
      // SourceLine copies them.
      lines.push_back(SourceLine(*level[draw.Skewed(level.size(), 2)], LineKind::kNested,
                                 QuantityText(draw.Between(0.05, 2.5), 3)));
    }
    // Sentences appear only in deeper analyses. The sentences themselves refer to depth-0
    // analyses.
    if (draw.Chance(0.04) && !catalogue.sentences.empty()) {
      lines.push_back(SourceLine(draw.Of(catalogue.sentences), LineKind::kSentence, "1"));
    }
  }
  int trades = draw.Whole(1, 4);
  for (int k = 0; k < trades; ++k) {
    Line line = SourceLine(pick(catalogue.trades, 2), LineKind::kResource, QuantityText(draw.LogBetween(0.005, 1.2), 4));
    // Trades carry flag JUK1, the base of tool wear (n = 1, labour base).
    line.flags[0] = '1';
    lines.push_back(std::move(line));
  }
  int machines = draw.Whole(0, 3);
  for (int k = 0; k < machines; ++k) {
    lines.push_back(SourceLine(pick(catalogue.equipment, 3), LineKind::kResource,
                               QuantityText(draw.LogBetween(0.01, 1.0), 4)));
  }
  if (with_subtotals) lines.push_back(SubtotalLine());
  if (draw.Chance(0.35)) lines.push_back(RateLine("공구손료", 1, 1, 0, 3));
  if (draw.Chance(0.12)) lines.push_back(RateLine("잡재료비", 2, 0, 0, draw.Whole(2, 5)));
  // The surcharge is added only right after a percentage row. Marking every percentage row with
  // JUK3 makes the surcharge 10% of their material sums, since no other row has that flag.
  if (draw.Chance(0.03) && lines.back().kind == LineKind::kPercentage) {
    // A surcharge whose base takes in the percentage rows above it.
    lines.back().flags[2] = '1';
    for (Line& l : lines) {
      if (l.kind == LineKind::kPercentage) l.flags[2] = '1';
    }
    lines.push_back(RateLine("할증", 3, 0, 0, 10));
  }
  if (with_subtotals) lines.push_back(SubtotalLine());
  return lines;
}

// Zero prices are not written, which leaves those columns blank.
void WritePrices(TableWriter& table, const PriceSet& p) {
  for (int k = 0; k < 7; ++k) {
    if (p.material[k] != 0) table.Number(kMaterialColumns[k], p.material[k]);
    if (p.expense[k] != 0) table.Number(kExpenseColumns[k], p.expense[k]);
  }
  if (p.labour != 0) table.Number("LABOR1", p.labour);
}

Status WriteResources(data::DataModuleTav10& module, const EstimateCatalogue& catalogue) {
  std::vector<const PricedEntry*> all;
  for (const auto* kind : {&catalogue.materials, &catalogue.trades, &catalogue.equipment}) {
    for (const PricedEntry& e : *kind) all.push_back(&e);
  }
  // Sorted as strings, the resources come out in code order: "A" materials, then "E" equipment,
  // "L" trades and "Z" sundries.
  std::sort(all.begin(), all.end(), [](const PricedEntry* a, const PricedEntry* b) { return a->code < b->code; });
  TableWriter table(module, "ECOD20.DBF");
  for (const PricedEntry* e : all) {
    table.Row();
    table.Text("CODE", e->code);
    WritePrices(table, e->prices);
    if (e->prices.labour != 0) {
      // A trade's single labour price is also used as its lowest and highest.
      table.Number("LABORLOW", e->prices.labour);
      table.Number("LABORHIGH", e->prices.labour);
    }
  }
  return table.Finish();
}

Status WriteAnalyses(data::DataModuleTav10& module, std::vector<Analysis>& analyses) {
  // Sorting moves the Analysis records but not the catalogue entries they point to. ECOD30 is
  // therefore in code order, which differs from the depth order of planning.
  std::sort(analyses.begin(), analyses.end(),
            [](const Analysis& a, const Analysis& b) { return a.entry->code < b.entry->code; });
  const std::vector<std::string>& remarks = Words().remarks;
  TableWriter headings(module, "ECOD30.DBF");
  TableWriter lines(module, "ECOD40.DBF");
  // Remarks cycle over all non-supplied lines of every analysis, not per analysis.
  size_t r = 0;
  for (const Analysis& analysis : analyses) {
    const PricedEntry& e = *analysis.entry;
    headings.Row();
    headings.Text("CODE", e.code);
    headings.Text("NAME", e.name);
    headings.Text("STAD", e.spec);
    headings.Text("UNIT", e.unit);
    headings.Text("SEEKNAME", e.name);
    WritePrices(headings, e.prices);
    int seq = 0;
    for (const Line& line : analysis.lines) {
      lines.Row();
      lines.Text("CODE", e.code);
      lines.Number("SEQ", ++seq);
      lines.Text("CODE1", line.code);
      lines.Text("NAME", line.name);
      if (line.source) {
        lines.Text("STAD", line.source->spec);
        lines.Text("UNIT", line.source->unit);
      }
      lines.Text("QUAN", line.quantity);
      WritePrices(lines, line.prices);
      for (int n = 0; n < 8; ++n) {
        if (line.flags[static_cast<size_t>(n)] != ' ') lines.Text("JUK" + std::to_string(n + 1), "1");
      }
      if (line.kind == LineKind::kPercentage) {
        lines.Number("SONJUK", line.base_kind);
        lines.Number("SONSAVE", line.target);
        lines.Number("JUKYULL", line.rate);
      }
      if (line.supplied) {
        lines.Text("GUB1", "2");
        lines.Text("JIGUPJAJE", Words().supplied);
      } else {
        lines.Text("REMARK", remarks[r++ % remarks.size()]);
      }
    }
  }
  // Both tables are finished even if the first fails. The first error is the one returned.
  Status status = headings.Finish();
  Status lines_status = lines.Finish();
  return status.ok() ? lines_status : status;
}

Status WriteSentences(data::DataModuleTav10& module, const EstimateCatalogue& catalogue,
                      const std::vector<PricedEntry*>& plain_analyses, Draw& draw) {
  TableWriter table(module, "ECOD90.DBF");
  for (const PricedEntry& e : catalogue.sentences) {
    // Each sentence refers to one of the commoner pieces of equipment, one of the first 40
    // materials, any trade and a depth-0 analysis.
    SentenceReferences references{catalogue.equipment[draw.Skewed(catalogue.equipment.size(), 2)].code,
                                  catalogue.materials[draw.Below(std::min<size_t>(40, catalogue.materials.size()))].code,
                                  draw.Of(catalogue.trades).code,
                                  plain_analyses[draw.Below(plain_analyses.size())]->code};
    table.Row(true);
    table.Text("CODE", e.code);
    table.Text("SANSIK", SentenceText(draw, references));
    table.Number("CST", e.prices.material[0]);
    table.Number("LABOR", e.prices.labour);
    table.Number("EXPEN", e.prices.expense[0]);
  }
  return table.Finish();
}

}  // namespace

Status WriteCatalogue(data::DataModuleTav10& module, const CatalogueSize& size, Draw& draw,
                      EstimateCatalogue& catalogue) {
  const EstimateWords& w = Words();
  // At least three resources are requested, so materials, trades and equipment are each non-empty.
  MakeResources(std::max<size_t>(size.resources, 3), draw, catalogue);
  for (size_t k = 0; k < size.sentences; ++k) {
    // Sentence codes are "5699" followed by seven digits, 17 apart, with unit "HR". Their prices
    // go in column 0 of material and expense, plus labour.
    PricedEntry e{Code("5699", 100'001 + k * 17, 7), draw.Of(w.sentence_items), "", "HR", {}, 0};
    e.prices.material[0] = std::round(draw.LogBetween(500, 30'000));
    e.prices.labour = std::round(draw.LogBetween(3'000, 40'000));
    e.prices.expense[0] = std::round(draw.LogBetween(10'000, 150'000));
    catalogue.sentences.push_back(std::move(e));
  }

  // Codes spread over the whole range and handed out in random order.
  size_t count = std::max<size_t>(size.analyses, 4);
  std::vector<size_t> numbers(count);
  std::iota(numbers.begin(), numbers.end(), 0);
  // Fisher–Yates shuffle: numbers becomes a random permutation of 0 to count−1.
  for (size_t k = count; k > 1; --k) std::swap(numbers[k - 1], numbers[draw.Below(k)]);
  // Each analysis gets its own slot of `step` codes. With 8,000 analyses, step is 1125, so slot 3
  // gives a number from 103,375 to 104,499. The highest possible is 9,099,999, which still has
  // seven digits.
  size_t step = std::max<size_t>(1, 9'000'000 / count);
  catalogue.analyses.reserve(count);
  std::vector<std::vector<PricedEntry*>> by_depth(4);
  for (size_t k = 0; k < count; ++k) {
    const WordFamily& family = w.analyses[draw.Skewed(w.analyses.size(), 2)];
    double u = draw.Unit();
    // The first four analyses take depths 0 to 3, so every level is non-empty, which the nested
    // pick in PlanLines requires. The rest split roughly 50/25/15/10. `u` is drawn even for these
    // four.
    int depth = k < 4 ? static_cast<int>(k) : u < 0.5 ? 0 : u < 0.75 ? 1 : u < 0.9 ? 2 : 3;
    catalogue.analyses.push_back({Code("5691", 100'000 + numbers[k] * step + draw.Below(step), 7), family.name,
                                  draw.Of(family.specs), family.unit, {}, depth});
  }
  // by_depth holds pointers into catalogue.analyses, which stays put thanks to the reserve above.
  for (PricedEntry& e : catalogue.analyses) by_depth[static_cast<size_t>(e.depth)].push_back(&e);

  std::vector<Analysis> analyses;
  analyses.reserve(count);
  // Planning level by level, shallowest first, ensures that every analysis a line nests has
  // already been priced.
  for (const std::vector<PricedEntry*>& level : by_depth) {
    for (PricedEntry* e : level) {
      analyses.push_back({e, PlanLines(*e, by_depth, catalogue, draw)});
      Price(analyses.back());
      catalogue.analysis_lines += analyses.back().lines.size();
    }
  }
  TAVREL_RETURN_IF_ERROR(WriteResources(module, catalogue));
  // Sentences refer only to depth-0 analyses. Their draws happen after all planning, so the draw
  // order stays fixed for a given seed.
  TAVREL_RETURN_IF_ERROR(WriteSentences(module, catalogue, by_depth[0], draw));
  return WriteAnalyses(module, analyses);
}

}  // namespace tavrel::bench
