// CalculatedFields: each rule keeps the field positions of its own handle, so
// a full scan pays for the arithmetic, not for finding fields by name.
#include "data/CalculatedFields.h"

#include <array>
#include <string>

#include "data/Interaction.h"
#include "xbase/Blanks.h"
#include "xbase/PosixFileSystem.h"

namespace tavrel::data {

namespace {

using xbase::Table;

// The positions of named fields in one handle. A handle may be reopened on
// another project's file, so each fetch checks the names at the known
// positions — a few byte compares — and looks them up again when they moved.
template <size_t N>
class FieldPositions {
 public:
  explicit FieldPositions(const std::array<std::string_view, N>& names) : names_(names) {}

  const std::array<int, N>& In(const Table& table) {
    if (!StillValid(table)) LookUp(table);
    return positions_;
  }

 private:
  // An absent field is looked for again each time: a damaged table stays
  // correct, only slower.
  bool StillValid(const Table& table) const {
    if (table.FieldCount() != field_count_) return false;
    for (size_t i = 0; i < N; ++i) {
      if (positions_[i] < 0) return false;
      const std::string& name = table.FieldName(positions_[i]);
      // Files keep their names in capitals; other spellings take the slow way.
      if (name != names_[i] && !xbase::EqualsIgnoringAsciiCase(name, names_[i])) return false;
    }
    return true;
  }

  void LookUp(const Table& table) {
    field_count_ = table.FieldCount();
    for (size_t i = 0; i < N; ++i) positions_[i] = table.FindField(names_[i]);
  }

  std::array<std::string_view, N> names_;
  std::array<int, N> positions_{};
  int field_count_ = -1;
};

double SumOf(const Table& table, int a, int b, int c) {
  return static_cast<double>(Extended{table.GetFloat(a)} + table.GetFloat(b) + table.GetFloat(c));
}

// The input division as the grids show it; the texts are converted once.
const std::string& DivisionText(std::string_view gub1) {
  static const std::array<std::string, 8> kTexts = {
      std::string(),      Cp949Text("재"),   Cp949Text("노"),   Cp949Text("경"),
      Cp949Text("재노"), Cp949Text("재경"), Cp949Text("노경"), Cp949Text("재노경")};
  std::string_view trimmed = xbase::TrimBlanks(gub1);
  if (trimmed.empty() || trimmed[0] < '1' || trimmed[0] > '7') return kTexts[0];
  return kTexts[static_cast<size_t>(trimmed[0] - '0')];
}

const std::string& BlockMark() {
  static const std::string kMark = Cp949Text("☜");
  return kMark;
}

// A calculated field takes whatever it is given; the only failure is a field
// the handle does not declare, and then there is nothing to show.
void Show(Table& table, int field, double value) { (void)table.SetFloat(field, value); }
void Show(Table& table, int field, std::string_view text) { (void)table.SetText(field, text); }

std::string LeftPadded(std::string text, size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

}  // namespace

void InstallCategoryFetchRule(Table& categories) {
  enum { kCst, kLabor, kExpen, kHab };
  FieldPositions<4> fields({"CST", "LABOR", "EXPEN", "HAB"});
  categories.SetOnCalcFields([fields](Table& table) mutable {
    const auto& at = fields.In(table);
    Show(table, at[kHab], SumOf(table, at[kCst], at[kLabor], at[kExpen]));
  });
}

void InstallItemFetchRule(Table& items) {
  enum { kQuan, kCst, kLabor, kExpen, kGub1, kRemark, kCstAmt, kLabAmt, kExpAmt, kSumDan, kSumAmt };
  FieldPositions<11> fields({"QUAN", "CST", "LABOR", "EXPEN", "GUB1", "DEF_REMARK", "CSTAMT", "LABAMT",
                             "EXPAMT", "SUMDAN", "SUMAMT"});
  items.SetOnCalcFields([fields](Table& table) mutable {
    const auto& at = fields.In(table);
    Show(table, at[kRemark], DivisionText(table.GetTextView(at[kGub1])));
    // AmountOfText for each price, with the quantity text read only once.
    Extended quantity = TextToFloat(table.GetTextView(at[kQuan]));
    Extended material = Truncate(table.GetFloat(at[kCst]) * quantity);
    Extended labour = Truncate(table.GetFloat(at[kLabor]) * quantity);
    Extended expense = Truncate(table.GetFloat(at[kExpen]) * quantity);
    Show(table, at[kCstAmt], static_cast<double>(material));
    Show(table, at[kLabAmt], static_cast<double>(labour));
    Show(table, at[kExpAmt], static_cast<double>(expense));
    Show(table, at[kSumDan], SumOf(table, at[kCst], at[kLabor], at[kExpen]));
    Show(table, at[kSumAmt], static_cast<double>(material + labour + expense));
  });
}

void InstallAnalysisLineFetchRule(Table& lines, const Rounding& rounding) {
  enum { kQuan, kCst, kLabor, kExpen, kCstKum, kLaborKum, kExpenKum, kHabDan, kHabKum };
  FieldPositions<9> fields({"QUAN", "CST1", "LABOR1", "EXPEN1", "DEF_CSTKUM", "DEF_LABORKUM",
                            "DEF_EXPENKUM", "DEF_HABDAN", "DEF_HABKUM"});
  const Rounding* project_rounding = &rounding;
  lines.SetOnCalcFields([fields, project_rounding](Table& table) mutable {
    const auto& at = fields.In(table);
    Extended quantity = TextToFloat(table.GetTextView(at[kQuan]));
    auto amount = [&](int price) { return Amount("2", table.GetFloat(price), quantity, *project_rounding); };
    Extended material = amount(at[kCst]);
    Extended labour = amount(at[kLabor]);
    Extended expense = amount(at[kExpen]);
    Show(table, at[kCstKum], static_cast<double>(material));
    Show(table, at[kLaborKum], static_cast<double>(labour));
    Show(table, at[kExpenKum], static_cast<double>(expense));
    Show(table, at[kHabDan], SumOf(table, at[kCst], at[kLabor], at[kExpen]));
    Show(table, at[kHabKum], static_cast<double>(material + labour + expense));
  });
}

void InstallSummaryFetchRule(Table& summary, Table* block) {
  enum { kSeq, kCode, kCheck };
  FieldPositions<3> fields({"SEQ", "DEF_CODE", "DEF_CHK"});
  summary.SetOnCalcFields([fields, block](Table& table) mutable {
    const auto& at = fields.In(table);
    std::string number = std::to_string(table.GetInteger(at[kSeq]));
    Show(table, at[kCode], "A" + number);
    if (!block || !block->IsActive()) return;
    // The block table's tag CODE is STR(SEQ, 3, 0). A search that fails
    // shows the row unmarked; the mark is only shown, never stored.
    auto found = block->FindKey(LeftPadded(std::move(number), 3));
    if (found.ok() && *found) Show(table, at[kCheck], BlockMark());
  });
}

void InstallFetchRules(std::string_view table, Table& handle, const FetchSources& sources) {
  auto is = [table](std::string_view name) { return xbase::EqualsIgnoringAsciiCase(table, name); };
  if (is("EKOG10")) {
    InstallCategoryFetchRule(handle);
  } else if (is("EMST10")) {
    InstallItemFetchRule(handle);
  } else if (is("ECOD40")) {
    InstallAnalysisLineFetchRule(handle, sources.rounding);
  } else if (is("ECODW0")) {
    InstallSummaryFetchRule(handle, sources.summary_block);
  }
}

}  // namespace tavrel::data
