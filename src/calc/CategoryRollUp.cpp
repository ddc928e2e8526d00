// CategoryRollUp: item amounts are truncated one by one before they are summed,
// so a category is exactly the sum of the whole amounts its bill shows; the
// full roll-up works from the deepest level up, so every parent reads children
// that are already final and one pass suffices.
#include "calc/CategoryRollUp.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "calc/PriceSet.h"
#include "data/CodeLookup.h"
#include "data/NumberRules.h"
#include "data/TextRules.h"
#include "xbase/Blanks.h"
#include "xbase/Result.h"

namespace tavrel::calc {

namespace {

using data::Extended;
using xbase::Table;

constexpr int kPercentageClass = 6;
constexpr int kSubtotalClass = 7;
constexpr int kRateFlags = 8;
// Enough walks for a percentage item to see the final value of another one
// it is based on, along chains as long as there are rate flags.
constexpr int kRateWalks = 8;
constexpr size_t kMaxCodeLength = 12;

// One amount per cost class: material, labour, expense.
struct Costs {
  Extended material = 0;
  Extended labour = 0;
  Extended expense = 0;

  Costs& operator+=(const Costs& other) {
    material += other.material;
    labour += other.labour;
    expense += other.expense;
    return *this;
  }
  Costs Times(Extended factor) const {
    return {material * factor, labour * factor, expense * factor};
  }
  Costs Truncated() const {
    return {data::Truncate(material), data::Truncate(labour), data::Truncate(expense)};
  }
};

// --- Reading and writing records -------------------------------------------------

Status CheckCodeOrder(const Table& table, std::string_view table_name) {
  if (table.Order() == "CODE") return Status::Ok();
  return Status::InvalidArgument(std::string(table_name) +
                                 ": the roll-up needs a cursor ordered by tag CODE, not '" +
                                 table.Order() + "'");
}

Costs StoredCosts(const Table& table) {
  return {table.GetFloat("CST"), table.GetFloat("LABOR"), table.GetFloat("EXPEN")};
}

Status WriteCosts(Table& table, const Costs& costs, data::FieldOverflows* overflows) {
  static constexpr const char* kFields[3] = {"CST", "LABOR", "EXPEN"};
  return WriteCostFields(table, kFields, {costs.material, costs.labour, costs.expense}, overflows);
}

// The amount of a bill item per cost class: its unit prices times its
// quantity, each truncated to whole units.
Costs ItemAmounts(const Costs& prices, Extended quantity) {
  return prices.Times(quantity).Truncated();
}

// Where the item fields are, looked up once per call rather than by name on
// every record of a walk.
struct ItemFields {
  int category;
  int code;
  int quantity;
  int supplied;
  std::array<int, 3> costs;
  std::array<int, kRateFlags> flags;
  int base_kind;
  int target;
  int rate;

  static ItemFields Of(const Table& items) {
    ItemFields fields{};
    fields.category = items.FindField("CODE");
    fields.code = items.FindField("CODE1");
    fields.quantity = items.FindField("QUAN");
    fields.supplied = items.FindField("JIGUPJAJE");
    fields.costs = {items.FindField("CST"), items.FindField("LABOR"), items.FindField("EXPEN")};
    for (int n = 1; n <= kRateFlags; ++n)
      fields.flags[n - 1] = items.FindField("JUK" + std::to_string(n));
    fields.base_kind = items.FindField("SONJUK");
    fields.target = items.FindField("SONSAVE");
    fields.rate = items.FindField("JUKYULL");
    return fields;
  }

