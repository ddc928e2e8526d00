// Tests of the arithmetic evaluator: values, rejections and the number form.
#include "sentence/ExpressionEvaluator.h"

#include <gtest/gtest.h>

#include <string>

namespace tavrel::sentence {
namespace {

// Results come back as text. At most 15 significant digits are written, and exponent form is used
// beyond that range: 1E17, and 1E-6 for 0.000001, while 0.00001 is written out. Division by zero
// gives "0", a blank input gives "0", and "-(0)" gives the empty string, which marks a rejection.
TEST(ExpressionEvaluator, EvaluatesWithPrecedenceAndWritesGeneralForm) {
  const std::pair<const char*, const char*> cases[] = {
      {"1+2*3", "7"},          {"(1+2)*3", "9"},       {"-3*2", "-6"},       {"3*(-2)", "-6"},
      {"10/4", "2.5"},         {"5/0", "0"},           {"1/3", "0.333333333333333"},
      {"1 + 2", "3"},          {"", "0"},              {"   ", "0"},          {".5*2", "1"},
      {"5.*2", "10"},          {"007", "7"},           {"0.1+0.2", "0.3"},   {"8/2/2", "2"},
      {"3-2-1", "0"},          {"100000000000000000", "1E17"},
      {"123456789012345678", "1.23456789012346E17"},  {"0.00001", "0.00001"},
      {"0.000001", "1E-6"},    {"999999999999999", "999999999999999"},
      {"-(0)", ""},            {"2*(3+4)", "14"},      {"((2))", "2"},       {"-0.5+0.5", "0"},
      {"+4", "4"},             {"1/8", "0.125"},       {"2*3-4/2", "4"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(EvaluateExpression(text), expected) << "'" << text << "'";
}

// The empty string is the rejection. A minus is accepted only at the very start, never after an
// operator (2*-3, 100+-2, 1--2) and never before a group. Exponent notation and comma decimals are
// not accepted as input.
TEST(ExpressionEvaluator, RejectsWhatIsNoWellFormedExpression) {
  for (const char* text : {"2*-3", "1.5.2", "2(3)", "1E5", "2,5", "2*", "-(2+3)", "(2)3", "3+.", "2++3",
                           "2*(3+4", "2*(3+4))*5", "100+-2", "()", "*3", ")", "2+", "a+1", "(2).5",
                           "-.", "1--2", "2/*3"}) {
    EXPECT_EQ(EvaluateExpression(text), "") << "'" << text << "'";
  }
}

// 29 nested groups evaluate, but 40 are refused.
TEST(ExpressionEvaluator, NeverOverflowsItsStacks) {
  std::string deep(29, '(');
  deep += "1" + std::string(29, ')');
  EXPECT_EQ(EvaluateExpression(deep), "1");
  std::string deeper(40, '(');
  deeper += "1" + std::string(40, ')');
  EXPECT_EQ(EvaluateExpression(deeper), "") << "more than 30 pending entries are rejected";
  std::string chain;
  // The chain reads 1+2*1+2*1...+2*1 with 40 products. Each product reduces before the next plus,
  // so the result is 1+40*2=81.
  for (int i = 0; i < 40; ++i) chain += "1+2*";
  chain += "1";
  EXPECT_EQ(EvaluateExpression(chain), "81") << "a long chain keeps the stacks short";
  // The 300-digit number is far below the largest double, so it is read in full; times 0 plus 1
  // gives 1.
  EXPECT_EQ(EvaluateExpression(std::string(300, '1') + "*0+1"), "1") << "a long number is read whole";
  EXPECT_EQ(EvaluateExpression("1" + std::string(400, '0')), "") << "too large for a double";
  // 1E300 times 1E300 leaves the double range, so the product is refused.
  EXPECT_EQ(EvaluateExpression("1" + std::string(300, '0') + "*1" + std::string(300, '0')), "") << "overflow";
}

}  // namespace
}  // namespace tavrel::sentence
