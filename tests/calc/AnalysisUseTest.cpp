// Tests of the analysis use expansion on a real working set (Ecod30, Ecod40,
// Ecod90 prepared from their templates), and of the sentence reference scan.
#include "calc/AnalysisUse.h"

#include <gtest/gtest.h>

#include "data/DataModule.h"
#include "data/MasterTemplates.h"
#include "data/WorkingSetPreparation.h"
#include "support/RecordingInteraction.h"
#include "support/TempDir.h"

namespace tavrel::calc {
namespace {

namespace fs = std::filesystem;
using data::Cp949Text;
using testing::RecordingInteraction;
using testing::TempDir;

// Only the heading, line and sentence tables are prepared. Resource codes such as R100 have no
// rows anywhere and show up only as codes in the lists.
class AnalysisUseTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running.
  void SetUp() override {
    ASSERT_TRUE(data::WriteProgramDirectory(program_.path()).ok());
    module_.project().work_dir = program_ / "_USER" / "P1";
    fs::create_directories(module_.project().work_dir);
    for (const char* table : {"ECOD30.DBF", "ECOD40.DBF", "ECOD90.DBF"}) {
      ASSERT_TRUE(data::PrepareTable(module_, table, "F", "Y")) << table;
    }
  }

  xbase::Table& headings() { return module_.Main("ECOD30"); }
  xbase::Table& lines() { return module_.Main("ECOD40"); }
  xbase::Table& sentences() { return module_.Second("ECOD90"); }

  // Text is stored as given, with no Cp949Text. These three helpers each insert, set and post one
  // row, and an ASSERT failure ends only the helper.
  void AddHeading(const std::string& code) {
    ASSERT_TRUE(headings().Insert().ok());
    ASSERT_TRUE(headings().SetText("CODE", code).ok());
    ASSERT_TRUE(headings().Post().ok());
  }

  void AddLine(const std::string& analysis, int seq, const std::string& item,
               const std::string& quantity) {
    // SEQ is set with SetInteger. QUAN is text, so " 4 " and "abc" reach the expansion as they
    // stand.
    ASSERT_TRUE(lines().Insert().ok());
    ASSERT_TRUE(lines().SetText("CODE", analysis).ok());
    ASSERT_TRUE(lines().SetInteger("SEQ", seq).ok());
    ASSERT_TRUE(lines().SetText("CODE1", item).ok());
    ASSERT_TRUE(lines().SetText("QUAN", quantity).ok());
    ASSERT_TRUE(lines().Post().ok());
  }

  void AddSentence(const std::string& code, const std::string& sentence) {
    ASSERT_TRUE(sentences().Insert().ok());
    ASSERT_TRUE(sentences().SetText("CODE", code).ok());
    ASSERT_TRUE(sentences().SetText("SANSIK", sentence).ok());
    ASSERT_TRUE(sentences().Post().ok());
  }

  // Expands `root` and gives the list as "code path factor" rows.
  std::vector<std::string> Expand(const std::string& root, AnalysisUseOptions options,
                                  bool expect_done = true) {
    // The same list_ is passed on every call. The expectations in
    // FollowsCalculationSentencesOnlyWhenAsked need each call to replace the list, not add to it.
    // The done flag is false when a circular use stopped the walk.
    Result<bool> done =
        ExpandAnalysisUse(headings(), lines(), &sentences(), options, root, list_, interaction_);
    EXPECT_TRUE(done.ok()) << done.status().ToString();
    if (done.ok()) {
      EXPECT_EQ(*done, expect_done) << root;
    }
    std::vector<std::string> rows;
    for (const AnalysisUse& use : list_)
      rows.push_back(use.code + " " + use.path_code + " " + use.factor);
    return rows;
  }

  // The expected warning text is the repeated code, a CR, then the message converted with
  // Cp949Text.
  static std::string CircularUseText(const std::string& code) {
    return code + "\r" + Cp949Text("  일위대가가 중복사용 되었습니다.");
  }

