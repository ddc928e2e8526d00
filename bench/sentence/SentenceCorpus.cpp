/*
 * Builds, deterministically from a seed, the price tables and the sentence and expression texts
 * the benchmarks run. A Draw wraps one std::mt19937 and turns its raw output into indices, whole
 * numbers and fixed-decimal text. MakePriceTables fills two MapPriceSource maps, and MakeSentences
 * reads their codes back, so each code a sentence names exists in the tables. The Korean words are
 * converted to code page 949 once and shared by every sentence.
 */
#include "SentenceCorpus.h"

#include <cstdio>
#include <initializer_list>
#include <random>

#include "data/Interaction.h"

namespace tavrel::bench {

namespace {

// Draws from the generator's raw output only: std::mt19937's sequence is
// fixed by the standard, the library's distributions are not.
class Draw {
 public:
  explicit Draw(uint32_t seed) : engine_(seed) {}

  size_t Index(size_t n) { return engine_() % n; }
  // Inclusive on both ends: Whole(4, 10) takes the output modulo 7 and adds 4, giving 4 to 10.
  int Whole(int low, int high) {
    return low + static_cast<int>(engine_() % static_cast<uint32_t>(high - low + 1));
  }
  // A decimal in [low, high] written with `places` decimals.
  std::string Decimal(double low, double high, int places) {
    // Dividing by the largest 32-bit value maps the output onto [0, 1], so both ends can occur;
    // snprintf then rounds, e.g. Decimal(0.2, 2.0, 1) gives "0.2" to "2.0".
    double value = low + (high - low) * (engine_() / 4294967295.0);
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", places, value);
    return text;
  }
  template <typename T>
  const T& Of(const std::vector<T>& items) {
    return items[Index(items.size())];
  }

