// tavrel-mksample: builds the bundled sample project — the bid for a small
// civic centre: building and civil works in three category levels, 31 items,
// unit price analyses of which two use a third (the mortar mix), percentage
// rows (tool wear on labour, sundry materials on the main materials), an
// excavator priced by a calculation sentence, and the materials supplied by
// the agency in a division of their own — as an archive project, priced and
// recalculated as the contractor would receive it back from the program.
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/ProjectFiles.h"
#include "calc/Recalculation.h"
#include "cli/CliInteraction.h"
#include "data/WorkingSetPreparation.h"
#include "xbase/Cp949.h"

namespace {

namespace fs = std::filesystem;
using tavrel::Utf8ToCp949;
using tavrel::data::DataModuleTav10;
using tavrel::xbase::Table;

bool Check(tavrel::Status status) {
  if (!status.ok()) std::fprintf(stderr, "tavrel-mksample: %s\n", status.message().c_str());
  return status.ok();
}

struct Field {
  const char* name;
  std::string value;  // UTF-8
};

bool AddRecord(Table& table, std::initializer_list<Field> fields) {
  if (!Check(table.Insert())) return false;
  for (const Field& field : fields) {
    if (!Check(table.SetText(field.name, Utf8ToCp949(field.value)))) return false;
  }
  return Check(table.Post());
}

bool PrepareTables(DataModuleTav10& module) {
  for (const char* name : {"GCOD11.DBF", "EKOG10.DBF", "EMST10.DBF", "ECOD30.DBF", "ECOD40.DBF", "ECOD20.DBF",
                           "ECOD90.DBF", "SCOD80.DBF", "ECODW0.DBF", "ELST20.DBF"}) {
    if (!tavrel::data::PrepareTable(module, name, "F", "Y")) return false;
  }
  return true;
}

bool AddCategories(DataModuleTav10& module) {
  struct Category {
    const char* code;
    const char* name;
    const char* division;  // GUBUN: summed apart under this division
  };
  const Category tree[] = {
      {"01", "건축공사", ""},           {"0101", "가설공사", ""},
      {"010101", "공통가설공사", ""},   {"010102", "가시설공사", ""},
      {"0102", "철근콘크리트공사", ""}, {"010201", "거푸집공사", ""},
      {"010202", "철근공사", ""},       {"010203", "콘크리트공사", ""},
      {"0103", "조적 및 미장공사", ""}, {"010301", "조적공사", ""},
      {"010302", "미장공사", ""},       {"0104", "관급자재", "1"},
      {"02", "토목공사", ""},           {"0201", "토공사", ""},
      {"020101", "터파기", ""},         {"020102", "되메우기 및 잔토처리", ""},
      {"0202", "포장공사", ""},         {"020201", "아스팔트포장", ""},
  };
  bool ok = true;
  for (const Category& c : tree) {
    ok = ok && AddRecord(module.Main("EKOG10"), {{"CODE", c.code}, {"NAME", c.name}, {"SU", "1"}, {"GUBUN", c.division}});
  }
  return ok && AddRecord(module.Main("SCOD80"), {{"CODE", "1"}, {"NAME", "관급자재"}});
}

// Analysis items (56910xx) are priced by the recalculation below; the others
// carry the contractor's unit prices.
bool AddItems(DataModuleTav10& module) {
  struct Item {
    const char* category;
    const char* code;
    const char* name;
    const char* stad;
    const char* unit;
    const char* quan;
    const char* cst;
    const char* labor;
    const char* expen;
    const char* flag = "";  // JUK1: a base of the category's percentage item
    const char* rate = "0";  // JUKYULL of a percentage item (of the material, as material)
  };
  // 잡재료비 is 2 % of the main material of the brickwork, its base.
  const Item bill[] = {
      {"010101", "A0110101001", "가설울타리", "EGI휀스 H=3.0m", "m", "185", "32500", "12800", "0"},
      {"010101", "A0110101002", "현장사무소", "컨테이너 3x9m", "개월", "14", "450000", "0", "0"},
      {"010101", "A0110101003", "가설전기 설비", "인입 및 배선", "식", "1", "1200000", "800000", "350000"},
      {"010101", "A0110101004", "준공청소", "건물 내외부", "m2", "1850", "0", "1200", "0"},
      {"010102", "A0110102001", "강관비계", "쌍줄, 높이 20m 이하", "m2", "1260", "4200", "9850", "0"},
      {"010102", "A0110102002", "안전난간", "강관, H=1.2m", "m", "240", "8500", "6200", "0"},
      {"010102", "A0110102003", "낙하물방지망", "PE망, 폭 2.0m", "m", "160", "5200", "4300", "0"},
      {"010201", "5691001", "합판거푸집 설치", "3회 사용", "m2", "2840", "0", "0", "0"},
      {"010201", "A0110201002", "동바리", "강관, 높이 3.5m 이하", "공m3", "1950", "2100", "5400", "0"},
      {"010202", "A0110202001", "철근가공조립", "보통, 간단", "ton", "212.5", "0", "485000", "0"},
      {"010202", "A0110202002", "철근 운반", "현장내, 인력", "ton", "212.5", "0", "28000", "0"},
      {"010203", "5691006", "콘크리트 타설", "펌프카, 철근구조물", "m3", "1420", "0", "0", "0"},
      {"010203", "A0110203002", "콘크리트 양생", "살수양생", "m2", "3200", "120", "650", "0"},
      {"010301", "5691004", "시멘트벽돌쌓기", "1.0B", "천매", "18.6", "0", "0", "0", "1"},
      {"010301", "A0110301002", "벽돌 소운반", "인력", "천매", "18.6", "0", "32000", "0"},
      {"010301", "PPS00000001", "잡재료비", "주재료비의 2%", "식", "1", "0", "0", "0", "", "2"},
      {"010302", "5691005", "벽체 미장", "시멘트모르타르, 18mm", "m2", "1240", "0", "0", "0"},
      {"010302", "A0110302002", "바닥 미장", "시멘트모르타르, 24mm", "m2", "860", "3100", "9800", "0"},
      {"010302", "A0110302003", "코너비드", "PVC, 25mm", "m", "420", "1150", "1900", "0"},
      {"0104", "A1010004", "레미콘", "25-24-150", "m3", "1420", "85000", "0", "0"},
      {"0104", "A1010005", "이형철근", "SD400 HD13", "ton", "164", "950000", "0", "0"},
      {"0104", "A1010006", "이형철근", "SD400 HD22", "ton", "48.5", "955000", "0", "0"},
      {"020101", "5691002", "굴삭기 터파기", "0.7m3, 토사", "m3", "3650", "0", "0", "0"},
      {"020101", "A0220101002", "인력 터파기", "토사, 깊이 1.0m 이하", "m3", "180", "0", "41250", "0"},
      {"020101", "A0220101003", "흙막이", "H-Pile+토류판", "m2", "420", "38000", "21000", "9500"},
      {"020102", "A0220102001", "되메우기", "굴삭기+진동롤러", "m3", "2600", "0", "1850", "2400"},
      {"020102", "A0220102002", "잔토처리", "덤프 15톤, 10km", "m3", "1230", "0", "0", "12600"},
      {"020201", "A0220201001", "보조기층", "부순골재, T=20cm", "m2", "1150", "7800", "1300", "1900"},
      {"020201", "A0220201002", "아스콘포장", "표층, T=5cm", "m2", "1150", "9600", "1100", "1500"},
      {"020201", "A0220201003", "택코팅", "RSC-4", "m2", "1150", "260", "90", "60"},
      {"020201", "A0220201004", "차선도색", "상온, 백색 실선 W=15cm", "m", "380", "1400", "900", "300"},
  };
  Table& items = module.Main("EMST10");
  std::string category;
  int seq = 0;
  bool ok = true;
  for (const Item& i : bill) {
    seq = category == i.category ? seq + 1 : 1;
    category = i.category;
    ok = ok && AddRecord(items, {{"CODE", i.category}, {"SEQ", std::to_string(seq)}, {"CODE1", i.code},
                                 {"NAME", i.name}, {"STAD", i.stad}, {"UNIT", i.unit}, {"QUAN", i.quan},
                                 {"CST", i.cst}, {"LABOR", i.labor}, {"EXPEN", i.expen}, {"JUK1", i.flag},
                                 {"SONJUK", "0"}, {"SONSAVE", "0"}, {"JUKYULL", i.rate}});
  }
  return ok;
}

bool AddResources(DataModuleTav10& module) {
  struct Resource {
    const char* code;
    const char* cst;
    const char* labor;
    const char* expen;
  };
  const Resource resources[] = {
      {"A1010001", "130", "0", "0"},       // 시멘트 (kg)
      {"A1010002", "28000", "0", "0"},     // 모래 (m3)
      {"A1010003", "90", "0", "0"},        // 시멘트벽돌 (매)
      {"A2010001", "8450", "0", "0"},      // 내수합판 12mm (m2)
      {"A2020001", "1650", "0", "0"},      // 경유 (L)
      {"A3010001", "0", "238000", "0"},    // 형틀목공
      {"A3010002", "0", "265000", "0"},    // 건설기계운전사
      {"A3010003", "0", "165000", "0"},    // 보통인부
      {"A3010004", "0", "230000", "0"},    // 조적공
      {"A3010005", "0", "240000", "0"},    // 미장공
      {"A3010007", "0", "235000", "0"},    // 콘크리트공
      {"A4010001", "0", "0", "150000"},    // 콘크리트펌프카 42m (시간)
  };
  bool ok = true;
  for (const Resource& r : resources) {
    ok = ok && AddRecord(module.Second("ECOD20"),
                         {{"CODE", r.code}, {"CST1", r.cst}, {"LABOR1", r.labor}, {"EXPEN1", r.expen}});
  }
  return ok;
}

bool AddAnalyses(DataModuleTav10& module) {
  struct Heading {
    const char* code;
    const char* name;
    const char* stad;
    const char* unit;
  };
  const Heading headings[] = {
      {"5691001", "합판거푸집 설치", "3회 사용", "m2"},
      {"5691002", "굴삭기 터파기", "0.7m3, 토사", "m3"},
      {"5691003", "모르타르 배합", "1:3", "m3"},
      {"5691004", "시멘트벽돌쌓기", "1.0B", "천매"},
      {"5691005", "벽체 미장", "시멘트모르타르, 18mm", "m2"},
      {"5691006", "콘크리트 타설", "펌프카, 철근구조물", "m3"},
  };
  bool ok = true;
  for (const Heading& h : headings) {
    ok = ok && AddRecord(module.Main("ECOD30"), {{"CODE", h.code}, {"NAME", h.name}, {"STAD", h.stad}, {"UNIT", h.unit}});
  }
  // Lines take their prices from their sources when the analyses are
  // recalculated; the flag marks the base of the analysis's percentage row.
  struct Line {
    const char* analysis;
    const char* code;
    const char* name;
    const char* stad;
    const char* unit;
    const char* quan;
    const char* flag;
  };
  const Line lines[] = {
      {"5691001", "A2010001", "내수합판", "12mm", "m2", "0.4", ""},
      {"5691001", "A3010001", "형틀목공", "", "인", "0.12", "1"},
      {"5691001", "A3010003", "보통인부", "", "인", "0.05", "1"},
      {"5691001", "PPS00000001", "공구손료", "인력품의 3%", "식", "1", ""},
      {"5691002", "5699001", "굴삭기", "0.7m3", "m3", "1", ""},
      {"5691003", "A1010001", "시멘트", "포틀랜드", "kg", "510", ""},
      {"5691003", "A1010002", "모래", "세척사", "m3", "1.1", ""},
      {"5691003", "A3010003", "보통인부", "", "인", "1", ""},
      {"5691004", "A1010003", "시멘트벽돌", "190x90x57", "매", "1000", ""},
      {"5691004", "5691003", "모르타르 배합", "1:3", "m3", "0.25", ""},
      {"5691004", "A3010004", "조적공", "", "인", "1.6", ""},
      {"5691004", "A3010003", "보통인부", "", "인", "0.9", ""},
      {"5691005", "5691003", "모르타르 배합", "1:3", "m3", "0.02", ""},
      {"5691005", "A3010005", "미장공", "", "인", "0.1", "1"},
      {"5691005", "A3010003", "보통인부", "", "인", "0.03", "1"},
      {"5691005", "PPS00000001", "공구손료", "인력품의 3%", "식", "1", ""},
      {"5691006", "A3010007", "콘크리트공", "", "인", "0.11", ""},
      {"5691006", "A3010003", "보통인부", "", "인", "0.06", ""},
      {"5691006", "A4010001", "콘크리트펌프카", "42m", "시간", "0.05", ""},
  };
  std::string analysis;
  int seq = 0;
  for (const Line& l : lines) {
    seq = analysis == l.analysis ? seq + 1 : 1;
    analysis = l.analysis;
    bool rate = std::string(l.code).starts_with("PPS");
    // 공구손료: 3 % of the flagged labour, as expense.
    ok = ok && AddRecord(module.Main("ECOD40"), {{"CODE", l.analysis}, {"SEQ", std::to_string(seq)}, {"CODE1", l.code},
                                                 {"NAME", l.name}, {"STAD", l.stad}, {"UNIT", l.unit},
                                                 {"QUAN", l.quan}, {"JUK1", l.flag}, {"SONJUK", rate ? "1" : "0"},
                                                 {"SONSAVE", rate ? "2" : "0"}, {"JUKYULL", rate ? "3" : "0"}});
  }
  // Excavator work per m3: fuel from the diesel price, the operator's day
  // spread over eight hours of output.
  return ok && AddRecord(module.Second("ECOD90"),
                         {{"CODE", "5699001"},
                          {"SANSIK",
                           "[A2020001] ;경유\r\n"
                           "Q = 0.7 * 1.1 * 0.85 * 3600 / 22 '시간당 작업량(m3/hr)'\r\n"
                           "F = 14 '시간당 경유 소모량(L/hr)'\r\n"
                           "MA * F / Q =?TMA '재료비(경유)'\r\n"
                           "~A3010002.L~ / 8 / Q =?TLA '노무비(운전사)'\r\n"
                           ">"}});
}

bool AddProject(DataModuleTav10& module) {
  bool ok = AddRecord(module.Main("GCOD11"), {{"CODE", "P2026-001"},
                                              {"NAME", "행복시 복합민원센터 신축공사"},
                                              {"JAGUB", "01"},
                                              {"JODALGUB", "건축"},
                                              {"ILDEC", "2"},
                                              {"ILCUT", "버림"},
                                              {"NEYUKSET", "설계내역"}});
  const std::pair<const char*, const char*> summary[] = {
      {"1", "재료비"}, {"2", "노무비"}, {"3", "경비"}, {"4", "일반관리비"}, {"5", "이윤"}, {"6", "총원가"}};
  for (const auto& [seq, name] : summary) {
    ok = ok && AddRecord(module.Main("ECODW0"), {{"SEQ", seq}, {"NAME", name}});
  }
  return ok;
}

// The analyses priced from their resources (the mortar before the work that
// uses it, the sentence before the excavation), their prices carried into the
// items, and every category summed and rolled up, as the batch window's
// 내역 재계산 does with an empty material list.
bool Price(DataModuleTav10& module) {
  module.project().rounding = {2, 'C'};  // ILDEC 2, 버림, as opening the project reads them
  tavrel::calc::Recalculation recalculation(module);
  return recalculation.ApplyPricesAndRecalculate();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: tavrel-mksample PROGRAM_DIRECTORY ARCHIVE\n");
    return 2;
  }
  tavrel::cli::CliInteraction interaction(stderr, std::nullopt);
  DataModuleTav10 module(argv[1], interaction);
  module.project().work_dir = fs::path(argv[1]) / "_USER" / "~sample";
  fs::remove_all(module.project().work_dir);
  fs::create_directories(module.project().work_dir);
  bool ok = PrepareTables(module) && AddProject(module) && AddCategories(module) && AddItems(module) &&
            AddResources(module) && AddAnalyses(module) && Price(module);
  module.CloseAll();
  ok = ok && tavrel::app::SaveArchive(module, argv[2]);
  fs::remove_all(module.project().work_dir);
  return ok ? 0 : 1;
}
