// tavrel-mksample: builds the bundled sample project — an office building bid
// with a three-level category tree, items, a unit price analysis and an
// equipment-cost calculation sentence — as an archive project.
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/ProjectFiles.h"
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

bool Fill(DataModuleTav10& module) {
  for (const char* name : {"GCOD11.DBF", "EKOG10.DBF", "EMST10.DBF", "ECOD30.DBF", "ECOD40.DBF"}) {
    if (!tavrel::data::PrepareTable(module, name, "F", "Y")) return false;
  }
  for (const char* name : {"ECOD20.DBF", "ECOD90.DBF", "SCOD80.DBF", "ECODW0.DBF", "ELST20.DBF"}) {
    if (!tavrel::data::PrepareTable(module, name, "F", "Y")) return false;
  }
  bool ok = AddRecord(module.Main("GCOD11"), {{"CODE", "P2026-001"},
                                              {"NAME", "행복시 복합민원센터 신축공사"},
                                              {"JAGUB", "01"},
                                              {"JODALGUB", "건축"},
                                              {"ILDEC", "2"},
                                              {"ILCUT", "버림"},
                                              {"NEYUKSET", "설계내역"}});
  Table& categories = module.Main("EKOG10");
  const std::pair<const char*, const char*> tree[] = {
      {"01", "건축공사"},     {"0101", "가설공사"},         {"010101", "공통가설공사"},
      {"010102", "가시설공사"}, {"0102", "철근콘크리트공사"}, {"010201", "거푸집공사"},
      {"010202", "철근공사"},   {"02", "토목공사"},          {"0201", "토공사"},
  };
  for (const auto& [code, name] : tree) ok = ok && AddRecord(categories, {{"CODE", code}, {"NAME", name}, {"SU", "1"}});
  Table& items = module.Main("EMST10");
  struct Item {
    const char* category;
    const char* seq;
    const char* code;
    const char* name;
    const char* stad;
    const char* unit;
    const char* quan;
    const char* cst;
    const char* labor;
  };
  const Item bill[] = {
      {"010101", "1", "A0110101001", "가설울타리", "EGI휀스 H=3.0m", "m", "185", "32500", "12800"},
      {"010101", "2", "A0110101002", "현장사무소", "컨테이너 3x9m", "개월", "14", "450000", "0"},
      {"010102", "1", "A0110102001", "강관비계", "쌍줄, 높이 20m 이하", "m2", "1260", "4200", "9850"},
      {"010201", "1", "5691001", "합판거푸집 설치", "3회 사용", "m2", "2840", "0", "0"},
      {"010202", "1", "A0110202001", "철근가공조립", "보통, 간단", "ton", "212.5", "0", "485000"},
      {"0201", "1", "5691002", "굴삭기 터파기", "0.7m3, 토사", "m3", "3650", "0", "0"},
  };
  for (const Item& i : bill) {
    ok = ok && AddRecord(items, {{"CODE", i.category}, {"SEQ", i.seq}, {"CODE1", i.code}, {"NAME", i.name},
                                 {"STAD", i.stad}, {"UNIT", i.unit}, {"QUAN", i.quan}, {"CST", i.cst},
                                 {"LABOR", i.labor}});
  }
  ok = ok && AddRecord(module.Main("ECOD30"), {{"CODE", "5691001"}, {"NAME", "합판거푸집 설치"},
                                               {"STAD", "3회 사용"}, {"UNIT", "m2"}});
  Table& lines = module.Main("ECOD40");
  ok = ok && AddRecord(lines, {{"CODE", "5691001"}, {"SEQ", "1"}, {"CODE1", "A2010001"}, {"NAME", "내수합판"},
                               {"STAD", "12mm"}, {"UNIT", "m2"}, {"QUAN", "0.4"}, {"CST1", "8450"}});
  ok = ok && AddRecord(lines, {{"CODE", "5691001"}, {"SEQ", "2"}, {"CODE1", "A3010001"}, {"NAME", "형틀목공"},
                               {"UNIT", "인"}, {"QUAN", "0.12"}, {"LABOR1", "238000"}});
  ok = ok && AddRecord(module.Main("ECOD30"), {{"CODE", "5691002"}, {"NAME", "굴삭기 터파기"},
                                               {"STAD", "0.7m3, 토사"}, {"UNIT", "m3"}});
  ok = ok && AddRecord(lines, {{"CODE", "5691002"}, {"SEQ", "1"}, {"CODE1", "5699001"}, {"NAME", "굴삭기"},
                               {"STAD", "0.7m3"}, {"UNIT", "m3"}, {"QUAN", "1"}});
  Table& resources = module.Second("ECOD20");
  ok = ok && AddRecord(resources, {{"CODE", "A2010001"}, {"CST1", "8450"}});     // 내수합판 12mm
  ok = ok && AddRecord(resources, {{"CODE", "A2020001"}, {"CST1", "1650"}});     // 경유
  ok = ok && AddRecord(resources, {{"CODE", "A3010001"}, {"LABOR1", "238000"}});  // 형틀목공
  ok = ok && AddRecord(resources, {{"CODE", "A3010002"}, {"LABOR1", "265000"}});  // 건설기계운전사
  // Excavator work per m3: fuel from the diesel price, the operator's day
  // spread over eight hours of output.
  ok = ok && AddRecord(module.Second("ECOD90"),
                       {{"CODE", "5699001"},
                        {"SANSIK",
                         "[A2020001] ;경유\r\n"
                         "Q = 0.7 * 1.1 * 0.85 * 3600 / 22 '시간당 작업량(m3/hr)'\r\n"
                         "F = 14 '시간당 경유 소모량(L/hr)'\r\n"
                         "MA * F / Q =?TMA '재료비(경유)'\r\n"
                         "~A3010002.L~ / 8 / Q =?TLA '노무비(운전사)'\r\n"
                         ">"}});
  ok = ok && AddRecord(module.Main("SCOD80"), {{"CODE", "1"}, {"NAME", "관급자재"}});
  const std::pair<const char*, const char*> summary[] = {
      {"1", "재료비"}, {"2", "노무비"}, {"3", "경비"}, {"4", "일반관리비"}, {"5", "이윤"}, {"6", "총원가"}};
  for (const auto& [seq, name] : summary) {
    ok = ok && AddRecord(module.Main("ECODW0"), {{"SEQ", seq}, {"NAME", name}});
  }
  return ok;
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
  bool ok = Fill(module);
  module.CloseAll();
  ok = ok && tavrel::app::SaveArchive(module, argv[2]);
  fs::remove_all(module.project().work_dir);
  return ok ? 0 : 1;
}