 private:
  std::mt19937 engine_;
};

// Zero-pads the number to `width` digits after the prefix: ("A01", 7, 4) gives "A010007" and ("Z",
// 3, 3) gives "Z001".
std::string CodeText(const char* prefix, int number, int width) {
  char text[32];
  std::snprintf(text, sizeof text, "%s%0*d", prefix, width, number);
  return text;
}

// Each UTF-8 literal goes through data::Cp949Text, so the stored texts are in code page 949, as
// the sentences are.
std::vector<std::string> Cp949List(std::initializer_list<const char*> utf8) {
  std::vector<std::string> texts;
  for (const char* text : utf8) texts.push_back(data::Cp949Text(text));
  return texts;
}

// The Korean words of the sentences, made once.
struct Words {
  std::vector<std::string> equipment =
      Cp949List({"굴삭기", "불도저", "덤프트럭", "크레인(타이어)", "진동롤러", "모터그레이더",
                 "콘크리트펌프카", "공기압축기", "발전기", "로더(타이어)"});
  std::vector<std::string> headings = Cp949List({"기계경비 산출근거", "시간당 손료", "운전비 계산",
                                                 "주연료 및 잡품", "정비비", "운전노무비"});
  std::vector<std::string> cost_names =
      Cp949List({"주연료", "잡품", "윤활유", "타이어 마모비", "소모품", "정비 부품"});
  std::string hours = data::Cp949Text("운전시간 {H}시간");
  std::string material = data::Cp949Text("재료비");
  std::string labour = data::Cp949Text("노무비");
  std::string expense = data::Cp949Text("경비");
  std::string fuel = data::Cp949Text("연료소비량 {T} L/hr");
  std::string bucket = data::Cp949Text("버킷용량 m3");
  std::string wear = data::Cp949Text("손료");
  std::string subtotal = data::Cp949Text("소 계");
  std::string total = data::Cp949Text("합 계");
  std::string remark = data::Cp949Text("표준품셈 기준, 단가는 입찰 당시");
};

const Words& KoreanWords() {
  // The conversion happens on first use only; every later sentence reuses the same strings.
  static const Words words;
  return words;
}

// The map is ordered, so the codes come back sorted and the same for the same tables.
std::vector<std::string> Codes(const MapPriceSource& source) {
  std::vector<std::string> codes;
  for (const auto& [code, prices] : source.prices()) codes.push_back(code);
  return codes;
}

// Builds one 20-line sentence from random picks of codes, words and numbers.
std::string Sentence(Draw& draw, const std::vector<std::string>& resources,
                     const std::vector<std::string>& analyses) {
  const Words& w = KoreanWords();
  const std::string& item = draw.Of(resources);
  std::vector<std::string> lines = {
      "[" + item + "] ;" + draw.Of(w.equipment) + " " + draw.Decimal(0.2, 2.0, 1) + "m3",
      "'" + draw.Of(w.headings) + "'",
      "H=" + std::to_string(draw.Whole(4, 10)) + " '" + w.hours + "'",
      "Q=" + draw.Decimal(0.3, 3.0, 3) + " ;" + w.bucket,
      "N=" + draw.Decimal(1, 20, 2) + ", CM=" + draw.Decimal(0.5, 2.5, 3),
      "K=F*E/CM, F=Q*" + draw.Decimal(1, 3, 2) + ", E=" + draw.Decimal(0.5, 1.5, 2),
      "T=H*" + draw.Decimal(2, 30, 1) + "+K '" + w.fuel + "'",
      "MA*H*Q=?TMA '" + w.material + "'",
      "LA*N=?TLA '" + w.labour + "'",
      "EQ*T/" + std::to_string(draw.Whole(2, 40)) + "=?TEQ ;" + w.expense,
      "~" + draw.Of(resources) + ".M~*" + draw.Decimal(0.01, 2, 2) + "=?TMA '" +
          draw.Of(w.cost_names) + "'",
      "~" + draw.Of(resources) + ".L~*N/100=?TLA",
      ">",
      "; " + w.remark,
      "~" + draw.Of(analyses) + ".E~*CM=?TEQ '" + w.wear + "'",
      "R=~" + draw.Of(resources) + ".M~/" + std::to_string(draw.Whole(10, 1000)),
      "R*Q+" + draw.Decimal(0, 500, 1) + "=?TMA '" + w.subtotal + " {R}'",
      ">[" + draw.Decimal(1, 1.5, 2) + "]",
      ".W=H*N '" + w.total + "'",
      ">>>",
  };
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  // Drops the last CR LF, so the lines are separated rather than terminated.
  text.resize(text.size() - 2);
  return text;
}

}  // namespace

// The std::less<> comparator lets the string_view be looked up without building a std::string; an
// unknown code gives nullopt.
std::optional<sentence::UnitPrices> MapPriceSource::Find(std::string_view code) {
  auto found = prices_.find(code);
  if (found == prices_.end()) return std::nullopt;
  return found->second;
}

PriceTables MakePriceTables() {
  PriceTables tables;
  // A fixed seed, so the tables are the same on every run and the sentences' prices do not vary.
  Draw draw(20240611);
  auto prices = [&] {
    // Each of the three prices is drawn as two-decimal text and parsed back, so it holds exactly
    // the printed value.
    return sentence::UnitPrices{std::stold(draw.Decimal(0, 250000, 2)),
                                std::stold(draw.Decimal(0, 180000, 2)),
                                std::stold(draw.Decimal(0, 40000, 2))};
  };
  // 60 codes "A010001" to "A010060", then "5690001" and "Z001" to "Z010": 71 resources in all.
  for (int n = 1; n <= 60; ++n) tables.resources.Add(CodeText("A01", n, 4), prices());
  tables.resources.Add("5690001", prices());
  for (int n = 1; n <= 10; ++n) tables.resources.Add(CodeText("Z", n, 3), prices());
  // Analyses "5691001" to "5691020".
  for (int n = 1; n <= 20; ++n) tables.analyses.Add(CodeText("5691", n, 3), prices());
  return tables;
}

std::vector<std::string> MakeSentences(const PriceTables& tables, int count, uint32_t seed) {
  // The codes come from the tables themselves, which is why every code a sentence refers to can be
  // found.
  std::vector<std::string> resources = Codes(tables.resources);
  std::vector<std::string> analyses = Codes(tables.analyses);
  Draw draw(seed);
  std::vector<std::string> sentences;
  sentences.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) sentences.push_back(Sentence(draw, resources, analyses));
  return sentences;
}

std::vector<std::string> MakeExpressions(int count, uint32_t seed) {
  Draw draw(seed);
  std::vector<std::string> expressions;
  expressions.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    // The price is drawn on every pass, including the shapes that do not use it.
    std::string price = std::to_string(draw.Whole(0, 250000));
    // One of four shapes, each about equally likely; the last adds spaces around the minus sign.
    switch (draw.Index(4)) {
      case 0:
        expressions.push_back(price + "*" + std::to_string(draw.Whole(1, 12)) + "*" +
                              draw.Decimal(0.3, 3, 2));
        break;
      case 1:
        expressions.push_back(draw.Decimal(0.5, 3, 2) + "*" + draw.Decimal(1, 3, 2) + "*" +
                              draw.Decimal(0.5, 1.5, 2) + "/" + draw.Decimal(0.5, 2.5, 2));
        break;
      case 2:
        expressions.push_back("(" + price + "+" + std::to_string(draw.Whole(0, 90000)) + ")*" +
                              draw.Decimal(1, 20, 1) + "/100");
        break;
      default:
        expressions.push_back(std::to_string(draw.Whole(4, 10)) + "*" + draw.Decimal(2, 30, 1) +
                              "+" + draw.Decimal(0.1, 9, 4) + " - " + draw.Decimal(0, 1, 2));
        break;
    }
  }
  return expressions;
}

}  // namespace tavrel::bench
