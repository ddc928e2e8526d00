// ItemTable: the bill-of-quantities item table the benchmarks work on — its
// fields, plausible row values, and ready-made tables for the read benchmarks.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "xbase/Result.h"
#include "xbase/Status.h"
#include "xbase/Table.h"

namespace tavrel::bench {

// The fields of an item table, in file order.
std::vector<xbase::FieldSpec> ItemTableFields();

// The category and item codes of one row.
struct ItemCodes {
  std::string code;   // category: two characters a level, 2 to 12 characters
  std::string code1;  // item: 11 characters; many rows share one
};

// The codes of the `count` rows of one bid, in the order the table holds them;
// the same on every call.
std::vector<ItemCodes> MakeItemCodes(size_t count);

// The values one item row receives. They are prepared ahead so that producing
// them is no part of what is measured; text is in code page 949.
struct ItemRow {
  std::string code;
  std::string code1;
  std::string name;
  std::string stad;
  std::string unit;
  std::string quan;
  std::string remark;
  std::string joocode;
  std::string kcode1;
  std::string gub1;
  std::string juk[8];
  double cst = 0;
  double labor = 0;
  double expen = 0;
  double sonjuk = 0;
  double sonsave = 0;
  double jukyull = 0;
  double scst[3] = {};
  double hall = 0;
  double ksu1 = 0;
  double dcst = 0;
  double dlabor = 0;
  double dexpen = 0;
  int gubnum = 0;
};

// `count` varied rows, the same on every call.
std::vector<ItemRow> MakeItemRows(size_t count);

// Positions of the fields WriteItemRow sets, looked up once per open table as
// a form would.
struct ItemFieldIndexes {
  int code, seq, code1, name, stad, unit, quan, cst, labor, expen, remark, gub1;
  int juk[8];
  int sonjuk, sonsave, jukyull, joocode, scst[3], hall, kcode1, ksu1;
  int dcst, dlabor, dexpen, gubnum, seqjun;

  static Result<ItemFieldIndexes> Find(const xbase::Table& table);
};

// Sets the fields of the record being edited.
Status WriteItemRow(xbase::Table& table, const ItemFieldIndexes& fields, const ItemRow& row,
                    uint32_t seq);

// Creates `path` as an empty item table, replacing any file of that name.
Status CreateItemTable(const std::filesystem::path& path);

// Creates `path` as an item table of `rows` records.
Status BuildItemTable(const std::filesystem::path& path, uint32_t rows);

// An item table of `rows` records, built on first use in a scratch directory
// that lives until the program exits.
Result<std::filesystem::path> SharedItemTable(uint32_t rows);

}  // namespace tavrel::bench
