// BidProject: the rows follow what agencies' bid files hold — a three-level
// category tree in tree order, items numbered within their category, item
// codes reused across categories, a third of the items priced by a unit price
// analysis — so that compression and index building see realistic data.
#include "BidProject.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "TableWriter.h"
#include "xbase/Cp949.h"

namespace tavrel::bench {

namespace {

// Work sections, their subdivisions and the work of the lowest level, as
// estimators name them (UTF-8 here, code page 949 in the tables).
constexpr std::array kSections = {
    "가설공사",   "토공사",     "철근콘크리트공사", "철골공사",   "조적공사",
    "방수공사",   "타일공사",   "석공사",          "목공사",     "금속공사",
    "미장공사",   "창호공사",   "유리공사",        "도장공사",   "수장공사",
    "지붕공사",   "포장공사",   "배수공사",        "조경공사",   "부대공사",
};
// Ten subdivisions; each section gets one of each.
constexpr std::array kSubdivisions = {
    "지하1층", "지상1층", "지상2층", "지상3층", "옥탑층", "외부", "부속동", "주차장", "기계실", "공용부",
};
// Twelve names for the lowest level, reused in turn with a running number.
constexpr std::array kWorks = {
    "기초", "기둥", "보", "슬래브", "벽체", "계단", "외벽", "내벽", "바닥", "천장", "지붕", "난간",
};
// Names, standards, units and remarks are picked independently, so an item's name, unit and
// standard need not match one another.
constexpr std::array kItemNames = {
    "레미콘",           "철근 가공 및 조립", "거푸집(합판 3회)",  "보통인부",
    "콘크리트 타설",     "터파기(토사)",      "되메우기 및 다짐",  "잡석 깔기",
    "방수 몰탈",        "시멘트 벽돌 쌓기",  "경계석 설치",       "아스팔트 포장",
    "비계 설치 및 해체", "흄관 부설",        "특별인부",          "철근공",
    "형틀목공",         "내수합판",         "강관비계",          "가설울타리",
    "굴삭기 터파기",     "덤프트럭 운반",     "고강도 철근",       "와이어메쉬",
};
constexpr std::array kStandards = {
    "25-24-15",  "SD400 D13", "12mm",      "D=300mm",       "T=20mm",   "1.0B",
    "",          "경질 포함",  "0.7m3",     "3회 사용",       "H=3.0m",   "보통, 간단",
    "25-21-12", "SD500 D22", "15톤",      "쌍줄, 높이 20m 이하",
};
constexpr std::array kUnits = {"M3", "TON", "M2", "M", "EA", "인", "개소", "식", "개월", "HR"};
// Four of the seven remarks are empty.
constexpr std::array kRemarks = {"", "", "", "", "관급자재", "사급", "별도 계상"};

// Every Korean text goes through this before it reaches a table.
std::string Cp949(const char* utf8) { return Utf8ToCp949(utf8); }

// Converts a whole array in order, so indices stay those of the array.
template <typename T, size_t N>
std::vector<std::string> Cp949All(const std::array<T, N>& texts) {
  std::vector<std::string> converted;
  for (const char* text : texts) converted.push_back(Cp949(text));
  return converted;
}

// Keeps only the last two digits, zero-padded: 7 gives "07" and 123 gives "23", so code parts wrap
// past 99.
std::string TwoDigits(size_t n) {
  char text[8];
  std::snprintf(text, sizeof text, "%02zu", n % 100);
  return text;
}

// Rounds half away from zero at `decimals` places: Rounded(2.5, 0) is 3, and Rounded(1.23456, 2)
// is 1.23.
double Rounded(double value, int decimals) {
  double scale = std::pow(10.0, decimals);
  return std::round(value * scale) / scale;
}

// Only leaf categories, the lowest level, receive items; the code is two digits per level.
struct Category {
  std::string code;
  std::string name;
  bool leaf = false;
};

// Twenty sections, ten subdivisions each, and the rest of `count` as the
// lowest level, spread over the subdivisions.
std::vector<Category> MakeCategories(size_t count) {
  // Builds the tree in tree order: each section, then each of its subdivisions followed by that
  // subdivision's leaves. For count 3,000: upper = 20 × 11 = 220, leaves = 2,780, and
  // per_subdivision = 2,780 / 200 = 13, which gives 220 + 2,600 = 2,820 categories. A count of 220
  // or less still gives one leaf per subdivision, 420 in all.
  auto sections = Cp949All(kSections);
  auto subdivisions = Cp949All(kSubdivisions);
  auto works = Cp949All(kWorks);
  size_t upper = sections.size() * (1 + subdivisions.size());
  size_t leaves = count > upper ? count - upper : sections.size() * subdivisions.size();
  size_t per_subdivision = std::max<size_t>(1, leaves / (sections.size() * subdivisions.size()));
  std::vector<Category> categories;
  for (size_t s = 0; s < sections.size(); ++s) {
    std::string section = TwoDigits(s + 1);
    categories.push_back({section, sections[s], false});
    for (size_t d = 0; d < subdivisions.size(); ++d) {
      std::string subdivision = section + TwoDigits(d + 1);
      categories.push_back({subdivision, sections[s] + " " + subdivisions[d], false});
      for (size_t w = 0; w < per_subdivision; ++w) {
        // Leaf w is named after works[w % 12] plus a round number: w = 13 gives the second work,
        // "기둥", round 2.
        categories.push_back({subdivision + TwoDigits(w + 1),
                              subdivisions[d] + " " + works[w % works.size()] + " " + std::to_string(w / works.size() + 1),
                              true});
      }
    }
  }
  return categories;
}

// Resource codes (materials, labour, equipment) as the standard price lists
// write them: a class letter and ten digits.
std::vector<std::string> MakeResourceCodes(size_t count, std::mt19937& random) {
  std::vector<std::string> codes;
  char text[16];
  for (size_t k = 0; k < count; ++k) {
    std::snprintf(text, sizeof text, "%c%02zu%04zu%04u", "ABCDEF"[k % 6], k / 6 % 40 + 1, k / 240 + 1,
                  static_cast<unsigned>(random() % 9000 + 1));
    codes.push_back(text);
  }
  return codes;
}

// Analysis codes: seven digits, as the standard of estimate numbers them.
std::string AnalysisCode(size_t k) {
  char text[16];
  std::snprintf(text, sizeof text, "%07zu", 5'600'001 + k * 37);
  return text;
}

// Unit prices for material, labour and expense.
struct Prices {
  double cst = 0;
  double labor = 0;
  double expen = 0;
};

// Material is zero one time in four, otherwise up to 250,000, kept to two decimals a third of the
// time. Labour is zero one time in three, otherwise up to 180,000. Expense is zero half the time,
// otherwise up to 20,000. Each price that is kept is drawn afresh from `random`.
Prices RandomPrices(std::mt19937& random) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  Prices p;
  p.cst = random() % 4 == 0 ? 0 : Rounded(unit(random) * 250'000.0, random() % 3 == 0 ? 2 : 0);
  p.labor = random() % 3 == 0 ? 0 : Rounded(unit(random) * 180'000.0, 0);
  p.expen = random() % 2 == 0 ? 0 : Rounded(unit(random) * 20'000.0, 0);
  return p;
}

Status WriteSettings(data::DataModuleTav10& module) {
  TableWriter settings(module, "GCOD11.DBF");
  settings.Row();
  settings.Text("CODE", "P2026-0417");
  settings.Text("NAME", Cp949("행복시 복합문화센터 신축공사 및 부대토목공사"));
  settings.Text("JAGUB", "01");
  settings.Text("JODALGUB", Cp949("건축"));
  // ILDEC is 0 here, with ILCUT "버림".
  settings.Number("ILDEC", 0);
  settings.Text("ILCUT", Cp949("버림"));
  settings.Text("NEYUKSET", Cp949("설계내역"));
  return settings.Finish();
}

Status WriteCategories(data::DataModuleTav10& module, const std::vector<Category>& categories,
                       std::mt19937& random) {
  // Category amounts are random and not the sum of their items. Each D column is 0.87 of its own
  // column, and SCST1 is the three summed.
  TableWriter table(module, "EKOG10.DBF");
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (size_t i = 0; i < categories.size(); ++i) {
    const Category& category = categories[i];
    table.Row();
    table.Text("CODE", category.code);
    table.Text("NAME", category.name);
    table.Number("SU", 1);
    double cst = Rounded(unit(random) * 9e8, 0);
    double labor = Rounded(unit(random) * 6e8, 0);
    double expen = Rounded(unit(random) * 1e8, 0);
    table.Number("CST", cst);
    table.Number("LABOR", labor);
    table.Number("EXPEN", expen);
    table.Number("DCST", Rounded(cst * 0.87, 0));
    table.Number("DLABOR", Rounded(labor * 0.87, 0));
    table.Number("DEXPEN", Rounded(expen * 0.87, 0));
    table.Number("SCST1", cst + labor + expen);
    // GUBUN, the level, is the code length in pairs: "01" gives 1 and "0101" gives 2. Leaves get
    // none.
    if (!category.leaf) table.Text("GUBUN", std::to_string(category.code.size() / 2));
    // GUBUNNO is the 1-based position in tree order.
    table.Number("GUBUNNO", static_cast<double>(i + 1));
    table.Number("CHASU", 1);
  }
  return table.Finish();
}

// Pointers into `categories` stay valid only while that vector is left unchanged during this call.
Status WriteItems(data::DataModuleTav10& module, const std::vector<Category>& categories,
                  const std::vector<std::string>& resources, size_t analyses, size_t count,
                  std::mt19937& random) {
  TableWriter table(module, "EMST10.DBF");
  auto names = Cp949All(kItemNames);
  auto standards = Cp949All(kStandards);
  auto units = Cp949All(kUnits);
  auto remarks = Cp949All(kRemarks);
  std::vector<const Category*> leaves;
  for (const Category& category : categories) {
    if (category.leaf) leaves.push_back(&category);
  }
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  size_t written = 0;
  // Stops once `count` rows exist, even if leaves remain; the last leaf takes whatever is left.
  for (size_t l = 0; l < leaves.size() && written < count; ++l) {
    // Spread what is left evenly over the leaves that are left, give or take
    // a third.
    size_t share = (count - written) / (leaves.size() - l);
    size_t rows = l + 1 == leaves.size() ? count - written
                                         : std::max<size_t>(1, share * 2 / 3 + random() % (share * 2 / 3 + 1));
    rows = std::min(rows, count - written);
    for (size_t seq = 1; seq <= rows; ++seq, ++written) {
      table.Row();
      table.Text("CODE", leaves[l]->code);
      table.Number("SEQ", static_cast<double>(seq));
      // Common resources are used far more often than the rest.
      bool analysed = random() % 3 == 0;
      double u = unit(random);
      std::string code1 = analysed ? AnalysisCode(static_cast<size_t>(analyses * u * u) % analyses)
                                   : resources[static_cast<size_t>(resources.size() * u * u * u)];
      table.Text("CODE1", code1);
      table.Text("NAME", names[random() % names.size()]);
      table.Text("STAD", standards[random() % standards.size()]);
      table.Text("UNIT", units[random() % units.size()]);
      double quantity = Rounded(unit(random) * 2'000.0, random() % 2 == 0 ? 0 : 2);
      char quan[32];
      // The quantity is stored as text, with up to ten significant digits and no trailing zeros.
      std::snprintf(quan, sizeof quan, "%.10g", quantity);
      table.Text("QUAN", quan);
      Prices p = RandomPrices(random);
      table.Number("CST", p.cst);
      table.Number("LABOR", p.labor);
      table.Number("EXPEN", p.expen);
      table.Text("REMARK", remarks[random() % remarks.size()]);
      // GUB1 tells the two kinds of CODE1 apart: 2 for an analysis code and 1 for a resource code.
      table.Text("GUB1", analysed ? "2" : "1");
      for (int j = 1; j <= 8; ++j) {
        if (random() % 3 == 0) table.Text("JUK" + std::to_string(j), "1");
      }
      table.Number("SONJUK", random() % 5 == 0 ? Rounded(unit(random) * 0.1, 3) : 0);
      table.Number("JUKYULL", 1);
      // `written` counts rows before this one, so the first row and every third after it get a
      // JOOCODE of leaf code, "-" and sequence.
      if (written % 3 == 0) table.Text("JOOCODE", leaves[l]->code + "-" + std::to_string(seq));
      // The amounts are quantity × unit price, rounded to whole units; HALL is their sum.
      double material = Rounded(quantity * p.cst, 0);
      double labour = Rounded(quantity * p.labor, 0);
      double expense = Rounded(quantity * p.expen, 0);
      table.Number("SCST1", material);
      table.Number("SCST2", labour);
      table.Number("SCST3", expense);
      table.Number("HALL", material + labour + expense);
      // Every fourth row, again by `written`, repeats CODE1 as KCODE1 with a random factor of up
      // to 3.
      if (written % 4 == 0) {
        table.Text("KCODE1", code1);
        table.Number("KSU1", Rounded(unit(random) * 3.0, 4));
      }
      table.Number("DCST", Rounded(p.cst * 0.87, 0));
      table.Number("DLABOR", Rounded(p.labor * 0.87, 0));
      table.Number("DEXPEN", Rounded(p.expen * 0.87, 0));
      table.Number("NAKYULL", 0.87);
      table.Number("GUBNUM", static_cast<double>(random() % 9 + 1));
      // SEQJUN is the running 1-based row number across the whole table, not within the category.
      table.Number("SEQJUN", static_cast<double>(written + 1));
    }
  }
  return table.Finish();
}

// Writes analysis k under AnalysisCode(k) for k below count, the same range that WriteItems draws
// from, so every analysis reference in the items has a heading.
Status WriteAnalyses(data::DataModuleTav10& module, const std::vector<std::string>& resources, size_t count,
                     std::mt19937& random) {
  TableWriter headings(module, "ECOD30.DBF");
  TableWriter lines(module, "ECOD40.DBF");
  auto names = Cp949All(kItemNames);
  auto standards = Cp949All(kStandards);
  auto units = Cp949All(kUnits);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (size_t k = 0; k < count; ++k) {
    std::string code = AnalysisCode(k);
    std::string name = names[random() % names.size()];
    headings.Row();
    headings.Text("CODE", code);
    headings.Text("NAME", name);
    headings.Text("STAD", standards[random() % standards.size()]);
    headings.Text("UNIT", units[random() % units.size()]);
    headings.Text("GUB1", "2");
    headings.Text("SEEKNAME", name);
    Prices total;
    // Each analysis gets 3 to 10 lines.
    size_t line_count = 3 + random() % 8;
    for (size_t seq = 1; seq <= line_count; ++seq) {
      double u = unit(random);
      Prices p = RandomPrices(random);
      double quantity = Rounded(unit(random) * 1.5, 4);
      lines.Row();
      lines.Text("CODE", code);
      lines.Number("SEQ", static_cast<double>(seq));
      lines.Text("CODE1", resources[static_cast<size_t>(resources.size() * u * u)]);
      lines.Text("NAME", names[random() % names.size()]);
      lines.Text("STAD", standards[random() % standards.size()]);
      lines.Text("UNIT", units[random() % units.size()]);
      char quan[32];
      std::snprintf(quan, sizeof quan, "%.10g", quantity);
      lines.Text("QUAN", quan);
      lines.Number("CST1", p.cst);
      lines.Number("LABOR1", p.labor);
      lines.Number("EXPEN1", p.expen);
      // Line amounts are rounded to two decimals.
      lines.Number("SCST1", Rounded(quantity * p.cst, 2));
      lines.Number("SCST2", Rounded(quantity * p.labor, 2));
      lines.Number("SCST3", Rounded(quantity * p.expen, 2));
      lines.Number("HALL", Rounded(quantity * (p.cst + p.labor + p.expen), 2));
      // The heading totals add the rounded line amounts and are rounded to whole units only once,
      // at the end.
      total.cst += Rounded(quantity * p.cst, 2);
      total.labor += Rounded(quantity * p.labor, 2);
      total.expen += Rounded(quantity * p.expen, 2);
    }
    headings.Number("CST1", Rounded(total.cst, 0));
    headings.Number("LABOR1", Rounded(total.labor, 0));
    headings.Number("EXPEN1", Rounded(total.expen, 0));
  }
  // Both writers are finished even if the first fails; the heading error is the one returned when
  // both fail.
  Status status = headings.Finish();
  Status lines_status = lines.Finish();
  return status.ok() ? lines_status : status;
}

// Unit prices of the resources, a few calculation sentences, the supply
// classes and the summary rows.
Status WriteSideTables(data::DataModuleTav10& module, const std::vector<std::string>& resources,
                       std::mt19937& random) {
  TableWriter prices(module, "ECOD20.DBF");
  for (const std::string& code : resources) {
    Prices p = RandomPrices(random);
    prices.Row();
    prices.Text("CODE", code);
    prices.Number("CST1", p.cst);
    prices.Number("LABOR1", p.labor);
    prices.Number("EXPEN1", p.expen);
  }
  TAVREL_RETURN_IF_ERROR(prices.Finish());

  TableWriter sentences(module, "ECOD90.DBF");
  // 200 sentences under AnalysisCode(k × 7), so k = 199 uses index 1,393. The text is the same
  // fixed formula for all of them.
  for (size_t k = 0; k < 200; ++k) {
    sentences.Row(true);
    sentences.Text("CODE", AnalysisCode(k * 7));
    sentences.Text("SANSIK", Cp949("Q = 0.7 * 1.1 * 0.85 * 3600 / 22\r\n재료비 = 12500 / Q\r\n"
                                   "노무비 = 238000 / 8 / Q\r\n경비 = (손료 + 연료비) / Q"));
  }
  TAVREL_RETURN_IF_ERROR(sentences.Finish());

  TableWriter supply(module, "SCOD80.DBF");
  // Two supply classes, codes "1" and "2".
  for (const auto& [code, name] : {std::pair{"1", "관급자재"}, std::pair{"2", "사급자재"}}) {
    supply.Row();
    supply.Text("CODE", code);
    supply.Text("NAME", Cp949(name));
  }
  TAVREL_RETURN_IF_ERROR(supply.Finish());

  TableWriter summary(module, "ECODW0.DBF");
  // Twelve summary rows with codes "01".."12" and random amounts of 1e8 to 9e9, rounded to whole
  // units.
  constexpr std::array kSummary = {"재료비", "노무비", "경비",  "간접노무비", "산재보험료", "고용보험료",
                                   "안전관리비", "일반관리비", "이윤", "총원가", "부가가치세", "도급액"};
  for (size_t i = 0; i < kSummary.size(); ++i) {
    summary.Row();
    summary.Number("SEQ", static_cast<double>(i + 1));
    summary.Number("OLDSEQ", static_cast<double>(i + 1));
    summary.Text("CODE", TwoDigits(i + 1));
    summary.Text("NAME", Cp949(kSummary[i]));
    summary.Number("SANKUM", Rounded(std::uniform_real_distribution<double>(1e8, 9e9)(random), 0));
  }
  return summary.Finish();
}

}  // namespace

Status WriteBidProject(data::DataModuleTav10& module, const BidProjectSize& size) {
  // A fixed seed, so the same size always gives the same rows. The single generator is shared by
  // every step in this order, and reordering the calls changes all later tables.
  std::mt19937 random(20260417);
  std::vector<Category> categories = MakeCategories(size.categories);
  // Always 6,000 resource codes, whatever the size.
  std::vector<std::string> resources = MakeResourceCodes(6'000, random);
  TAVREL_RETURN_IF_ERROR(WriteSettings(module));
  TAVREL_RETURN_IF_ERROR(WriteCategories(module, categories, random));
  TAVREL_RETURN_IF_ERROR(WriteItems(module, categories, resources, size.analyses, size.items, random));
  TAVREL_RETURN_IF_ERROR(WriteAnalyses(module, resources, size.analyses, random));
  return WriteSideTables(module, resources, random);
}

}  // namespace tavrel::bench
