// Tests of index key expressions: the expressions the program uses, the
// functions foreign indexes use, and what is refused.
#include "xbase/KeyExpression.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "xbase/DbfHeader.h"

namespace tavrel::xbase {
namespace {

class KeyExpressionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Seven fields of each kind the expressions use; lengths fix the key widths checked below.
    auto header = MakeDbfHeader({{"CODE", 'C', 12, 0},
                                 {"SEQ", 'N', 6, 0},
                                 {"CODE1", 'C', 11, 0},
                                 {"JUKCODE", 'C', 8, 0},
                                 {"AMT", 'N', 12, 2},
                                 {"DAY", 'D', 8, 0},
                                 {"name", 'C', 10, 0}});
    ASSERT_TRUE(header.ok());
    fields_ = header->fields;
    // The record starts as all blanks, so any bytes Put leaves unset read as blank padding.
    record_.assign(header->record_length, ' ');
    Put("CODE", "0102");
    Put("SEQ", "    17");
    Put("CODE1", "A1234");
    Put("JUKCODE", "10000000");
    Put("AMT", "     -3.50");
    Put("DAY", "20261213");
    Put("NAME", "  Mixed ab");
  }

  // Overwrites exactly value.size() bytes from the field's offset, so a shorter value leaves the
  // rest of the field as it was.
  void Put(const std::string& name, const std::string& value) {
    for (const FieldInfo& field : fields_) {
      if (field.name == name) record_.replace(field.offset, value.size(), value);
    }
  }

  // Compiles and evaluates against the fixture's record, and checks that the key is as long as
  // length() reports. On failure it returns "<error>" so the comparison also fails.
  std::string Key(const std::string& expression) {
    auto compiled = KeyExpression::Compile(expression, fields_);
    EXPECT_TRUE(compiled.ok()) << expression << ": " << compiled.status().ToString();
    if (!compiled.ok()) return "<error>";
    std::string key;
    compiled->Evaluate(record_, key);
    EXPECT_EQ(key.size(), compiled->length()) << expression;
    return key;
  }

  std::vector<FieldInfo> fields_;
  std::string record_;
};

TEST_F(KeyExpressionTest, BuildsTheProgramsKeys) {
  // CODE is 12 wide and STR(SEQ, 6, 0) six wide, so CODE+STR gives 18 characters. The last case
  // shows lower-case names and the default decimals being accepted.
  const std::pair<const char*, const char*> cases[] = {
      {"CODE", "0102        "},
      {"CODE+STR(SEQ, 6, 0)", "0102            17"},
      {"CODE+CODE1", "0102        A1234      "},
      {"CODE1+CODE", "A1234      0102        "},
      {"CODE+JUKCODE", "0102        10000000"},
      {"STR(SEQ, 3, 0)", " 17"},
      {"code + str(seq,6)", "0102            17"},
  };
  for (const auto& [expression, expected] : cases) EXPECT_EQ(Key(expression), expected) << expression;
}

TEST_F(KeyExpressionTest, EvaluatesTheFunctionsForeignIndexesUse) {
  // SUBSTR counts from 1, so start 3 of "0102" gives "02". RIGHT(CODE1, 3) takes the three
  // trailing blanks of the 11-wide field. The trim functions pad back to the field width:
  // TRIM(CODE)+CODE1 gives 4 + 11 characters, then blanks up to 12 + 11 = 23. STR(SEQ, 1) cannot
  // hold 17 and gives "*". The "T->" prefix is dropped, and SUBS and UPPE are accepted as short
  // names.
  const std::pair<const char*, const char*> cases[] = {
      {"UPPER(NAME)", "  MIXED AB"},
      {"LOWER(CODE1)", "a1234      "},
      {"DTOS(DAY)", "20261213"},
      {"SUBSTR(CODE, 3, 2)", "02"},
      {"SUBSTR(CODE1, 2)", "1234      "},
      {"LEFT(CODE, 2)", "01"},
      {"RIGHT(CODE1, 3)", "   "},
      {"ALLTRIM(NAME)", "Mixed ab  "},
      {"LTRIM(NAME)", "Mixed ab  "},
      {"TRIM(CODE)+CODE1", "0102A1234              "},
      {"STR(AMT, 8, 2)", "   -3.50"},
      {"STR(SEQ)", "        17"},
      {"STR(SEQ, 1)", "*"},
      {"T->CODE", "0102        "},
      {"SUBS(CODE,1,2)+UPPE(\"x\")", "01X"},
      {"(CODE1)", "A1234      "},
  };
  for (const auto& [expression, expected] : cases) EXPECT_EQ(Key(expression), expected) << expression;
}