  Costs Prices(const Table& items) const {
    return {items.GetFloat(costs[0]), items.GetFloat(costs[1]), items.GetFloat(costs[2])};
  }
  Extended Quantity(const Table& items) const {
    return data::TextToFloat(items.GetTextView(quantity));
  }
};

// Runs `work` and puts the item cursor back on the record it stood on (a
// cursor that stood on no record is left where the work ends).
template <typename Work>
Status KeepingItemPosition(Table& items, Work work) {
  std::string bookmark = items.GetBookmark();
  Status status = work();
  if (bookmark.empty()) return status;
  Status restored = items.GotoBookmark(bookmark);
  return status.ok() ? restored : status;
}

// --- Percentage items ------------------------------------------------------------

// A bill item as the percentage walk reads it.
struct RateItem {
  uint32_t record = 0;
  std::string code;  // CODE1
  bool percentage = false;
  bool subtotal = false;
  std::array<bool, kRateFlags> flags{};
  Extended quantity = 0;
  Costs prices;
  Extended base_kind = 0;  // SONJUK: 1 labour, 2 expense, 3 all three, else material
  Extended target = 0;     // SONSAVE: 1 labour, 2 expense, else material
  Extended rate = 0;       // JUKYULL, in percent
};

RateItem ReadRateItem(const Table& items, const ItemFields& fields) {
  RateItem item;
  item.record = items.RecNo();
  item.code = items.GetText(fields.code);
  int code_class = data::ItemCodeClass(item.code);
  item.percentage = code_class == kPercentageClass;
  item.subtotal = code_class == kSubtotalClass;
  for (int n = 0; n < kRateFlags; ++n) item.flags[n] = !items.GetTextView(fields.flags[n]).empty();
  item.quantity = fields.Quantity(items);
  item.prices = fields.Prices(items);
  item.base_kind = data::NearestWhole(items.GetFloat(fields.base_kind));
  item.target = data::NearestWhole(items.GetFloat(fields.target));
  item.rate = items.GetFloat(fields.rate);
  return item;
}

// The items whose category is exactly `category`, in item order.
Result<std::vector<RateItem>> ReadCategoryItems(Table& items, std::string_view category) {
  auto found = items.Seek(data::WholeCodeKey(items, category));
  if (!found.ok()) return found.status();
  const ItemFields fields = ItemFields::Of(items);
  std::vector<RateItem> rows;
  while (!items.Eof() && items.GetTextView(fields.category) == category) {
    rows.push_back(ReadRateItem(items, fields));
    TAVREL_RETURN_IF_ERROR(items.Next());
  }
  return rows;
}

// The rate flag a percentage item names by the last character of its code,
// 1..8; 0 when it names none.
int RateFlag(std::string_view code) {
  if (code.empty()) return 0;
  char last = code.back();
  return last >= '1' && last <= '8' ? last - '0' : 0;
}

// The summed amounts of the items flagged in `flag`, percentage items
// included; subtotal items are never part of a base.
Costs RateBase(const std::vector<RateItem>& rows, int flag) {
  Costs base;
  for (const RateItem& row : rows) {
    if (!row.subtotal && row.flags[flag - 1]) base += ItemAmounts(row.prices, row.quantity);
  }
  return base;
}

Costs RatePrices(const RateItem& item, const Costs& base) {
  Extended chosen = item.base_kind == 1   ? base.labour
                    : item.base_kind == 2 ? base.expense
                    : item.base_kind == 3 ? base.material + base.labour + base.expense
                                          : base.material;
  Extended result = data::Truncate(chosen * item.rate / 100);
  if (item.target == 1) return {0, result, 0};
  if (item.target == 2) return {0, 0, result};
  return {result, 0, 0};
}

Status PriceRateItem(Table& items, std::vector<RateItem>& rows, RateItem& item,
                     std::string_view category, data::FieldOverflows* overflows) {
  int flag = RateFlag(item.code);
  if (flag == 0) {
    return Status::InvalidArgument("EMST10, category " + std::string(category) +
                                   ": percentage item " + item.code +
                                   " names no rate flag (its code must end in 1 to 8)");
  }
  Costs prices = RatePrices(item, RateBase(rows, flag));
  TAVREL_RETURN_IF_ERROR(items.SetRecNo(item.record));
  TAVREL_RETURN_IF_ERROR(WriteCosts(items, prices, overflows));
  // Later bases read what the file now holds.
  item.prices = StoredCosts(items);
  return Status::Ok();
}

Status PriceRateItems(Table& items, std::string_view category, data::FieldOverflows* overflows) {
  auto rows = ReadCategoryItems(items, category);
  if (!rows.ok()) return rows.status();
  bool any =
      std::any_of(rows->begin(), rows->end(), [](const RateItem& r) { return r.percentage; });
  if (!any) return Status::Ok();
  for (int walk = 0; walk < kRateWalks; ++walk) {
    for (RateItem& item : *rows) {
      if (item.percentage) TAVREL_RETURN_IF_ERROR(PriceRateItem(items, *rows, item, category, overflows));
    }
  }
  return Status::Ok();
}

// --- Category sums -----------------------------------------------------------------

Status WriteCategory(Table& categories, std::string_view category, const Costs& costs,
                     data::FieldOverflows* overflows) {
  auto found = categories.Seek(data::WholeCodeKey(categories, category));
  if (!found.ok()) return found.status();
  if (!*found) return Status::Ok();
  return WriteCosts(categories, costs, overflows);
}

Status SumItems(Table& categories, Table& items, std::string_view category,
                data::FieldOverflows* overflows) {
  // Items of sub-categories are enough for the category to be written (with 0).
  auto any = items.Seek(category);
  if (!any.ok()) return any.status();
  if (!*any) return Status::Ok();
  auto own = items.Seek(data::WholeCodeKey(items, category));
  if (!own.ok()) return own.status();
  const ItemFields fields = ItemFields::Of(items);
  Costs running;
  Costs total;
  while (!items.Eof() && items.GetTextView(fields.category) == category) {
    if (data::ItemCodeClass(items.GetTextView(fields.code)) == kSubtotalClass) {
      TAVREL_RETURN_IF_ERROR(WriteCosts(items, running.Truncated(), overflows));
      running = {};
    } else if (items.GetTextView(fields.supplied).empty()) {
      Costs amounts = ItemAmounts(fields.Prices(items), fields.Quantity(items));
      running += amounts;
      total += amounts;
    }
    TAVREL_RETURN_IF_ERROR(items.Next());
  }
  return WriteCategory(categories, category, total.Truncated(), overflows);
}

// --- Roll-up along the tree ---------------------------------------------------------

enum class ZeroSets { kAddNothing, kCountOnce };

// Tells the progress display, when there is one, of every direct child met.
class ChildProgress {
 public:
  explicit ChildProgress(data::ProgressTarget* target)
      : target_(target), prefix_(target ? data::Cp949Text("상위공종 집계중...") : "") {}

