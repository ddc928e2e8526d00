// Tests of the calculation-sentence interpreter: whole sentences in, the
// three prices or the error line out.
#include "sentence/SentenceInterpreter.h"

#include <gtest/gtest.h>

#include <map>

#include "data/Interaction.h"
#include "xbase/Cp949.h"

namespace tavrel::sentence {
namespace {

// A price source over a map that counts every call, hits and misses alike, so tests can see how
// often the interpreter asks for a code.
class MapPriceSource final : public PriceSource {
 public:
  explicit MapPriceSource(std::map<std::string, UnitPrices> prices) : prices_(std::move(prices)) {}
  std::optional<UnitPrices> Find(std::string_view code) override {
    ++lookups;
    auto found = prices_.find(std::string(code));
    if (found == prices_.end()) return std::nullopt;
    return found->second;
  }
  int lookups = 0;

 private:
  std::map<std::string, UnitPrices> prices_;
};

// One run's result, with the totals turned to double and the error lines turned from CP949 to
// UTF-8, so cases can compare them with plain literals.
struct Outcome {
  bool ok;
  double material, labour, expense;
  std::vector<std::string> errors;  // UTF-8
};

class InterpreterTest : public ::testing::Test {
 protected:
  // The totals are read even when the run fails, because the interpreter keeps the totals reached
  // so far.
  Outcome Compute(const std::string& utf8_sentence) {
    bool ok = interpreter_.ComputeSentence(data::Cp949Text(utf8_sentence));
    Outcome run{ok, static_cast<double>(interpreter_.totals().material),
            static_cast<double>(interpreter_.totals().labour),
            static_cast<double>(interpreter_.totals().expense), {}};
    for (const std::string& e : interpreter_.errors()) run.errors.push_back(Cp949ToUtf8(e));
    return run;
  }

  // R1's prices carry fractions and a negative expense. The cases show these are cut toward zero
  // before use: MA 1500.7 acts as 1500, so MA+LA gives 1700, and EQ -3.5 gives -3.
  MapPriceSource resources_{{{"R1", {1500.7, 200.9, -3.5}}, {"R2", {10, 20, 30}}}};
  // Analysis 5691001's material of 7000.99 is referenced as 7000 by the cases.
  MapPriceSource analyses_{{{"5691001", {7000.99, 0, 120}}}};
  // Declared after both sources, so they are built before the interpreter that holds their
  // addresses and destroyed after it.
  SentenceInterpreter interpreter_{&resources_, &analyses_};
};

// The bracketed code makes MA stand for R1's material price. MA*H is 1500*8=12000, which goes to
// material. The ">" line closes a first-level total of the same 12000.
TEST_F(InterpreterTest, PricesThePumpExample) {
  Outcome run = Compute("[R1] ;pump\nH=8\nMA*H=?TMA\n>");
  ASSERT_TRUE(run.ok) << (run.errors.empty() ? "" : run.errors[0]);
  EXPECT_EQ(run.material, 12000);
  EXPECT_EQ(run.labour, 0);
  EXPECT_EQ(run.expense, 0);
  const std::vector<SentenceLine>& lines = interpreter_.lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].kind, LineKind::kRemark);
  EXPECT_EQ(lines[0].bracket, "R1");
  EXPECT_EQ(lines[2].display, "1500*H=12000") << "price, value and target filled in";
  EXPECT_EQ(lines[2].amounts[0], 12000);
  EXPECT_EQ(lines[3].kind, LineKind::kTotal1);
  EXPECT_EQ(lines[3].amounts[0], 12000);
}

// One sentence with its expected totals and its expected single error line.
struct Case {
  const char* sentence;  // UTF-8
  double material, labour, expense;
  const char* error;  // "" for success, "-" for a failure without a message
};

