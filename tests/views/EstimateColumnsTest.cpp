/*
 * These tests check the default column specs of the item and analysis grids and ApplyGridLayout.
 * That function lays a kept layout of field, width and caption over the defaults, and keeps only
 * the known fields in the kept order. They also check that ColumnPixels and ColumnCharacters undo
 * each other.
 */
#include "views/EstimateColumns.h"

#include <gtest/gtest.h>

#include "data/Interaction.h"

namespace tavrel::views {
namespace {

TEST(EstimateColumns, ItemGridDefaults) {
  std::vector<GridColumnSpec> columns = ItemGridColumns();
  ASSERT_EQ(columns.size(), 13u);
  EXPECT_EQ(columns[0].field, "NAME");
  EXPECT_EQ(columns[0].width, 28);
  EXPECT_EQ(columns[3].field, "QUAN");
  EXPECT_EQ(columns[3].width, 10);
  EXPECT_EQ(columns[5].field, "CSTAMT");
  EXPECT_EQ(columns[5].group, data::Cp949Text("재   료   비"));
  EXPECT_EQ(columns[12].field, "REMARK");
  EXPECT_EQ(columns[12].width, 8);
  EXPECT_EQ(AnalysisGridColumns()[12].width, 12);
}

TEST(EstimateColumns, KeptLayoutReordersAndResizes) {
  std::vector<GridColumnSpec> defaults = ItemGridColumns();
  std::vector<data::GridColumn> kept = GridLayoutOf(defaults);
  EXPECT_EQ(ApplyGridLayout(defaults, kept).size(), defaults.size());
  EXPECT_EQ(ApplyGridLayout(defaults, kept)[4].group, defaults[4].group);

  // Worked example: "G~T" splits at the tilde into group G and title T. NOPE is dropped as
  // unknown. For NAME, width 0 keeps the default width of 28 and the empty caption keeps the
  // default title, so two columns remain.
  std::vector<GridColumnSpec> applied =
      ApplyGridLayout(defaults, {{"CST", 20, "G~T"}, {"NOPE", 3, "x"}, {"NAME", 0, ""}});
  ASSERT_EQ(applied.size(), 2u);
  EXPECT_EQ(applied[0].field, "CST");
  EXPECT_EQ(applied[0].width, 20);
  EXPECT_EQ(applied[0].group, "G");
  EXPECT_EQ(applied[0].title, "T");
  EXPECT_EQ(applied[0].decimals, 0);
  EXPECT_EQ(applied[1].width, 28);
  EXPECT_EQ(applied[1].title, defaults[0].title);
  // A layout in which no field is known gives back all the defaults.
  EXPECT_EQ(ApplyGridLayout(defaults, {{"NOPE", 3, "x"}}).size(), defaults.size());
}

TEST(EstimateColumns, WidthsRoundTrip) {
  for (int characters : {1, 6, 10, 14, 28}) EXPECT_EQ(ColumnCharacters(ColumnPixels(characters)), characters);
}

}  // namespace
}  // namespace tavrel::views
