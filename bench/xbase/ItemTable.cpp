// ItemTable: widths follow what the bid tables need — amounts to
// 9,999,999,999,999.99 with room for a sign, unit prices with four decimals.
#include "ItemTable.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>

#include "ScratchDir.h"
#include "xbase/Cp949.h"
#include "xbase/DbfFile.h"

namespace tavrel::bench {

namespace {

using xbase::FieldSpec;

constexpr int kAmountWidth = 17;  // 13 integer digits, point, 2 decimals, sign
// N field widths count the decimal point and any sign, so 15 with 4 decimals leaves 10 places to
// the left of the point.
constexpr int kPriceWidth = 15;   // 4 decimals
constexpr int kRateWidth = 8;     // 4 decimals

// Text fields always get 0 decimals; the one-letter types are the dBASE character ('C') and
// numeric ('N') kinds.
FieldSpec Text(const char* name, int width) { return {name, 'C', width, 0}; }
FieldSpec Number(const char* name, int width, int decimals) { return {name, 'N', width, decimals}; }

// Item names, units and notes as an estimator types them (UTF-8 here,
// converted once to the tables' code page).
constexpr std::array kNames = {
    "레미콘", "철근 가공 및 조립", "거푸집(합판 3회)", "보통인부", "콘크리트 타설",
    "터파기(토사)", "되메우기 및 다짐", "잡석 깔기", "방수 몰탈", "시멘트 벽돌 쌓기",
    "경계석 설치", "아스팔트 포장", "비계 설치 및 해체", "흄관 부설", "특별인부", "철근공",
};
constexpr std::array kStandards = {
    "25-24-15", "SD400 D13", "12mm", "D=300mm", "T=20mm", "1.0B", "", "경질 포함",
};
constexpr std::array kUnits = {"M3", "TON", "M2", "M", "EA", "인", "개소", "식"};
constexpr std::array kRemarks = {"", "", "", "관급자재", "사급", "별도 계상"};

std::string Cp949(const char* utf8) { return Utf8ToCp949(utf8); }

// Draws one index from 0 to N-1; each call consumes the generator, so the order of calls fixes
// every value that follows.
template <typename T, size_t N>
const T& Pick(const std::array<T, N>& values, std::mt19937& random) {
  return values[std::uniform_int_distribution<size_t>(0, N - 1)(random)];
}

// A value with at most `decimals` places, as one typed in would have.
double Rounded(double value, int decimals) {
  // Rounded(123.456, 2): scale 100, 12345.6 rounds to 12346, giving 123.46; with 0 decimals the
  // scale is 1 and the value goes to the nearest whole number.
  double scale = std::pow(10.0, decimals);
  return std::round(value * scale) / scale;
}

__attribute__((format(printf, 1, 2))) std::string Format(const char* pattern, ...) {
  char buffer[64];
  va_list args;
  va_start(args, pattern);
  // vsnprintf returns the length the whole text would have, so the clamp cuts longer output at the
  // 63 characters actually in the buffer and turns a negative (failed) result into an empty
  // string.
  int length = std::vsnprintf(buffer, sizeof buffer, pattern, args);
  va_end(args);
  return std::string(buffer, static_cast<size_t>(std::clamp(length, 0, 63)));
}

}  // namespace

// The order here is the column order in the file; readers and writers find columns by name through
// ItemFieldIndexes::Find. Columns it does not look up, such as JUNQUAN or SCST4 to SCST7, are
// never written and keep their blank values.
std::vector<FieldSpec> ItemTableFields() {
  std::vector<FieldSpec> fields = {
      Text("CODE", 12),      Number("SEQ", 6, 0),   Text("CODE1", 11),   Text("NAME", 30),
      Text("STAD", 30),      Text("UNIT", 6),       Text("QUAN", 10),    Text("JUNQUAN", 10),
      Text("SQUAN", 10),     Text("DQUAN", 10),     Number("CST", kPriceWidth, 4),
      Number("LABOR", kPriceWidth, 4),              Number("EXPEN", kPriceWidth, 4),
      Text("REMARK", 12),    Text("JIGUPJAJE", 10), Text("GUB1", 1),
  };
  for (int i = 1; i <= 8; ++i) fields.push_back(Text(("JUK" + std::to_string(i)).c_str(), 1));
  fields.push_back(Number("SONJUK", kRateWidth, 4));
  fields.push_back(Number("SONSAVE", kRateWidth, 4));
  fields.push_back(Number("JUKYULL", kRateWidth, 4));
  fields.push_back(Text("SOGEMARK", 1));
  fields.push_back(Text("JOOCODE", 24));
  fields.push_back(Text("SCODE", 1));
  fields.push_back(Text("GUB2", 2));
  for (int i = 1; i <= 7; ++i) {
    fields.push_back(Number(("SCST" + std::to_string(i)).c_str(), kAmountWidth, 2));
  }
  fields.push_back(Number("HALL", kAmountWidth, 2));
  for (int i = 1; i <= 6; ++i) fields.push_back(Text(("KCODE" + std::to_string(i)).c_str(), 11));
  for (int i = 1; i <= 6; ++i) fields.push_back(Number(("KSU" + std::to_string(i)).c_str(), 12, 4));
  fields.push_back(Number("DCST", kAmountWidth, 2));
  fields.push_back(Number("DLABOR", kAmountWidth, 2));
  fields.push_back(Number("DEXPEN", kAmountWidth, 2));
  fields.push_back(Number("NAKYULL", kRateWidth, 4));
  fields.push_back(Number("GUBNUM", 4, 0));
  fields.push_back(Number("SEQJUN", 6, 0));
  return fields;
}

std::vector<ItemCodes> MakeItemCodes(size_t count) {
  // A fixed seed gives the same codes for the same count on every run.
  std::mt19937 random(20240612);

  // Item codes: mostly standard ones (class letter, group, class, serial, so
  // that the first seven characters name a class of a few items), and one in
  // twenty made by the estimator, led by a Hangul word. Rows reuse them, the
  // common ones (labour, ready-mixed concrete) far more often than the rest.
  constexpr size_t kItemCodes = 6000;
  constexpr std::array kOwnPrefixes = {"노무", "자재", "경비", "장비"};
  std::vector<std::string> items;
  items.reserve(kItemCodes);
  for (size_t k = 0; k < kItemCodes; ++k) {
    // Every twentieth code (k = 19, 39, ...) is the estimator's own: a two-syllable Hangul word, 4
    // bytes in CP949, plus 7 digits, 11 bytes in all, the width of CODE1.
    if (k % 20 == 19) {
      items.push_back(Cp949(kOwnPrefixes[k / 20 % kOwnPrefixes.size()]) +
                      Format("%07zu", k * 7919 % 10'000'000));
      continue;
    }
    // Three consecutive k share one class, and k % 3 * 100 gives each a separate serial range
    // (1–100, 101–200, 201–300). For k = 0: letter 'A', group 01, class 0001, serial 1–100, 11
    // characters in all.
    size_t item_class = k / 3;
    items.push_back(Format("%c%02zu%04zu%04zu", static_cast<char>('A' + item_class % 6),
                           item_class / 6 % 20 + 1, item_class / 120 + 1,
                           k % 3 * 100 + random() % 100 + 1));
  }
  std::uniform_real_distribution<double> unit_interval(0.0, 1.0);
  // Cubing u crowds picks toward the front: u = 0.5 gives index 750, so half of all rows draw from
  // the first eighth of the codes. The min keeps the index at 5999 or below.
  auto pick_item = [&] {
    double u = unit_interval(random);
    return items[std::min(kItemCodes - 1, static_cast<size_t>(kItemCodes * u * u * u))];
  };

  // Categories: thirty work sections, each a tree walked in order down to six
  // levels of two digits; every category lists 1 to 20 items. A tenth of the
  // categories were added after the rest, as estimators do, so the table is
  // not already in code order.
  struct Category {
    std::string code;
    size_t rows;
  };
  std::vector<Category> in_order, added_later;
  std::vector<size_t> path = {1};
  for (size_t planned = 0; planned < count;) {
    // The section runs from 1 to 30 as planned rows go from 0 to count; a new section resets the
    // path, so each section's tree starts at its own two-digit code.
    size_t section = planned * 30 / count + 1;
    if (section != path[0]) path = {section};
    std::string code;
    // A path {3, 1, 2} gives the category code "030102"; six levels make the 12 characters of
    // CODE.
    for (size_t level : path) code += Format("%02zu", level);
    size_t rows = 1 + random() % 20;
    (random() % 10 == 0 ? added_later : in_order).push_back({code, rows});
    planned += rows;
    unsigned step = random() % 10;
    // Levels one and two always descend; deeper, 40% of steps descend unless already at six
    // levels, 30% back up to the parent's next sibling, and the rest move to the next sibling. A
    // level past 99 carries into its parent.
    if (path.size() <= 2 || (step < 4 && path.size() < 6)) {
      path.push_back(1);  // a subcategory
    } else if (step >= 7) {
      path.pop_back();  // back up: the parent's next sibling
      ++path.back();
    } else {
      ++path.back();
    }
    while (path.back() > 99 && path.size() > 2) {
      path.pop_back();
      ++path.back();
    }
    path.back() = std::min<size_t>(path.back(), 99);
  }
  // The shuffled late categories go after all others, so the table's physical order is not code
  // order.
  std::shuffle(added_later.begin(), added_later.end(), random);
  in_order.insert(in_order.end(), added_later.begin(), added_later.end());

  std::vector<ItemCodes> codes;
  codes.reserve(count);
  for (const Category& category : in_order) {
    // The planned rows can exceed count, so the last category written may hold fewer rows than
    // were drawn for it; the result always has exactly count entries.
    for (size_t r = 0; r < category.rows && codes.size() < count; ++r) {
      codes.push_back({category.code, pick_item()});
    }
  }
  return codes;
}

std::vector<ItemRow> MakeItemRows(size_t count) {
  // A seed of its own keeps the row values independent of the codes, which MakeItemCodes draws
  // from its own generator.
  std::mt19937 random(20240611);
  std::uniform_real_distribution<double> unit_interval(0.0, 1.0);
  std::vector<std::string> names;
  for (const char* name : kNames) names.push_back(Cp949(name));
  std::vector<ItemCodes> codes = MakeItemCodes(count);
  std::vector<ItemRow> rows(count);
  for (size_t i = 0; i < count; ++i) {
    ItemRow& row = rows[i];
    row.code = std::move(codes[i].code);
    row.code1 = std::move(codes[i].code1);
    row.name = names[random() % names.size()];
    row.stad = Cp949(Pick(kStandards, random));
    row.unit = Cp949(Pick(kUnits, random));
    double quantity = Rounded(unit_interval(random) * 2000.0, 2);
    row.quan = Format("%.2f", quantity);
    row.remark = Cp949(Pick(kRemarks, random));
    // A code of up to 12 characters, a dash and 6 digits make at most 19 characters, within
    // JOOCODE's 24.
    row.joocode = i % 3 == 0 ? Format("%s-%06zu", row.code.c_str(), i % 1000000) : "";
    row.kcode1 = i % 4 == 0 ? row.code1 : "";
    row.gub1 = std::string(1, static_cast<char>('A' + random() % 4));
    // Each of the eight flags is "1" for about a third of rows and empty otherwise.
    for (auto& flag : row.juk) flag.assign(random() % 3 == 0 ? 1 : 0, '1');
    // Half of the material prices carry four decimals, the most CST holds.
    row.cst = Rounded(unit_interval(random) * 250000.0, random() % 2 == 0 ? 0 : 4);
    row.labor = Rounded(unit_interval(random) * 180000.0, 0);
    row.expen = Rounded(unit_interval(random) * 20000.0, 1);
    row.sonjuk = Rounded(unit_interval(random) * 0.1, 3);
    // Half of a three-decimal rate can need a fourth place (0.001 becomes 0.0005), which the rate
    // fields' 4 decimals hold.
    row.sonsave = row.sonjuk / 2;
    row.jukyull = Rounded(unit_interval(random), 4);
    // The amounts are quantity times price at 2 decimals; at most 2000 × 250000 = 500,000,000, far
    // below the 13 integer digits of the amount fields.
    row.scst[0] = Rounded(quantity * row.cst, 2);
    row.scst[1] = Rounded(quantity * row.labor, 2);
    row.scst[2] = Rounded(quantity * row.expen, 2);
    row.hall = row.scst[0] + row.scst[1] + row.scst[2];
    // Uses the same i % 4 test as KCODE1, so rows with a KCODE1 are the rows that get a KSU1
    // value; only they consume this extra random draw.
    row.ksu1 = i % 4 == 0 ? Rounded(unit_interval(random) * 3.0, 4) : 0.0;
    row.dcst = Rounded(row.scst[0] * 0.9, 2);
    row.dlabor = Rounded(row.scst[1] * 0.9, 2);
    row.dexpen = Rounded(row.scst[2] * 0.9, 2);
    row.gubnum = static_cast<int>(random() % 9) + 1;
  }
  return rows;
}

Result<ItemFieldIndexes> ItemFieldIndexes::Find(const xbase::Table& table) {
  // The lookups go on after a missing name, but only the first missing field is reported, and then
  // no indexes are returned.
  ItemFieldIndexes f{};
  Status missing;
  auto find = [&](std::string_view name) {
    int index = table.FindField(name);
    if (index < 0 && missing.ok()) missing = Status::NotFound("no field " + std::string(name));
    return index;
  };
  f.code = find("CODE");
  f.seq = find("SEQ");
  f.code1 = find("CODE1");
  f.name = find("NAME");
  f.stad = find("STAD");
  f.unit = find("UNIT");
  f.quan = find("QUAN");
  f.cst = find("CST");
  f.labor = find("LABOR");
  f.expen = find("EXPEN");
  f.remark = find("REMARK");
  f.gub1 = find("GUB1");
  for (int i = 0; i < 8; ++i) f.juk[i] = find("JUK" + std::to_string(i + 1));
  f.sonjuk = find("SONJUK");
  f.sonsave = find("SONSAVE");
  f.jukyull = find("JUKYULL");
  f.joocode = find("JOOCODE");
  for (int i = 0; i < 3; ++i) f.scst[i] = find("SCST" + std::to_string(i + 1));
  f.hall = find("HALL");
  f.kcode1 = find("KCODE1");
  f.ksu1 = find("KSU1");
  f.dcst = find("DCST");
  f.dlabor = find("DLABOR");
  f.dexpen = find("DEXPEN");
  f.gubnum = find("GUBNUM");
  f.seqjun = find("SEQJUN");
  if (!missing.ok()) return missing;
  return f;
}

// Writes onto the current record, normally one just made by AppendBlank, and stops at the first
// set that fails; seq goes into both SEQ and SEQJUN.
Status WriteItemRow(xbase::Table& table, const ItemFieldIndexes& f, const ItemRow& row,
                    uint32_t seq) {
  TAVREL_RETURN_IF_ERROR(table.SetText(f.code, row.code));
  TAVREL_RETURN_IF_ERROR(table.SetInteger(f.seq, seq));
  TAVREL_RETURN_IF_ERROR(table.SetText(f.code1, row.code1));
  TAVREL_RETURN_IF_ERROR(table.SetText(f.name, row.name));
  TAVREL_RETURN_IF_ERROR(table.SetText(f.stad, row.stad));
  TAVREL_RETURN_IF_ERROR(table.SetText(f.unit, row.unit));
  TAVREL_RETURN_IF_ERROR(table.SetText(f.quan, row.quan));
  TAVREL_RETURN_IF_ERROR(table.SetFloat(f.cst, row.cst));
  TAVREL_RETURN_IF_ERROR(table.SetFloat(f.labor, row.labor));
  TAVREL_RETURN_IF_ERROR(table.SetFloat(f.expen, row.expen));
  TAVREL_RETURN_IF_ERROR(table.SetText(f.remark, row.remark));
  TAVREL_RETURN_IF_ERROR(table.SetText(f.gub1, row.gub1));
  for (int i = 0; i < 8; ++i) TAVREL_RETURN_IF_ERROR(table.SetText(f.juk[i], row.juk[i]));
  TAVREL_RETURN_IF_ERROR(table.SetFloat(f.sonjuk, row.sonjuk));
  TAVREL_RETURN_IF_ERROR(table.SetFloat(f.sonsave, row.sonsave));
  TAVREL_RETURN_IF_ERROR(table.SetFloat(f.jukyull, row.jukyull));
  TAVREL_RETURN_IF_ERROR(table.SetText(f.joocode, row.joocode));
  for (int i = 0; i < 3; ++i) TAVREL_RETURN_IF_ERROR(table.SetFloat(f.scst[i], row.scst[i]));
  TAVREL_RETURN_IF_ERROR(table.SetFloat(f.hall, row.hall));
  TAVREL_RETURN_IF_ERROR(table.SetText(f.kcode1, row.kcode1));
  TAVREL_RETURN_IF_ERROR(table.SetFloat(f.ksu1, row.ksu1));
  TAVREL_RETURN_IF_ERROR(table.SetFloat(f.dcst, row.dcst));
  TAVREL_RETURN_IF_ERROR(table.SetFloat(f.dlabor, row.dlabor));
  TAVREL_RETURN_IF_ERROR(table.SetFloat(f.dexpen, row.dexpen));
  TAVREL_RETURN_IF_ERROR(table.SetInteger(f.gubnum, row.gubnum));
  TAVREL_RETURN_IF_ERROR(table.SetInteger(f.seqjun, seq));
  return Status::Ok();
}

Status CreateItemTable(const std::filesystem::path& path) {
  return xbase::DbfFile::Create(*xbase::FileSystem::Default(), path, ItemTableFields());
}

Status BuildItemTable(const std::filesystem::path& path, uint32_t rows) {
  TAVREL_RETURN_IF_ERROR(CreateItemTable(path));
  // Row seq takes values[seq % 1024], so seq 1024 reuses values[0].
  std::vector<ItemRow> values = MakeItemRows(1024);
  // The other values repeat every 1024 rows; the codes must not, as the
  // indexes are built on them.
  std::vector<ItemCodes> codes = MakeItemCodes(rows);
  xbase::Table table;
  TAVREL_RETURN_IF_ERROR(table.Open(path, xbase::ShareMode::kExclusive));
  auto fields = ItemFieldIndexes::Find(table);
  if (!fields.ok()) return fields.status();
  for (uint32_t seq = 1; seq <= rows; ++seq) {
    TAVREL_RETURN_IF_ERROR(table.AppendBlank());
    TAVREL_RETURN_IF_ERROR(WriteItemRow(table, *fields, values[seq % values.size()], seq));
    // Overwrites the codes that WriteItemRow just set from the repeating values with the unique
    // ones for this position.
    TAVREL_RETURN_IF_ERROR(table.SetText(fields->code, codes[seq - 1].code));
    TAVREL_RETURN_IF_ERROR(table.SetText(fields->code1, codes[seq - 1].code1));
  }
  // One Commit after all rows, as in an import.
  TAVREL_RETURN_IF_ERROR(table.Commit());
  table.Close();
  return Status::Ok();
}

Result<std::filesystem::path> SharedItemTable(uint32_t rows) {
  // The directory and the map live for the whole process, so a table built for one row count is
  // reused by every later caller with that count; a failed build is not recorded and is tried
  // again on the next call.
  static ScratchDir directory;
  static std::map<uint32_t, std::filesystem::path> built;
  if (auto found = built.find(rows); found != built.end()) return found->second;
  std::filesystem::path path = directory.path() / ("ITEMS" + std::to_string(rows) + ".DBF");
  TAVREL_RETURN_IF_ERROR(BuildItemTable(path, rows));
  built.emplace(rows, path);
  return path;
}

}  // namespace tavrel::bench