  void Child(const Table& categories) {
    if (!target_) return;
    target_->Step();
    target_->SetLabel(prefix_ + categories.GetText("CODE") + " " + categories.GetText("NAME"));
  }

 private:
  data::ProgressTarget* target_;
  std::string prefix_;
};

struct ChildSums {
  Costs sums;
  int children = 0;
};

// Walks from the parent's record through the codes beginning with `parent`
// and sums those `child_length` long, each times its set count; children with
// a division mark are met but not added.
Result<ChildSums> SumChildren(Table& categories, std::string_view parent, size_t child_length,
                              ZeroSets zero_sets, ChildProgress& progress) {
  ChildSums result;
  while (!categories.Eof()) {
    std::string_view code = categories.GetTextView("CODE");
    if (!code.starts_with(parent)) break;
    if (code.size() == child_length) {
      ++result.children;
      progress.Child(categories);
      Extended sets = data::NearestWhole(categories.GetFloat("SU"));
      if (sets == 0 && zero_sets == ZeroSets::kCountOnce) sets = 1;
      if (categories.GetTextView("GUBUN").empty()) {
        result.sums += StoredCosts(categories).Times(sets);
      }
    }
    TAVREL_RETURN_IF_ERROR(categories.Next());
  }
  return result;
}

// Makes `parent` the sum of its children of `child_length` characters; a
// parent without such children is left as it is unless `write_without_children`.
// The children hold whole units already, so the sums are written as they are.
// False when `parent` is no category.
Result<bool> RollUpParent(Table& categories, std::string_view parent, size_t child_length,
                          ZeroSets zero_sets, ChildProgress& progress,
                          bool write_without_children, data::FieldOverflows* overflows) {
  auto found = categories.Seek(data::WholeCodeKey(categories, parent));
  if (!found.ok() || !*found) return found;
  std::string parent_record = categories.GetBookmark();
  auto children = SumChildren(categories, parent, child_length, zero_sets, progress);
  if (!children.ok()) return children.status();
  if (children->children == 0 && !write_without_children) return true;
  TAVREL_RETURN_IF_ERROR(categories.GotoBookmark(parent_record));
  TAVREL_RETURN_IF_ERROR(WriteCosts(categories, children->sums, overflows));
  return true;
}

// The category codes in use, one sorted set per distinct code length,
// shortest first: the levels of the tree.
Result<std::vector<std::set<std::string>>> ReadLevels(Table& categories) {
  std::array<std::set<std::string>, kMaxCodeLength + 1> by_length;
  TAVREL_RETURN_IF_ERROR(categories.First());
  while (!categories.Eof()) {
    std::string_view code = categories.GetTextView("CODE");
    if (!code.empty() && code.size() <= kMaxCodeLength) by_length[code.size()].emplace(code);
    TAVREL_RETURN_IF_ERROR(categories.Next());
  }
  std::vector<std::set<std::string>> levels;
  for (auto& codes : by_length) {
    if (!codes.empty()) levels.push_back(std::move(codes));
  }
  return levels;
}

Status RollUpLevels(Table& categories, data::ProgressTarget* progress, data::FieldOverflows* overflows) {
  auto levels = ReadLevels(categories);
  if (!levels.ok()) return levels.status();
  int maximum = static_cast<int>(categories.PhysicalRecordCount());
  if (progress) {
    progress->SetMaximum(maximum);
    progress->SetPosition(0);
  }
  ChildProgress children(progress);
  for (size_t level = levels->size(); level-- > 1;) {
    size_t child_length = (*levels)[level].begin()->size();
    for (const std::string& parent : (*levels)[level - 1]) {
      auto rolled = RollUpParent(categories, parent, child_length, ZeroSets::kAddNothing, children,
                                 /*write_without_children=*/false, overflows);
      if (!rolled.ok()) return rolled.status();
    }
  }
  if (progress) progress->SetPosition(maximum);
  return Status::Ok();
}

}  // namespace

Status ComputeCategoryItems(Table& categories, Table& items, std::string_view category,
                            data::FieldOverflows* overflows) {
  TAVREL_RETURN_IF_ERROR(ComputeRateItems(items, category, overflows));
  return SumCategoryItems(categories, items, category, overflows);
}

Status ComputeRateItems(Table& items, std::string_view category, data::FieldOverflows* overflows) {
  TAVREL_RETURN_IF_ERROR(CheckCodeOrder(items, "EMST10"));
  std::string_view code = xbase::TrimTrailingBlanks(category);
  return KeepingItemPosition(items, [&] { return PriceRateItems(items, code, overflows); });
}

Status SumCategoryItems(Table& categories, Table& items, std::string_view category,
                        data::FieldOverflows* overflows) {
  TAVREL_RETURN_IF_ERROR(CheckCodeOrder(categories, "EKOG10"));
  TAVREL_RETURN_IF_ERROR(CheckCodeOrder(items, "EMST10"));
  std::string_view code = xbase::TrimTrailingBlanks(category);
  return KeepingItemPosition(items, [&] { return SumItems(categories, items, code, overflows); });
}

Status RollUpCategories(Table& categories, data::ProgressTarget* progress, data::FieldOverflows* overflows) {
  TAVREL_RETURN_IF_ERROR(CheckCodeOrder(categories, "EKOG10"));
  if (progress) progress->SetLabel("");
  categories.DisableControls();
  Status status = RollUpLevels(categories, progress, overflows);
  categories.EnableControls();
  return status;
}

Status RollUpCategoryChain(Table& categories, std::string_view category, data::FieldOverflows* overflows) {
  TAVREL_RETURN_IF_ERROR(CheckCodeOrder(categories, "EKOG10"));
  std::string code(xbase::TrimTrailingBlanks(category));
  size_t child_length = code.size();
  ChildProgress no_progress(nullptr);
  for (size_t length = code.size(); length-- > 1;) {
    auto rolled = RollUpParent(categories, code.substr(0, length), child_length,
                               ZeroSets::kCountOnce, no_progress, /*write_without_children=*/true, overflows);
    if (!rolled.ok()) return rolled.status();
    // The next ancestor up sums the codes as long as this one.
    if (*rolled) child_length = length;
  }
  return Status::Ok();
}

}  // namespace tavrel::calc