TEST_F(KeyExpressionTest, NumericKeysSortAsNumbers) {
  // Each encoded key must compare byte-wise greater than the one before, across signs, zero and
  // magnitudes.
  std::vector<double> values = {-1e9, -3.5, -0.25, 0, 1e-9, 2, 17, 1e12};
  std::string previous;
  for (double value : values) {
    std::string key = KeyExpression::EncodeNumber(value);
    ASSERT_EQ(key.size(), 8u);
    if (!previous.empty()) {
      EXPECT_LT(previous, key) << value;
    }
    previous = key;
  }
  // A numeric or date field used alone is keyed by its 8-byte number encoding, not by its text.
  EXPECT_EQ(Key("SEQ"), KeyExpression::EncodeNumber(17));
  EXPECT_EQ(Key("DAY").size(), 8u);
}

TEST_F(KeyExpressionTest, RefusesWhatItDoesNotUnderstand) {
  // The list refuses STR of a text field, a sum of text and number, a width of 300, DTOS of a text
  // field and a length of 0. All of them must fail as NotSupported.
  for (const char* expression : {"", "NOPE", "CODE+", "STR(CODE)", "CODE+SEQ", "FOO(CODE)",
                                 "SUBSTR(CODE)", "STR(SEQ, WIDTH)", "\"open", "CODE)", "STR(SEQ,300)",
                                 "DTOS(CODE)", "LEFT(CODE, 0)"}) {
    auto compiled = KeyExpression::Compile(expression, fields_);
    EXPECT_FALSE(compiled.ok()) << expression;
    if (!compiled.ok()) {
      EXPECT_TRUE(compiled.status().IsNotSupported()) << expression;
    }
  }
}

// What an index file could not give back, and nesting deep enough to exhaust
// the stack, are refused; nesting as deep as the limit still compiles.
TEST_F(KeyExpressionTest, RefusesANulByteAndNestingBeyondTheLimit) {
  // Wraps CODE in levels copies of the opener and the same number of closing parentheses; 64
  // levels compile and 65 do not.
  auto nested = [](const std::string& open, int levels) {
    std::string text;
    for (int n = 0; n < levels; ++n) text += open;
    return text + "CODE" + std::string(static_cast<size_t>(levels), ')');
  };
  // The explicit lengths keep the NUL bytes inside the strings.
  const std::pair<std::string, bool> cases[] = {
      {std::string("CODE+\"a\0b\"", 11), false},
      {std::string("CODE\0+NAME", 10), false},
      {nested("(", 64), true},
      {nested("(", 65), false},
      {nested("UPPER(", 64), true},
      {nested("UPPER(", 65), false},
      {nested("(", 100000), false},
  };
  for (const auto& [expression, accepted] : cases) {
    auto compiled = KeyExpression::Compile(expression, fields_);
    EXPECT_EQ(compiled.ok(), accepted) << expression.substr(0, 40);
    if (!compiled.ok()) {
      EXPECT_TRUE(compiled.status().IsNotSupported());
    }
  }
}

TEST(ForCondition, UnderstandsTheDeletionConditions) {
  // A '*' in the first byte marks a deleted record and a blank a live one.
  std::string live = " rest";
  std::string deleted = "*rest";
  auto all = ForCondition::Compile("");
  auto not_deleted = ForCondition::Compile(".NOT. DELETED()");
  auto bang = ForCondition::Compile("!deleted()");
  auto only_deleted = ForCondition::Compile("DELETED()");
  ASSERT_TRUE(all.ok() && not_deleted.ok() && bang.ok() && only_deleted.ok());
  EXPECT_TRUE(all->Admits(deleted));
  EXPECT_TRUE(not_deleted->Admits(live));
  EXPECT_FALSE(not_deleted->Admits(deleted));
  EXPECT_FALSE(bang->Admits(deleted));
  EXPECT_TRUE(only_deleted->Admits(deleted));
  // Any other condition is refused as NotSupported.
  EXPECT_TRUE(ForCondition::Compile("CODE = 'A'").status().IsNotSupported());
}

}  // namespace
}  // namespace tavrel::xbase