TEST_F(InterpreterTest, ComputesOrRejectsEachSentence) {
  // Worked examples from the cases. Q=2.456 keeps 2.46, so Q*100 gives 246, while K keeps 2.4567,
  // giving 24567. In the nested totals, 100 becomes 200 at ">>[2]" and 600 at ">>>[3]", and the
  // later 50 labour becomes 150 at ">>>[3]".
  const Case cases[] = {
      // Variables and their rounding by name; comments ignored.
      {"Q=2.456 ;two decimals half up\nQ*100=?TMA", 246, 0, 0, ""},
      {"K=2.45678\nK*10000=?TMA", 24567, 0, 0, ""},
      {"N=3.25\nN*10=?TMA", 33, 0, 0, ""},
      {"CM=1.005\nCM*1000=?TLA", 0, 1010, 0, ""},
      {"A=0.00009\nB=A+1\nB=?TMA", 1, 0, 0, ""},
      {"h=2\nh*3=?tma", 6, 0, 0, ""},
      {"A=1\nA=5\nA=?TMA", 5, 0, 0, ""},
      // Definitions in any order within a line, never from a later line.
      {"A=B*2, B=3\nA=?TMA", 6, 0, 0, ""},
      {"A=B*2\nB=3\nA=?TMA", 0, 0, 0, "[1 Line] : A=B*2 문장입력착오.[901]"},
      {"X=1, 2*3", 0, 0, 0, "[1 Line] : 2*3 문장입력착오.[901]"},
      {"2*3", 0, 0, 0, ""},
      // Pieces that begin with "(" or "-" get no substitution.
      {"H=3\n(H+1)*2=?TMA", 0, 0, 0, "[2 Line] : (H+1)*2 문법입력착오.[750]"},
      {"H=3\nH*2+2=?TMA", 8, 0, 0, ""},
      {"MA*2=?TMA", 0, 0, 0, "[1 Line] : MA*2 문법입력착오.[750]"},
      {"A=0-2\n3*A=?TMA", 0, 0, 0, "[2 Line] : 3*-2 문법입력착오.[750]"},
      {"A=0-2\nB=3*A", 0, 0, 0, "[2 Line] : 3*-2 문법입력착오.[721]"},
      {"100+A=?TMA, A=0-2", 0, 0, 0, "[1 Line] : 100+-2 문법입력착오.[750]"},
      // Targets.
      {"TMA=3", 0, 0, 0, "[1 Line] : TMA 변수명 MA, LA, EQ, TMA, TLA, TEQ는 정의할 수 없습니다.[720]"},
      {"A=1\nEQ=3", 0, 0, 0, "[2 Line] : EQ 변수명 MA, LA, EQ, TMA, TLA, TEQ는 정의할 수 없습니다.[720]"},
      {"5=?TXA", 0, 0, 0, "[1 Line] : =? 뒤에는 TMA, TLA, TEQ 만 사용할수 있습니다.[752]"},
      {"=?TMA", 0, 0, 0, "-"},
      {"A=1,,B=2", 0, 0, 0, "-"},
      {"5=?", 0, 0, 0, ""},
      {"10=?TMA,20=?TLA, 30.99=?TEQ", 10, 20, 30, ""},
      {"7=?TEQ", 0, 0, 7, ""},
      {"1.57=?TMA", 1, 0, 0, ""},
      // Total lines and their factors.
      {"10=?TMA\n>[2]", 20, 0, 0, ""},
      {"10=?TMA\n>[0]", 10, 0, 0, ""},
      {"0.35=?TMA\n0.35=?TMA\n>[3]", 1, 0, 0, ""},
      {"100=?TMA\n>\n>>[2]\n50=?TLA\n>>>[3]", 600, 150, 0, ""},
      {"10=?TMA\n>[abc]", 0, 0, 0, "[2 Line] : [abc] 입력착오.[951]"},
      {">>[x]", 0, 0, 0, "[1 Line] : [x] 입력착오.[961]"},
      {">>>[1.2.3]", 0, 0, 0, "[1 Line] : [1.2.3] 입력착오.[971]"},
      // Code references.
      {"[R1] pump\nMA+LA=?TMA, EQ=?TEQ", 1700, 0, -3, ""},
      {"~R2.L~*2=?TLA", 0, 40, 0, ""},
      {"~5691001.M~=?TMA", 7000, 0, 0, ""},
      {"[R1]\n~R1.X~=?TMA", 0, 0, 0, "[2 Line] : R1.X 에 오류가 있습니다.[501]"},
      {"~5699001.M~=?TMA", 0, 0, 0, "-"},
      {"~R9.M~=?TMA", 0, 0, 0, "-"},
      {"~R1.M=?TMA", 0, 0, 0, "[1 Line] : ~R1.M 문법입력착오.[750]"},
      // Captions compute; print values fill the display.
      {".H=8 '시간'\nH=?TMA", 8, 0, 0, ""},
      {".'heading only'", 0, 0, 0, "-"},
      {"H=8 '{H}시간'", 0, 0, 0, ""},
      {"H=8 '{Z}시간'", 0, 0, 0, "[1 Line] : {Z} 문장입력착오.[801]"},
      // Unbalanced text.
      {"A=1 'x", 0, 0, 0, "[1 Line] : '주석문자의 짝이 맞지 않습니다.[101]"},
      {"A={1", 0, 0, 0, "[1 Line] : { }의 짝이 맞지 않습니다.[102]"},
      {"A=(1", 0, 0, 0, "[1 Line] : ( )의 짝이 맞지 않습니다.[103]"},
      {"A=1)", 0, 0, 0, "[1 Line] : ( )의 짝이 맞지 않습니다.[103]"},
      {"A=1\n[R1", 0, 0, 0, "[2 Line] : [ ??? ]의 짝이 맞지 않습니다.[151]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sentence);
    Outcome run = Compute(c.sentence);
    std::string error = c.error;
    EXPECT_EQ(run.ok, error.empty());
    if (error.empty() || error == "-") {
      // The streamed errors[0] is evaluated only when the expectation fails, that is when errors
      // is not empty, so it never indexes an empty vector.
      EXPECT_TRUE(run.errors.empty()) << run.errors[0];
    } else {
      EXPECT_EQ(run.errors, std::vector<std::string>{error});
    }
    // Totals are compared only for successful runs; failing cases list zeros that are not checked.
    if (run.ok) {
      EXPECT_EQ(run.material, c.material);
      EXPECT_EQ(run.labour, c.labour);
      EXPECT_EQ(run.expense, c.expense);
    }
  }
}

// Each sentence begins with no variables and an empty code cache. H from the first sentence is
// unknown in the second. Three references to R1 give 1500+200+1500=3200, and a later sentence with
// one reference costs exactly one more lookup.
TEST_F(InterpreterTest, EverySentenceStartsClean) {
  ASSERT_TRUE(Compute("H=8\nH=?TMA").ok);
  Outcome run = Compute("H=?TMA");
  EXPECT_FALSE(run.ok) << "H is not carried over";
  EXPECT_EQ(run.material, 0);
  ASSERT_TRUE(Compute("~R1.M~+~R1.L~+~R1.M~=?TMA").ok);
  EXPECT_EQ(interpreter_.totals().material, 3200);
  int lookups = resources_.lookups;
  ASSERT_TRUE(Compute("~R1.M~=?TMA").ok);
  EXPECT_EQ(resources_.lookups, lookups + 1) << "the code cache lives for one sentence";
}

// 10 material is closed by ">>>" before the failing line and is kept. The 5 labour is still open
// when the failure happens and is not added.
TEST_F(InterpreterTest, ClosedGroupsStayClosedWhenALaterLineFails) {
  Outcome run = Compute("10=?TMA\n>>>\n5=?TLA\nX=Y");
  EXPECT_FALSE(run.ok);
  EXPECT_EQ(run.errors.size(), 1u);
  EXPECT_EQ(run.material, 10) << "totals so far, cut to whole units";
  EXPECT_EQ(run.labour, 0) << "open amounts are not added after an error";
}

TEST_F(InterpreterTest, KeepsTwoByteCharactersWhole) {
  // 0x81 0x61 is one character whose second byte is the ASCII "a": turning
  // names to capitals must not turn it into 0x81 0x41, another character.
  ASSERT_TRUE(interpreter_.ComputeSentence("[R1] \x81\x61 ma\nH=2 '\x81\x61'\nH=?TMA"));
  // The bracket becomes the line's code: lowercase "ma" turns into the reference ~R1.M~, while the
  // two-byte character before it passes through untouched.
  EXPECT_EQ(interpreter_.lines()[0].display, " \x81\x61 ~R1.M~");
  EXPECT_EQ(interpreter_.lines()[1].display, "H=2 \x81\x61");
}

TEST_F(InterpreterTest, EndsOnHostileInput) {
  std::string chain;  // A1=A2, A2=A3, ... defined back to front, one per pass
  // Each definition uses the one after it, so each pass settles only one link; 399 links must
  // still finish, with A1 ending at 1.
  for (int i = 1; i < 400; ++i) chain += "A" + std::to_string(i) + "=A" + std::to_string(i + 1) + ",";
  chain += "A400=1\nA1=?TMA";
  EXPECT_TRUE(interpreter_.ComputeSentence(chain));
  EXPECT_EQ(interpreter_.totals().material, 1);

  // 5000 nested groups exceed the evaluator's limit of 30 pending entries.
  std::string deep(5000, '(');
  deep += "1" + std::string(5000, ')') + "=?TMA";
  EXPECT_FALSE(interpreter_.ComputeSentence(deep)) << "deeper than the evaluator's stacks";
  // 100000 digits is too large for a double, so the definition fails.
  std::string wide = "A=" + std::string(100000, '1');
  EXPECT_FALSE(interpreter_.ComputeSentence(wide));
  EXPECT_FALSE(interpreter_.ComputeSentence(std::string(3, '\xff') + "=?TMA"));
}

}  // namespace
}  // namespace tavrel::sentence
