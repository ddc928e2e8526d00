// Tests of the cover page: the bid total, the amount in figures and in
// words, and the amounts that are refused before anything prints.
#include "reports/CoverReport.h"

#include <gtest/gtest.h>

#include "FormFixture.h"
#include "xbase/Cp949.h"

namespace tavrel::reports {
namespace {

class CoverReportTest : public FormFixture {
 protected:
  void SetUp() override {
    FormFixture::SetUp();
    // Fields 1 to 3 are the title, the amount in figures and the amount in words; field 4 is
    // declared but printed by no test here.
    cover_.entries.title = DefaultCoverTitle();
    family_.prefix = "ETRGA";
    family_.fields = {{1, "G-TITLE"}, {2, "G-SUM"}, {3, "G-HANSUM"}, {4, "G-OWNER"}};
  }

  // Adds one EKOG10 record; each step is asserted, so a failed insert stops the test.
  void Category(const char* code, double cst, double labor, double expen) {
    xbase::Table& categories = module_.Main("EKOG10");
    ASSERT_TRUE(categories.Insert().ok());
    ASSERT_TRUE(categories.SetText("CODE", code).ok());
    ASSERT_TRUE(categories.SetFloat("CST", cst).ok());
    ASSERT_TRUE(categories.SetFloat("LABOR", labor).ok());
    ASSERT_TRUE(categories.SetFloat("EXPEN", expen).ok());
    ASSERT_TRUE(categories.Post().ok());
  }

  // Prints the cover with its items in `order` of field numbers.
  std::vector<std::string> PrintCover(std::vector<int> order = {1, 2, 3}) {
    family_.items.clear();
    int y = 0;
    // Each item sits 30 lower than the one before (y = 30, 60, 90), so the texts come out in the
    // given order.
    for (int field : order) family_.items.push_back({.type = "F", .y = y += 30, .w = 1000, .field = field});
    // A refused or failed print gives an empty list, which the refusal tests check.
    if (!Print(family_, cover_)) return {};
    return Texts();
  }

  FormFamily family_;
  CoverReport cover_;
};

TEST_F(CoverReportTest, TheBidTotalSumsTheTopLevelCategories) {
  Category("01", 100, 50, 10);
  Category("0101", 99999, 0, 0);
  Category("02", 1000, 0, 0.5);
  Category("0201", 1, 1, 1);
  // Only top-level codes count: 01 gives 100 + 50 + 10 = 160 and 02 gives 1000 + 0 + 0.5 = 1000.5,
  // making 1160.5; 0101 and 0201 are left out.
  auto total = BidTotal(module_.Main("EKOG10"));
  ASSERT_TRUE(total.ok());
  EXPECT_DOUBLE_EQ(*total, 1160.5);
}

TEST_F(CoverReportTest, TheTypedSumPrintsInFiguresAndWords) {
  cover_.SetAmount(5000);
  // The typed sum overrides SetAmount's 5000, both in figures and in words.
  cover_.entries.sum = "1,234,000";
  EXPECT_EQ(PrintCover(), (std::vector<std::string>{"산  출  내  역  서", "(￦1,234,000)", "일백이십삼만사천원정"}));
  // Words printed before the figures spell the amount held before.
  cover_.entries.sum = "20005";
  // The words print before the figures, so in this run they still spell the sum from the previous
  // print; the next run spells 20005.
  EXPECT_EQ(PrintCover({3, 2}), (std::vector<std::string>{"일백이십삼만사천원정", "(￦20005)"}));
  EXPECT_EQ(PrintCover({3, 2}), (std::vector<std::string>{"이만오원정", "(￦20005)"}));
  // The figures keep the typed spaces, and zero spells no digits, only the closing ending.
  cover_.entries.sum = " 0 ";
  EXPECT_EQ(PrintCover({2, 3}), (std::vector<std::string>{"(￦ 0 )", "원정"}));
}

TEST_F(CoverReportTest, AnEmptySumPrintsTheAmountHeldWithSeparators) {
  // With no typed sum the figures come from SetAmount with thousands separators added.
  cover_.SetAmount(123456700);
  EXPECT_EQ(PrintCover({2, 3}), (std::vector<std::string>{"(￦123,456,700)", "일억이천삼백사십오만육천칠백원정"}));
  EXPECT_TRUE(interaction_.shown.empty());
}

TEST_F(CoverReportTest, ASumThatIsNoNumberIsRefusedBeforeAnythingPrints) {
  cover_.entries.sum = Utf8ToCp949("일억");
  Status status = cover_.CheckEntries();
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(Cp949ToUtf8(status.message()),
            "입찰금액을 숫자로 읽을 수 없습니다.\r\r입찰금액 : 일억\r\r숫자와 쉼표로만 입력하십시오.");
  // Even printed straight away, the job stops and says why.
  EXPECT_TRUE(PrintCover().empty());
  EXPECT_EQ(interaction_.Texts(), std::vector<std::string>{Cp949ToUtf8(status.message())});
  // CheckEntries only asks for a number made of digits, commas and spaces; -5 passes here but is
  // refused at print time in the next test.
  for (const char* good : {"1,234,000", " 12 345 ", "-5", ""}) {
    cover_.entries.sum = good;
    EXPECT_TRUE(cover_.CheckEntries().ok()) << good;
  }
}

TEST_F(CoverReportTest, AmountsThatCannotBeSpelledAreRefused) {
  const char* too_large = "입찰금액 10,000,000,000,000원은 한글 금액으로 쓸 수 없습니다.\r\r0원부터 "
                          "9,999,999,999,999원까지의 원 단위 금액만 씁니다.";
  struct Case {
    const char* sum;
    const char* message;
  } const cases[] = {
      {"10,000,000,000,000", too_large},
      {"-5", "입찰금액 -5원은 한글 금액으로 쓸 수 없습니다.\r\r0원부터 9,999,999,999,999원까지의 원 단위 금액만 씁니다."},
      {"1234.5", "입찰금액 1,234.5원은 한글 금액으로 쓸 수 없습니다.\r\r0원부터 9,999,999,999,999원까지의 원 단위 금액만 씁니다."},
  };
  for (const Case& c : cases) {
    cover_.entries.sum = c.sum;
    // Cleared before each case, so each refused print must show exactly its own single message.
    interaction_.shown.clear();
    EXPECT_TRUE(PrintCover().empty()) << c.sum;
    EXPECT_EQ(interaction_.Texts(), std::vector<std::string>{c.message});
  }
  // The largest amount that can be spelled still prints all three texts.
  cover_.entries.sum = "9,999,999,999,999";
  std::vector<std::string> texts = PrintCover();
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[2], "구조구천구백구십구억구천구백구십구만구천구백구십구원정");
}

}  // namespace
}  // namespace tavrel::reports
