// EstimateWords: UTF-8 here, converted once into code page 949.
#include "EstimateWords.h"

#include <initializer_list>

#include "data/Interaction.h"

namespace tavrel::bench {

namespace {

// Converts each UTF-8 literal to code page 949 and keeps the order given, so an index into the
// result matches the literal's position in the call.
std::vector<std::string> List(std::initializer_list<const char*> utf8) {
  std::vector<std::string> texts;
  for (const char* text : utf8) texts.push_back(data::Cp949Text(text));
  return texts;
}

// Name, specifications and unit are each converted to code page 949; a family always has at least
// the specs listed, possibly one empty spec.
WordFamily Family(const char* name, std::initializer_list<const char*> specs, const char* unit) {
  return {data::Cp949Text(name), List(specs), data::Cp949Text(unit)};
}

// Fills every list once, in the order written here; Words() calls this only the first time it
// runs.
EstimateWords Make() {
  EstimateWords w;
  // Twenty work sections, level 1 of the category tree.
  w.sections = List({"가설공사", "토공사", "철근콘크리트공사", "철골공사", "조적공사", "방수공사",
                     "타일공사", "석공사", "목공사", "금속공사", "미장공사", "창호공사", "유리공사",
                     "도장공사", "수장공사", "지붕공사", "포장공사", "배수공사", "조경공사", "부대토목"});
  // Twelve places for level 2: buildings, floors and zones.
  w.places = List({"본관동", "별관동", "지하1층", "지상1층", "지상2층", "지상3층", "옥탑층", "외부",
                   "주차장", "기계실", "공용부", "진입도로"});
  w.works = List({"기초", "기둥", "보", "슬래브", "벽체", "계단", "외벽", "내벽", "바닥", "천장",
                  "지붕", "난간", "옹벽", "배수로", "맨홀", "집수정", "측구", "포장", "경계석", "식재"});
  w.materials = {
      Family("레미콘", {"25-24-15", "25-21-12", "25-27-15", "40-18-8"}, "M3"),
      Family("이형철근", {"SD400 D10", "SD400 D13", "SD500 D16", "SD500 D22"}, "TON"),
      Family("합판", {"12mm", "15mm", "18mm 코팅"}, "M2"),
      Family("시멘트", {"40kg", "포대"}, "포"),
      Family("모래", {"세척사", "강모래"}, "M3"),
      Family("자갈", {"25mm", "40mm"}, "M3"),
      Family("시멘트벽돌", {"190x90x57"}, "매"),
      Family("흄관", {"D=300mm", "D=450mm", "D=600mm"}, "본"),
      Family("아스콘", {"표층용 #78", "기층용 #467"}, "TON"),
      Family("경계석", {"화강석 180x200", "콘크리트 150x150"}, "M"),
      Family("방수시트", {"T=1.5mm", "T=2.0mm"}, "M2"),
      Family("타일", {"300x300 자기질", "600x600 포세린"}, "M2"),
      Family("페인트", {"수성 1종", "유성 조합"}, "L"),
      Family("각재", {"30x30x3600", "45x45x3600"}, "재"),
      Family("와이어메쉬", {"#8-150x150", "#10-200x200"}, "M2"),
      Family("경유", {"저유황"}, "L"),
      Family("휘발유", {"보통"}, "L"),
      Family("잡석", {"50-150mm"}, "M3"),
      Family("결속선", {"#20"}, "KG"),
      Family("석고보드", {"9.5mm", "12.5mm 방수"}, "M2"),
  };
  // Each trade has exactly one specification, an empty string, and the unit "인".
  w.trades = {
      Family("보통인부", {""}, "인"),   Family("특별인부", {""}, "인"), Family("철근공", {""}, "인"),
      Family("형틀목공", {""}, "인"),   Family("콘크리트공", {""}, "인"), Family("조적공", {""}, "인"),
      Family("미장공", {""}, "인"),     Family("방수공", {""}, "인"), Family("타일공", {""}, "인"),
      Family("도장공", {""}, "인"),     Family("건설기계운전사", {""}, "인"), Family("용접공", {""}, "인"),
      Family("비계공", {""}, "인"),     Family("포장공", {""}, "인"), Family("조경공", {""}, "인"),
  };
  // Every equipment family is priced by the hour, unit "HR".
  w.equipment = {
      Family("굴삭기", {"0.7M3", "1.0M3", "0.2M3"}, "HR"),
      Family("덤프트럭", {"15TON", "24TON"}, "HR"),
      Family("크레인(타이어)", {"25TON", "50TON"}, "HR"),
      Family("진동롤러", {"2.5TON", "10TON"}, "HR"),
      Family("불도저", {"19TON", "32TON"}, "HR"),
      Family("콘크리트펌프카", {"32M", "41M"}, "HR"),
      Family("공기압축기", {"7.1M3/MIN"}, "HR"),
      Family("발전기", {"50KW", "100KW"}, "HR"),
      Family("모터그레이더", {"3.6M"}, "HR"),
      Family("아스팔트피니셔", {"3.0M"}, "HR"),
  };
  // Sixteen composite work items; the last, "기계경비" per hour, is the hourly machine cost that
  // matches the equipment-cost sentences.
  w.analyses = {
      Family("콘크리트 타설", {"펌프카, 철근", "인력, 무근"}, "M3"),
      Family("철근 가공 및 조립", {"보통", "복잡"}, "TON"),
      Family("거푸집", {"합판 3회", "합판 4회", "유로폼"}, "M2"),
      Family("터파기", {"토사, 굴삭기 0.7M3", "풍화암"}, "M3"),
      Family("되메우기", {"인력 다짐", "기계 다짐"}, "M3"),
      Family("잔토처리", {"덤프 15TON, L=10KM"}, "M3"),
      Family("시멘트벽돌 쌓기", {"1.0B", "0.5B"}, "M2"),
      Family("시멘트 몰탈 바름", {"T=18mm", "T=24mm"}, "M2"),
      Family("액체방수", {"2차", "3차"}, "M2"),
      Family("흄관 부설", {"D=300mm", "D=600mm"}, "M"),
      Family("아스팔트 포장", {"T=5cm 표층", "T=7cm 기층"}, "M2"),
      Family("경계석 설치", {"화강석", "콘크리트"}, "M"),
      Family("비계 설치 및 해체", {"강관 쌍줄", "시스템비계"}, "M2"),
      Family("타일 붙이기", {"벽, 압착", "바닥, 떠붙임"}, "M2"),
      Family("수성페인트", {"2회, 붓칠", "3회, 롤러"}, "M2"),
      Family("기계경비", {"시간당"}, "HR"),
  };
  w.sentence_items = List({"굴삭기 운전경비", "덤프트럭 운반비", "크레인 시간당 경비", "진동롤러 다짐비",
                           "콘크리트펌프카 타설비"});
  // Five of the nine remarks are empty, so a remark picked uniformly from this list is blank more
  // often than not.
  w.remarks = List({"", "", "", "", "", "사급", "별도 계상", "현장 여건", "표준품셈"});
  w.supplied = data::Cp949Text("관급자재");
  w.subtotal = data::Cp949Text("소계");
  return w;
}

}  // namespace

// A function-local static is built by Make on the first call and initialised only once, even if
// that first call comes from several threads, as the language guarantees. Every call returns the
// same reference.
const EstimateWords& Words() {
  static const EstimateWords words = Make();
  return words;
}

}  // namespace tavrel::bench
