// Tests of the category summary: which categories make its rows, the
// division rows after them, the total before the divisions, and the
// categories read once into memory.
#include "reports/CategorySummaryReport.h"

#include <gtest/gtest.h>

#include "CategoryFixture.h"
#include "reports/CategoryList.h"
#include "xbase/Cp949.h"

namespace tavrel::reports {
namespace {

using Pages = std::vector<std::string>;

class CategorySummaryReportTest : public CategoryFixture {
 protected:
  Pages PrintSummary() {
    FormFamily sheet = SheetForm();
    sheet.prefix = "EMR11";
    if (!PrintForms({&sheet}, report_, [&] { return report_.Open(module_); })) return {"(not printed)"};
    return PageTexts();
  }
  void Choose(std::initializer_list<const char*> codes) {
    report_.options.all = false;
    report_.options.chosen.clear();
    for (const char* code : codes) report_.options.chosen.insert(Utf8ToCp949(code));
  }

  CategorySummaryReport report_;
};

TEST_F(CategorySummaryReportTest, TheRowsAreTheTopLevelOrTheChosenCategories) {
  SmallBill();
  // Deeper categories reach a complete print only through the division rows.
  EXPECT_EQ(PrintSummary(), Pages{"집계|01  건축|1|0|250|02  토목|2|7|14|  관급자재|1|0|30|계|264"});
  // A listed code that is not a category gives no row; the division of a
  // chosen row is its own row, and no division row repeats it.
  Choose({"0101", "0102", "09"});
  EXPECT_EQ(PrintSummary(), Pages{"집계|01  가설|1|0|250|02  관급|1|0|30|계|250"});
  report_.options.sheet.total_sum = true;
  EXPECT_EQ(PrintSummary(), Pages{"집계|01  가설|1|0|250|02  관급|1|0|30|계|280"});
}

TEST_F(CategorySummaryReportTest, TheTotalBeforeTheDivisionsAndABlankSheet) {
  SmallBill();
  report_.options.sheet.page_skip = true;
  EXPECT_EQ(PrintSummary(), Pages{"집계|01  건축|1|0|250|02  토목|2|7|14|계|264|  관급자재|1|0|30"});
  report_.options.sheet.page_skip = false;
  report_.options.sheet.priced = false;
  EXPECT_EQ(PrintSummary(), Pages{"집계|01  건축|1|0|0|02  토목|2|0|0|  관급자재|1|0|0|계|0"});
}

TEST_F(CategorySummaryReportTest, SubtotalsFollowTheMarkedCategories) {
  Category("01", "가", "1", "10", "", "<");
  Category("02", "나", "1", "20");
  Category("03", "다", "1", "30", "", "<");
  EXPECT_EQ(PrintSummary(), Pages{"집계|01  가|1|0|10|소|10|02  나|1|0|20|03  다|1|0|30|소|50|계|60"});
}

TEST_F(CategorySummaryReportTest, CategoriesAreReadOnceWithTheirAncestors) {
  // Every category whose code begins another's is its ancestor, whatever
  // the lengths.
  for (const char* code : {"1", "12", "123", "15", "2"}) Category(code, code, "1", "0");
  CategoryList list;
  ASSERT_TRUE(list.Load(module_.Main("EKOG10")).ok());
  ASSERT_EQ(list.size(), 5u);
  struct Case {
    const char* code;
    const char* segment;
    const char* ancestors;
    size_t subtree;
  } const cases[] = {
      {"1", "1", "", 4}, {"12", "2", "1 ", 2}, {"123", "3", "1 12 ", 1}, {"15", "5", "1 ", 1}, {"2", "2", "", 1},
  };
  for (const Case& c : cases) {
    int at = list.Find(c.code);
    ASSERT_GE(at, 0) << c.code;
    EXPECT_EQ(list.Segment(static_cast<size_t>(at)), c.segment) << c.code;
    EXPECT_EQ(list.AncestorNames(static_cast<size_t>(at)), c.ancestors) << c.code;
    EXPECT_EQ(list.SubtreeEnd(static_cast<size_t>(at)) - static_cast<size_t>(at), c.subtree) << c.code;
  }
  EXPECT_EQ(list.Find("3"), -1);
  EXPECT_EQ(list.Find("12  "), 1);
}

}  // namespace
}  // namespace tavrel::reports
