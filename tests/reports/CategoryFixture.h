// CategoryFixture: a small categorised bill for the category reports — a
// parent with two sub-categories (one of them a division), a second top
// category counted twice, their items and the division names — and plain
// print forms for the bill (EMR10) and the summary sheets (EMR11) that
// print one text after another, so that a page reads as a line of texts.
#pragma once

#include "FormFixture.h"
#include "data/WorkingSetPreparation.h"

namespace tavrel::reports {

class CategoryFixture : public FormFixture {
 protected:
  void SetUp() override {
    FormFixture::SetUp();
    ASSERT_TRUE(data::PrepareTable(module_, "SCOD80.DBF", "F", "Y"));
  }

  void Category(const char* code, const char* name, const char* su, const char* cst, const char* gubun = "",
                const char* subtot = "") {
    AddRecord("EKOG10",
              {{"CODE", code}, {"NAME", name}, {"SU", su}, {"CST", cst}, {"GUBUN", gubun}, {"SUBTOT", subtot}});
  }
  void BillItem(const char* category, int seq, const char* code, const char* name, const char* quan, const char* cst,
                const char* supplied = "", const char* mark = "", const char* remark = "") {
    AddRecord("EMST10", {{"CODE", category},
                         {"SEQ", std::to_string(seq)},
                         {"CODE1", code},
                         {"NAME", name},
                         {"QUAN", quan},
                         {"CST", cst},
                         {"JIGUPJAJE", supplied},
                         {"SOGEMARK", mark},
                         {"REMARK", remark}});
  }
  void Division(const char* digit, const char* name) { AddRecord("SCOD80", {{"CODE", digit}, {"NAME", name}}); }

  // 01 건축 (parent) with 0101 가설 (items 250) and 0102 관급 (division 1,
  // items 30); 02 토목 (two sets, items 7 a set); division 1 관급자재.
  void SmallBill() {
    Category("01", "건축", "1", "250");
    Category("0101", "가설", "1", "250");
    Category("0102", "관급", "1", "30", "1");
    Category("02", "토목", "2", "7");
    BillItem("0101", 1, "A001", "A", "2", "100");
    BillItem("0101", 2, "A002", "B", "1", "50");
    BillItem("0102", 1, "A003", "C", "3", "10");
    BillItem("02", 1, "A004", "D", "1", "7");
    Division("1", "관급자재");
  }

  // The bill's form: its title and the category's place in the tree, the
  // category's row, the item rows (name, quantity, unit price, amount,
  // remark), the subtotal and the total of the amounts counted.
  static FormFamily BillForm() {
    FormFamily form;
    form.prefix = "EMR10";
    form.main["PAPERTYPE"] = "1";
    form.fields = {{1, "G-CODENAME"},
                   {2, "NAME", "EMST10", "C", "J"},
                   {3, "G-QUAN", "", "C", "J"},
                   {4, "G-CST", "", "N", "J"},
                   {5, "CSTKUM", "ETMP24", "N", "J"},
                   {6, "G-REMARK", "", "C", "J"},
                   {7, "G-COUNT", "", "N", "J"},
                   {8, "G-NAME"}};
    form.variables = {{5, "A"}, {7, "K"}};
    form.items = {
        {.area = "MT", .caption = "내역", .w = 1000},
        {.area = "MT", .type = "F", .w = 1000, .field = 8},
        {.type = "F", .w = 1000, .field = 1},
        {.type = "F", .y = 20, .w = 1000, .field = 2, .join = "J"},
        {.type = "F", .y = 20, .w = 1000, .field = 3, .join = "J"},
        {.type = "F", .caption = "#,##0", .y = 20, .w = 1000, .field = 4, .join = "J"},
        {.type = "F", .caption = "#,##0", .y = 20, .w = 1000, .field = 5, .join = "J"},
        {.type = "F", .y = 20, .w = 1000, .field = 6, .join = "J"},
        {.area = "SH", .caption = "소계", .w = 1000},
        {.area = "SH", .type = "V", .caption = "#,##0", .w = 1000, .val_name = "S1", .cal = "A*K", .val_add = "A"},
        {.area = "GH", .caption = "합계", .w = 1000},
        {.area = "GH", .type = "V", .caption = "#,##0", .w = 1000, .val_name = "T1", .cal = "A*K", .val_add = "A"},
    };
    return form;
  }

  // The sheets' form: the row's code and name, set count, unit amount and
  // amount; subtotals and the total of the rows refreshed.
  static FormFamily SheetForm() {
    FormFamily form;
    form.prefix = "EMR11";
    form.main["PAPERTYPE"] = "1";
    form.fields = {{1, "G-CODENAME"},
                   {2, "SU", "ETMP24", "N"},
                   {3, "CSTDAN", "ETMP24", "N"},
                   {4, "CSTKUM", "ETMP24", "N"},
                   {5, "G-NAME"}};
    form.variables = {{4, "A"}};
    form.items = {
        {.area = "MT", .caption = "집계", .w = 1000},
        {.type = "F", .w = 1000, .field = 1},
        {.type = "F", .caption = "#,##0", .w = 1000, .field = 2},
        {.type = "F", .caption = "#,##0", .w = 1000, .field = 3},
        {.type = "F", .caption = "#,##0", .w = 1000, .field = 4},
        {.area = "SH", .caption = "소", .w = 1000},
        {.area = "SH", .type = "V", .caption = "#,##0", .w = 1000, .val_name = "S1", .cal = "A", .val_add = "A"},
        {.area = "GH", .caption = "계", .w = 1000},
        {.area = "GH", .type = "V", .caption = "#,##0", .w = 1000, .val_name = "T1", .cal = "A", .val_add = "A"},
    };
    return form;
  }
};

}  // namespace tavrel::reports
