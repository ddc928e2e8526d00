// EstimateBill: children are hung under random parents of the level above,
// so the tree is uneven — some branches end at level four or five — and the
// items go to whatever categories end up without children.
#include "EstimateBill.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "../project/TableWriter.h"
#include "EstimateWords.h"

namespace tavrel::bench {

namespace {

constexpr size_t kLevels = 6;
// How the categories of a tree are spread over its levels, top to bottom.
constexpr std::array<double, kLevels> kLevelShare = {0.004, 0.02, 0.08, 0.19, 0.30, 0.406};

struct Category {
  std::string code;
  std::string name;
  std::vector<size_t> children;
  size_t level = 0;
};

std::string TwoDigits(size_t n) {
  char text[8];
  std::snprintf(text, sizeof text, "%02zu", n % 100);
  return text;
}

std::vector<Category> MakeTree(size_t count, Draw& draw) {
  const EstimateWords& w = Words();
  std::vector<Category> tree;
  std::vector<size_t> previous;
  for (size_t level = 0; level < kLevels; ++level) {
    size_t wanted = std::max<size_t>(1, static_cast<size_t>(std::lround(kLevelShare[level] * count)));
    std::vector<size_t> current;
    for (size_t k = 0; k < wanted; ++k) {
      Category c;
      c.level = level;
      if (level == 0) {
        c.code = TwoDigits(k + 1);
        c.name = w.sections[k % w.sections.size()];
      } else {
        // A parent holds at most 99 children.
        size_t parent = previous[draw.Below(previous.size())];
        for (size_t tries = 0; tree[parent].children.size() >= 99 && tries < previous.size(); ++tries) {
          parent = previous[(tries + k) % previous.size()];
        }
        if (tree[parent].children.size() >= 99) break;
        c.code = tree[parent].code + TwoDigits(tree[parent].children.size() + 1);
        c.name = level == 1 ? draw.Of(w.places) + " " + tree[parent].name
                            : draw.Of(w.works) + " " + std::to_string(tree[parent].children.size() + 1);
        tree[parent].children.push_back(tree.size());
      }
      current.push_back(tree.size());
      tree.push_back(std::move(c));
    }
    previous = std::move(current);
  }
  return tree;
}

// The tree in code order: every child code is its parent's and two digits
// more, numbered in the order the children were made.
std::vector<const Category*> CodeOrder(const std::vector<Category>& tree) {
  std::vector<const Category*> ordered;
  std::function<void(const Category&)> visit = [&](const Category& c) {
    ordered.push_back(&c);
    for (size_t child : c.children) visit(tree[child]);
  };
  for (const Category& c : tree) {
    if (c.level == 0) visit(c);
  }
  return ordered;
}

Status WriteCategories(data::DataModuleTav10& module, const std::vector<const Category*>& ordered, Draw& draw) {
  TableWriter table(module, "EKOG10.DBF");
  double number = 0;
  for (const Category* c : ordered) {
    table.Row();
    table.Text("CODE", c->code);
    table.Text("NAME", c->name);
    double sets = draw.Chance(0.93) ? 1 : draw.Chance(0.9) ? draw.Whole(2, 4) : 0;
    table.Number("SU", sets);
    // A few upper categories are summed apart (works paid separately).
    if (c->level == 1 && draw.Chance(0.04)) table.Text("GUBUN", std::to_string(draw.Whole(1, 3)));
    if (c->level == 2 && draw.Chance(0.05)) table.Text("SUBTOT", "<");
    table.Number("GUBUNNO", ++number);
    table.Number("CHASU", 1);
  }
  return table.Finish();
}

// One bill item in the making.
struct Item {
  std::string code;
  const PricedEntry* source = nullptr;
  std::string name;
  std::string flags = "        ";
  bool supplied = false;
  int base_kind = 0;
  int target = 0;
  double rate = 0;
};

struct RateItem {
  int n;
  const char* name;
  int base_kind;
  int target;
  double rate;
};

// The percentage items that close a category: safety and environment costs,
// tool wear, sundry materials.
constexpr RateItem kRateItems[] = {
    {1, "공구손료", 1, 0, 3},        {2, "잡재료비", 0, 0, 2},         {3, "환경보전비", 3, 2, 0.5},
    {4, "안전관리비", 3, 2, 1.9},    {5, "기계경비 할증", 2, 2, 10},   {6, "소운반비", 0, 1, 4},
    {7, "공구손료(장비)", 1, 0, 2},   {8, "품질관리비", 3, 2, 0.8},
};

Item PricedItem(const EstimateCatalogue& catalogue, Draw& draw) {
  double u = draw.Unit();
  const PricedEntry* source;
  if (u < 0.35) {
    source = &catalogue.analyses[draw.Skewed(catalogue.analyses.size(), 3)];
  } else if (u < 0.355 && !catalogue.sentences.empty()) {
    source = &draw.Of(catalogue.sentences);
  } else if (u < 0.78) {
    source = &catalogue.materials[draw.Skewed(catalogue.materials.size(), 2)];
  } else if (u < 0.9) {
    source = &catalogue.trades[draw.Skewed(catalogue.trades.size(), 2)];
  } else {
    source = &catalogue.equipment[draw.Skewed(catalogue.equipment.size(), 3)];
  }
  Item item;
  item.code = source->code;
  item.source = source;
  item.name = source->name;
  item.supplied = source->prices.material[0] > 0 && source->prices.labour == 0 && draw.Chance(0.02);
  return item;
}

// The items of one leaf: priced items, now and then a subtotal after a run of
// them, and in a quarter of the leaves one to three percentage items over the
// items flagged for them.
std::vector<Item> PlanItems(size_t count, const EstimateCatalogue& catalogue, Draw& draw, BillSummary& summary) {
  std::vector<const RateItem*> rates;
  if (draw.Chance(0.25)) {
    int wanted = draw.Whole(1, 3);
    for (int k = 0; k < wanted; ++k) {
      const RateItem* rate = &kRateItems[draw.Below(std::size(kRateItems))];
      if (std::find(rates.begin(), rates.end(), rate) == rates.end()) rates.push_back(rate);
    }
  }
  bool subtotals = draw.Chance(0.15);
  size_t priced = count > rates.size() + (subtotals ? 2 : 0) ? count - rates.size() - (subtotals ? 2 : 0) : 1;
  std::vector<Item> items;
  for (size_t k = 0; k < priced; ++k) {
    Item item = PricedItem(catalogue, draw);
    for (const RateItem* rate : rates) {
      if (draw.Chance(0.7)) item.flags[static_cast<size_t>(rate->n - 1)] = '1';
    }
    // Bid files carry the flags of the standard percentages everywhere.
    if (rates.empty() && draw.Chance(0.2)) item.flags[0] = '1';
    items.push_back(std::move(item));
    if (subtotals && k + 1 == priced / 2) items.push_back({"ZZTM", nullptr, Words().subtotal});
  }
  if (subtotals) items.push_back({"ZZTM", nullptr, Words().subtotal});
  summary.subtotal_items += subtotals ? 2 : 0;
  for (size_t k = 0; k < rates.size(); ++k) {
    Item item{"PPS0000000" + std::to_string(rates[k]->n), nullptr, data::Cp949Text(rates[k]->name)};
    item.base_kind = rates[k]->base_kind;
    item.target = rates[k]->target;
    item.rate = rates[k]->rate;
    // A later percentage may take the earlier ones into its base.
    for (size_t later = k + 1; later < rates.size(); ++later) {
      if (draw.Chance(0.3)) item.flags[static_cast<size_t>(rates[later]->n - 1)] = '1';
    }
    items.push_back(std::move(item));
  }
  summary.percentage_items += rates.size();
  return items;
}

Status WriteItems(data::DataModuleTav10& module, const std::vector<const Category*>& leaves, size_t count,
                  const EstimateCatalogue& catalogue, Draw& draw, BillSummary& summary) {
  const EstimateWords& w = Words();
  TableWriter table(module, "EMST10.DBF");
  size_t written = 0;
  double number = 0;
  for (size_t l = 0; l < leaves.size() && written < count; ++l) {
    // Spread what is left evenly over the leaves that are left, give or take
    // a half.
    size_t share = std::max<size_t>(1, (count - written) / (leaves.size() - l));
    size_t rows = l + 1 == leaves.size() ? count - written : share / 2 + draw.Below(share + 1);
    rows = std::max<size_t>(1, std::min(rows, count - written));
    std::vector<Item> items = PlanItems(rows, catalogue, draw, summary);
    summary.leaves.push_back(leaves[l]->code);
    int seq = 0;
    for (const Item& item : items) {
      table.Row();
      table.Text("CODE", leaves[l]->code);
      table.Number("SEQ", ++seq);
      table.Text("CODE1", item.code);
      table.Text("NAME", item.name);
      table.Text("QUAN", item.source ? QuantityText(draw.LogBetween(0.3, 1'500), draw.Chance(0.5) ? 0 : 2) : "1");
      if (item.source) {
        const PricedEntry& s = *item.source;
        table.Text("STAD", s.spec);
        table.Text("UNIT", s.unit);
        table.Number("CST", std::trunc(s.prices.material[0]));
        table.Number("LABOR", std::trunc(s.prices.labour));
        table.Number("EXPEN", std::trunc(s.prices.expense[0]));
      } else {
        table.Text("UNIT", data::Cp949Text("식"));
      }
      for (int n = 0; n < 8; ++n) {
        if (item.flags[static_cast<size_t>(n)] != ' ') table.Text("JUK" + std::to_string(n + 1), "1");
      }
      if (item.rate != 0) {
        table.Number("SONJUK", item.base_kind);
        table.Number("SONSAVE", item.target);
        table.Number("JUKYULL", item.rate);
      }
      if (item.supplied) table.Text("JIGUPJAJE", w.supplied);
      table.Text("REMARK", item.supplied ? w.supplied : w.remarks[draw.Below(w.remarks.size())]);
      table.Number("SEQJUN", ++number);
      ++written;
    }
  }
  return table.Finish();
}

}  // namespace

Status WriteBill(data::DataModuleTav10& module, const BillSize& size, const EstimateCatalogue& catalogue,
                 Draw& draw, BillSummary& summary) {
  std::vector<Category> tree = MakeTree(size.categories, draw);
  std::vector<const Category*> ordered = CodeOrder(tree);
  std::vector<const Category*> leaves;
  for (const Category* c : ordered) {
    if (c->children.empty()) leaves.push_back(c);
  }
  TAVREL_RETURN_IF_ERROR(WriteCategories(module, ordered, draw));
  return WriteItems(module, leaves, size.items, catalogue, draw, summary);
}

}  // namespace tavrel::bench
