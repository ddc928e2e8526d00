// Tests of form variables: rounding, substitution, the rounds in which
// calculated variables find their values, and accumulators.
#include "reports/FormVariables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace tavrel::reports {
namespace {

TEST(FormVariables, RoundingWorksOnTheSignedValue) {
  struct Case {
    double value;
    char mode;
    int position;
    double expected;
  } const cases[] = {
      {12.5, 'R', 1, 13},    {-1.6, 'R', 1, -1},   {-1.4, 'R', 1, 0},  {12.05, 'I', 1, 12},
      {12.2, 'I', 1, 13},    {1.239, 'C', 3, 1.23}, {1.239, 'R', 3, 1.24}, {99.99, 'C', 1, 99},
      {0.12345, 'R', 5, 0.1235}, {7.77, ' ', 2, 7.7},  // an unknown mode cuts
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(RoundVariable(c.value, c.mode, c.position), c.expected)
        << c.value << " " << c.mode << " " << c.position;
  }
  EXPECT_FALSE(std::signbit(RoundVariable(-0.4, 'C', 1)));
  for (const auto& [text, position] : std::map<std::string, int>{
           {"", 1}, {"0", 1}, {"3", 3}, {"5", 5}, {"6", 1}, {"-2", 1}, {"x", 1}, {"2.7", 2}}) {
    EXPECT_EQ(RoundingPosition(text), position) << text;
  }
}

// A form of variables only: each entry a name with an expression (a
// calculated variable) or without one (a field variable).
struct VariableRow {
  const char* name;
  const char* cal = nullptr;
  bool accumulates = false;
  const char* area = "DE";
  char round_cut = 'R';
};

PrintForm FormOf(std::vector<VariableRow> rows) {
  PrintForm form;
  for (const VariableRow& row : rows) {
    PrintItem item;
    item.area = row.area;
    item.round_cut = row.round_cut;
    item.round_cut_no = "1";
    item.type = row.cal ? 'V' : 'F';
    item.cal = row.cal ? row.cal : "";
    form.items.push_back(item);
    PrintVariable variable;
    variable.kind = row.cal ? 'C' : 'F';
    variable.name = row.name;
    variable.item = static_cast<int>(form.items.size() - 1);
    variable.accumulates = row.accumulates;
    std::string expression;
    for (char c : item.cal) {
      if (c != ' ') expression.push_back(c);
    }
    variable.expression = expression;
    variable.balanced = std::count(expression.begin(), expression.end(), '(') ==
                        std::count(expression.begin(), expression.end(), ')');
    variable.round_mode = row.round_cut;
    variable.round_position = 1;
    form.variables.push_back(variable);
  }
  return form;
}

double ValueOf(const PrintForm& form, const char* name) {
  const PrintVariable* variable = FindVariable(form, name);
  return variable ? variable->value : -999;
}

// Field texts by variable name.
RawFieldText Fields(const PrintForm& form, std::map<std::string, std::string> texts) {
  return [&form, texts](const PrintItem& item) {
    for (const PrintVariable& variable : form.variables) {
      if (&form.items[static_cast<size_t>(variable.item)] == &item) {
        auto found = texts.find(variable.name);
        return found == texts.end() ? std::string() : found->second;
      }
    }
    return std::string();
  };
}

TEST(FormVariables, SubstitutionReplacesNamesAndStopsAtTheFirstFault) {
  PrintForm form = FormOf({{"A"}, {"B"}, {"N"}});
  form.variables[0].value = 3;
  form.variables[0].has_value = true;
  form.variables[1].value = -2.5;
  form.variables[1].has_value = true;
  struct Case {
    const char* expression;
    const char* result;
    int replaced;
    bool waiting;
  } const cases[] = {
      {"A*B+1", "3*(-2.5)+1", 2, false},
      {"(A+1)/2", "(3+1)/2", 1, false},
      {"", "0", 0, false},
      {"1+2", "1+2", 0, false},      // no names: the caller gives no value
      {"+-A", "0", 0, false},        // two operators in a row
      {"A+-B", "0", 1, false},
      {"ABC+1", "0", 0, false},      // a name of three characters
      {"A+N", "0", 1, true},         // a later name still without value
      {"N+A", "0", 0, false},        // the first name without value
      {"A+Z", "0", 1, true},         // no such variable
  };
  for (const Case& c : cases) {
    Substitution s = Substitute(c.expression, form);
    EXPECT_EQ(s.expression, c.result) << c.expression;
    EXPECT_EQ(s.replaced, c.replaced) << c.expression;
    EXPECT_EQ(s.waiting, c.waiting) << c.expression;
  }
  std::string long_sum = "A";
  for (int i = 0; i < 130; ++i) long_sum += "+A";
  EXPECT_EQ(Substitute(long_sum, form).expression, "0");  // longer than 248
}

TEST(FormVariables, RefreshResolvesDependenciesInAnyOrder) {
  // P is listed before Q, which it needs; Q needs the field X.
  PrintForm form = FormOf({{"P", "Q+1"}, {"Q", "X*2"}, {"X"}, {"K", "5*2"}, {"U", "(X+1"}, {"S", "P+Q+X"}});
  RefreshVariables(form, Fields(form, {{"X", "  4"}}));
  EXPECT_EQ(ValueOf(form, "X"), 4);
  EXPECT_EQ(ValueOf(form, "Q"), 8);
  EXPECT_EQ(ValueOf(form, "P"), 9);
  EXPECT_EQ(ValueOf(form, "S"), 21);  // names after the first wait for their values
  EXPECT_EQ(ValueOf(form, "K"), 0);   // numbers alone never make a value
  EXPECT_FALSE(FindVariable(form, "K")->has_value);
  EXPECT_EQ(ValueOf(form, "U"), 0);   // unpaired parentheses
  // A field that is no number reads as 0; the next refresh starts again.
  RefreshVariables(form, Fields(form, {{"X", "12a"}}));
  EXPECT_EQ(ValueOf(form, "X"), 0);
  EXPECT_EQ(ValueOf(form, "P"), 1);
}

TEST(FormVariables, SelfAndMutualReferencesEndWithoutValues) {
  PrintForm form = FormOf({{"A", "A+1"}, {"B", "C*2"}, {"C", "B/2"}, {"D", "7+A"}});
  RefreshVariables(form, Fields(form, {}));
  for (const char* name : {"A", "B", "C"}) {
    EXPECT_FALSE(FindVariable(form, name)->has_value) << name;
    EXPECT_EQ(ValueOf(form, name), 0) << name;
  }
  EXPECT_FALSE(FindVariable(form, "D")->has_value);
}

TEST(FormVariables, AccumulatorsSumRowsUntilTheirBandIsReset) {
  PrintForm form = FormOf({{"X"}, {"T", "X", true, "SH"}, {"G", "X", true, "GH"}, {"R", "T*10"}});
  for (const char* row : {"1.5", "2", "3"}) RefreshVariables(form, Fields(form, {{"X", row}}));
  // Rounded half up to whole numbers before they are added: 2 + 2 + 3.
  EXPECT_EQ(ValueOf(form, "T"), 7);
  EXPECT_EQ(ValueOf(form, "G"), 7);
  EXPECT_EQ(ValueOf(form, "R"), 70);  // computed after the totals (pass 3)
  ResetAccumulators(form, "SH");
  EXPECT_EQ(ValueOf(form, "T"), 0);
  EXPECT_EQ(ValueOf(form, "G"), 7);
  RefreshVariables(form, Fields(form, {{"X", "5"}}));
  EXPECT_EQ(ValueOf(form, "T"), 5);
  EXPECT_EQ(ValueOf(form, "G"), 12);
}

TEST(FormVariables, ManyVariablesWithLongExpressionsFinishQuickly) {
  std::vector<VariableRow> rows;
  std::vector<std::string> names;
  std::string cal(60000, '1');  // a CAL column of any length
  for (int i = 0; i < 199; ++i) names.push_back(std::string(1, static_cast<char>('a' + i % 26)) + std::to_string(i % 10));
  for (int i = 0; i < 199; ++i) rows.push_back({names[static_cast<size_t>(i)].c_str(), i % 2 ? cal.c_str() : "a0+zz"});
  PrintForm form = FormOf(rows);
  RefreshVariables(form, Fields(form, {}));
  for (const PrintVariable& variable : form.variables) EXPECT_FALSE(variable.has_value);
}

}  // namespace
}  // namespace tavrel::reports