  TempDir program_;
  RecordingInteraction interaction_;
  data::DataModuleTav10 module_{program_.path(), interaction_};
  // list_ lives in the fixture so that tests can index into the last expansion after Expand
  // returns.
  std::vector<AnalysisUse> list_;
};

// With these options the walk follows analyses and sentences, sentence references included, but
// lists only references that are analyses or sentences. The direction is left at its default,
// which the up test overrides.
const AnalysisUseOptions kDown{.all_references = false, .with_sentences = true};

TEST_F(AnalysisUseTest, ListsUsesLevelByLevelWithPathCodesAndFactors) {
  for (const char* code : {"5691A", "5691B", "5691C", "5691D"}) AddHeading(code);
  // Lines added out of their SEQ order: children follow the line order.
  AddLine("5691A", 3, "5691C", "0.5");
  AddLine("5691A", 1, "5691B", "2");
  AddLine("5691A", 2, "R100", "5");     // a resource: no use
  AddLine("5691A", 4, "PPS1", "1");     // a percentage row: no use
  AddLine("5691A", 5, "5691E", "7");    // lines but no heading: listed, not followed
  AddLine("5691A", 6, "5691D", "abc");  // an unreadable quantity is 0
  AddLine("5691B", 1, "5691D", "3");
  AddLine("5691C", 1, "5691D", " 4 ");
  AddLine("5691E", 1, "5691D", "1");
  AddLine("5691D", 1, "5691X", "0.1");  // 5691X has no heading
  // The root is "01", and each child appends a two-digit counter in SEQ order. All four children
  // of 5691A come before any grandchild. Factors multiply along the path: under 5691B, 5691D is 2
  // × 3 = 6 and 5691X is 6 × 0.1 = 0.6. 5691E is listed, but its own line is not followed.
  EXPECT_EQ(
      Expand("5691A", kDown),
      (std::vector<std::string>{"5691A 01 1", "5691B 0101 2", "5691C 0102 0.5", "5691E 0103 7",
                                "5691D 0104 0", "5691D 010101 6", "5691D 010201 2",
                                "5691X 010401 0", "5691X 01010101 0.6", "5691X 01020101 0.2"}));
  EXPECT_TRUE(interaction_.shown.empty());
}

// A circle is a code repeated along one path. Two sibling uses of 5691B are two rows, with no
// warning.
TEST_F(AnalysisUseTest, SameAnalysisOnTwoLinesIsNoCircularUse) {
  AddHeading("5691A");
  AddHeading("5691B");
  AddLine("5691A", 1, "5691B", "1");
  AddLine("5691A", 2, "5691B", "3");
  EXPECT_EQ(Expand("5691A", kDown),
            (std::vector<std::string>{"5691A 01 1", "5691B 0101 1", "5691B 0102 3"}));
  EXPECT_TRUE(interaction_.shown.empty());
}

// Rows are kept up to the repeated use, and that use itself is not added. For 5691P, R's line back
// to Q is the repeat, so the warning names 5691Q, not the root.
TEST_F(AnalysisUseTest, CircularUseShowsTheWarningAndKeepsTheRowsAddedSoFar) {
  struct Case {
    const char* root;
    const char* repeated;
    std::vector<std::string> rows;
  };
  for (const char* code : {"5691S", "5691A", "5691B", "5691P", "5691Q", "5691R"}) AddHeading(code);
  AddLine("5691S", 1, "5691S", "1");  // uses itself
  AddLine("5691A", 1, "5691B", "2");  // A uses B, B uses A
  AddLine("5691B", 1, "5691A", "1");
  AddLine("5691P", 1, "5691Q", "1");  // the circle lies below the root
  AddLine("5691Q", 1, "5691R", "1");
  AddLine("5691R", 1, "5691Q", "1");
  const Case cases[] = {
      {"5691S", "5691S", {"5691S 01 1"}},
      {"5691A", "5691A", {"5691A 01 1", "5691B 0101 2"}},
      {"5691P", "5691Q", {"5691P 01 1", "5691Q 0101 1", "5691R 010101 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.root);
    // interaction_.shown is cleared so that each case counts only its own warning.
    interaction_.shown.clear();
    EXPECT_EQ(Expand(c.root, kDown, false), c.rows);
    ASSERT_EQ(interaction_.shown.size(), 1u);
    EXPECT_EQ(interaction_.shown[0].text, CircularUseText(c.repeated));
    EXPECT_EQ(interaction_.shown[0].title, Cp949Text("경고"));
    EXPECT_EQ(interaction_.shown[0].icon, data::Icon::kWarning);
    EXPECT_FALSE(interaction_.shown[0].question);
  }
}

// Past 99 children a row's counter carries into its parent's digits (0199,
// then 0200). The circle must still be found, not grown without end.
TEST_F(AnalysisUseTest, CircularUseIsFoundPastTheHundredthLine) {
  AddHeading("5691R");
  AddHeading("5691A");
  AddHeading("5691B");
  // list_[0] is 5691R and list_[1] is 5691A, so list_[100] is the 99th 5691B and list_[101] the
  // 100th.
  AddLine("5691R", 1, "5691A", "1");
  for (int seq = 1; seq <= 100; ++seq) AddLine("5691A", seq, "5691B", "1");
  AddLine("5691A", 101, "5691A", "1");
  Expand("5691R", kDown, false);
  ASSERT_EQ(list_.size(), 102u);
  EXPECT_EQ(list_[100].path_code, "010199");
  EXPECT_EQ(list_[101].path_code, "010200");
  ASSERT_EQ(interaction_.shown.size(), 1u);
  EXPECT_EQ(interaction_.shown[0].text, CircularUseText("5691A"));
}

// After 899 children of the root ("0101" to "0999") the counter can only carry
// into the root's own first digit, which stays: the code-sequence message is shown once, later
// children and everything below them have no path code, and the walk goes on.
TEST_F(AnalysisUseTest, ExhaustedPathCodesLeaveLaterRowsWithoutOne) {
  // The root sentence names 901 codes: 899 resources, then 5699X and R-LAST.
  std::string sentence;
  for (int n = 1; n <= 899; ++n) sentence += "[R" + std::to_string(n) + ".M]\r\n";
  sentence += "[5699X.M]\r\n[R-LAST.M]";
  AddSentence("5699R", sentence);
  AddSentence("5699X", "[R-BELOW.M]");
  AnalysisUseOptions all = kDown;
  all.all_references = true;
  // all_references makes the resource references listed, so enough children exist to run the
  // counter out.
  Expand("5699R", all);
  // The count is 903 = root + 899 resources + 5699X + R-LAST + R-BELOW.
  ASSERT_EQ(list_.size(), 903u);
  // list_[899] is R899, the last child that still gets a code.
  EXPECT_EQ(list_[899].path_code, "0999");
  EXPECT_EQ(list_[900].code, "5699X");
  EXPECT_EQ(list_[900].path_code, "");
  EXPECT_EQ(list_[901].path_code, "");
  EXPECT_EQ(list_[902].code, "R-BELOW");
  EXPECT_EQ(list_[902].path_code, "") << "not \"01\", the root's path code";
  // The message is shown once although three rows lack a code, and Expand still expects done to be
  // true.
  ASSERT_EQ(interaction_.shown.size(), 1u);
  EXPECT_EQ(interaction_.shown[0].text,
            "0999\r\r" + Cp949Text("더이상 코드를 생성할 수 없습니다."));
}

TEST_F(AnalysisUseTest, FollowsCalculationSentencesOnlyWhenAsked) {
  AddHeading("5691A");
  AddHeading("5691B");
  AddHeading("5691C");
  AddLine("5691A", 1, "5699S", "2");
  AddLine("5691B", 1, "5691C", "3");
  AddSentence("5699S",
              "A = [5691B.CST] * 2\r\n"
              "B = '[5691C.CST]' + 1\r\n"
              ">[5691C.CST]\r\n"
              "C = ~5691b.L~ + [R100.M] + [5699T.E]\r\n"
              "D = [5691C.CST");
  AddSentence("5699T", "X = 1");
  // Only 5691B and 5699T are listed from the sentence. R100 is left out, ~5691b.L~ repeats 5691B
  // in another case, the quoted reference and the ">" line are skipped, and the unclosed last
  // reference is dropped. Sentence references take the sentence's factor 2, so 5691C is 2 × 3 = 6.
  EXPECT_EQ(Expand("5691A", kDown),
            (std::vector<std::string>{"5691A 01 1", "5699S 0101 2", "5691B 010101 2",
                                      "5699T 010102 2", "5691C 01010101 6"}));

  AnalysisUseOptions all = kDown;
  all.all_references = true;
  // With every reference listed, R100 takes 010102 and pushes 5699T to 010103.
  EXPECT_EQ(Expand("5691A", all),
            (std::vector<std::string>{"5691A 01 1", "5699S 0101 2", "5691B 010101 2",
                                      "R100 010102 2", "5699T 010103 2", "5691C 01010101 6"}));

  AnalysisUseOptions without = kDown;
  without.with_sentences = false;
  // Without sentences, the line to 5699S is not listed at all. A sentence given as the root is
  // still listed, but not expanded.
  EXPECT_EQ(Expand("5691A", without), (std::vector<std::string>{"5691A 01 1"}));
  EXPECT_EQ(Expand("5699S", without), (std::vector<std::string>{"5699S 01 1"}));
  // A null sentences table is accepted only when with_sentences is false. With kDown the same call
  // gives InvalidArgument.
  Result<bool> no_table =
      ExpandAnalysisUse(headings(), lines(), nullptr, without, "5691A", list_, interaction_);
  ASSERT_TRUE(no_table.ok()) << "the sentences table is not needed";
  EXPECT_TRUE(*no_table);
  no_table = ExpandAnalysisUse(headings(), lines(), nullptr, kDown, "5691A", list_, interaction_);
  EXPECT_TRUE(no_table.status().IsInvalidArgument());
  EXPECT_TRUE(interaction_.shown.empty());
}

// Tag searches match key prefixes: "5691B" must not find "5691B1".
TEST_F(AnalysisUseTest, LooksUpWholeCodesOnly) {
  AddHeading("5691A");
  AddHeading("5691B1");
  AddLine("5691A", 1, "5691B", "1");
  AddLine("5691A", 2, "5699S", "1");
  // 5691B has lines but no heading, and 5691B1 must not stand in for it, so 5691C is never listed.
  // Likewise 5699S1 must not stand in for 5699S: its text would bring 5691A back and show a
  // circular-use warning.
  AddLine("5691B", 1, "5691C", "1");  // lines of an analysis without a heading
  AddSentence("5699S1", "[5691A.M]");
  EXPECT_EQ(Expand("5691A", kDown),
            (std::vector<std::string>{"5691A 01 1", "5691B 0101 1", "5699S 0102 1"}));
  EXPECT_TRUE(interaction_.shown.empty());
}

// Going up from 5691B: 5691A uses it with 2 and 5691C with 3, and 5691T uses 5691A with 4, giving
// 2 × 4 = 8. T's line to R100 plays no part. A is listed before C, although C's line was added
// first.
TEST_F(AnalysisUseTest, UpFollowsTheAnalysesThatUseACodeAndPutsTheLineOrderBack) {
  for (const char* code : {"5691A", "5691C", "5691T", "5691B"}) AddHeading(code);
  AddLine("5691C", 1, "5691B", "3");
  AddLine("5691A", 1, "5691B", "2");
  AddLine("5691T", 1, "5691A", "4");
  AddLine("5691T", 2, "R100", "4");
  AnalysisUseOptions up = kDown;
  up.direction = UseDirection::kUp;
  EXPECT_EQ(Expand("5691B", up), (std::vector<std::string>{"5691B 01 1", "5691A 0101 2",
                                                           "5691C 0102 3", "5691T 010101 8"}));
  // After the walk, the lines table is back in CODE order.
  EXPECT_EQ(lines().Order(), "CODE");

  // The circle B → T → A → B is met at the root, so the warning names 5691B.
  AddLine("5691B", 1, "5691T", "1");  // now a circle: B uses T, which uses A, which uses B
  Expand("5691B", up, false);
  EXPECT_EQ(lines().Order(), "CODE") << "also after a circular use";
  ASSERT_EQ(interaction_.shown.size(), 1u);
  EXPECT_EQ(interaction_.shown[0].text, CircularUseText("5691B"));
}

TEST_F(AnalysisUseTest, SortsByTheAskedColumnAfterTheWalk) {
  AddHeading("5691M");
  AddHeading("5691c");
  AddLine("5691M", 1, "5691c", "2");
  AddLine("5691M", 2, "5691B", "10");
  AddLine("5691M", 3, "5691a", "3");
  AddLine("5691c", 1, "5691Z", "1.5");
  struct Case {
    int column;
    std::vector<std::string> rows;
  };
  // Column 0 sorts codes ignoring case, which puts 5691a before 5691B. Column 1 sorts path codes
  // as text, which puts 010101 before 0102. 5691Z's factor is 2 × 1.5 = 3.
  const Case cases[] = {
      {-1, {"5691M 01 1", "5691c 0101 2", "5691B 0102 10", "5691a 0103 3", "5691Z 010101 3"}},
      {0, {"5691a 0103 3", "5691B 0102 10", "5691c 0101 2", "5691M 01 1", "5691Z 010101 3"}},
      {1, {"5691M 01 1", "5691c 0101 2", "5691Z 010101 3", "5691B 0102 10", "5691a 0103 3"}},
      // Factors sort as text ("10" before "2"); equal texts keep the walk's order.
      {2, {"5691M 01 1", "5691B 0102 10", "5691c 0101 2", "5691a 0103 3", "5691Z 010101 3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    AnalysisUseOptions sorted = kDown;
    sorted.sort_column = c.column;
    EXPECT_EQ(Expand("5691M", sorted), c.rows);
  }
}

TEST_F(AnalysisUseTest, TableErrorsAreReturnedNotShown) {
  AddHeading("5691A");
  // With the index order cleared, the heading search fails. The error comes back as a status, and
  // no message is shown.
  ASSERT_TRUE(headings().SetOrder("").ok());
  Result<bool> done =
      ExpandAnalysisUse(headings(), lines(), &sentences(), kDown, "5691A", list_, interaction_);
  EXPECT_FALSE(done.ok()) << "a search without an order";
  EXPECT_TRUE(interaction_.shown.empty());
}

// ExtractSentenceReferences needs no tables, so this is a plain test. References come back in the
// order of their first appearance.
TEST(SentenceReferences, ScanRules) {
  const std::string kA = "\x81\x41";  // two code page 949 syllables whose
  const std::string kB = "\x81\x61";  // trail bytes differ as "A" and "a" do
  struct Case {
    const char* why;
    std::string sentence;
    std::vector<std::string> references;
  };
  const Case cases[] = {
      {"bracket cut at the point", "X = [5691A.CST] * 2", {"5691A"}},
      {"no point: the whole text", "[R1]", {"R1"}},
      {"tildes, duplicates dropped", "~5699B.M~ + ~5699B.L~", {"5699B"}},
      {"either closer ends either opener", "[5691A~ + ~5691B]", {"5691A", "5691B"}},
      {"quoted text refers to nothing", "'[5691A.M]' + [5691B.M]", {"5691B"}},
      {"a closed quote ends", "'it''s' [5691A.M]", {"5691A"}},
      {"a quote inside a reference is its text", "[5691'A.M] [5691B.M]", {"5691'A", "5691B"}},
      {"quoting starts afresh on each line", "'open\r\n[5691A.M]", {"5691A"}},
      {"lines beginning with > are skipped", ">[5691A.M]\r\n[5691B.M]", {"5691B"}},
      {"an unclosed reference is dropped", "[5691A.M\r\n[5691B.M]", {"5691B"}},
      {"case is ignored, first spelling kept", "[ab.M]\r\n[AB.L]\n[Ab]", {"ab"}},
      {"CR alone and LF alone break lines", "'x\r[5691A]\n'y\n[5691B]", {"5691A", "5691B"}},
      {"two syllables are not one letter case apart", "[" + kA + "]\r\n[" + kB + "]", {kA, kB}},
      {"empty sentence", "", {}},
  };
  // The case's reason is printed when its expectation fails, so each rule is named on its own.
  for (const Case& c : cases) {
    EXPECT_EQ(ExtractSentenceReferences(c.sentence), c.references) << c.why;
  }
}

}  // namespace
}  // namespace tavrel::calc
