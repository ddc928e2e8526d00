/*
 * Builds the text of an equipment-cost calculation sentence from a fixed template. Its variables
 * are drawn from a Draw, and the codes in SentenceReferences are inserted where the template takes
 * a machine, fuel, operator or analysis. Each call draws values in the same fixed order. The text
 * therefore depends on the Draw's state as well as on the references, and adding or reordering
 * lines changes every later draw.
 */
#include "EstimateSentences.h"

#include <vector>

#include "data/Interaction.h"

namespace tavrel::bench {

namespace {

std::string Decimal(Draw& draw, double low, double high, int places) {
  return QuantityText(draw.Between(low, high), places);
}

}  // namespace

std::string SentenceText(Draw& draw, const SentenceReferences& r) {
  // Function-local statics are converted to code page 949 on the first call only; later calls
  // reuse the converted text.
  static const std::string kHeading = data::Cp949Text("'시간당 작업량 산출'");
  static const std::string kHours = data::Cp949Text(" '1일 운전시간 {H}시간'");
  static const std::string kBucket = data::Cp949Text(" ;버킷용량 m3");
  static const std::string kOutput = data::Cp949Text(" '시간당 작업량 {W} m3/hr'");
  static const std::string kMaterial = data::Cp949Text(" '재료비'");
  static const std::string kLabour = data::Cp949Text(" '노무비'");
  static const std::string kExpense = data::Cp949Text(" ;경비(손료)");
  static const std::string kFuel = data::Cp949Text(" '주연료 {L} L/hr'");
  static const std::string kOperator = data::Cp949Text(" '운전원'");
  static const std::string kWear = data::Cp949Text(" '타이어 마모 및 소모품'");
  std::vector<std::string> lines = {
      "[" + r.machine + "]" + data::Cp949Text(" ;기계경비 산출근거"),
      kHeading,
      "H=" + std::to_string(draw.Whole(6, 10)) + kHours,
      "Q=" + Decimal(draw, 0.4, 1.6, 2) + kBucket,
      "K=" + Decimal(draw, 0.8, 1.0, 2) + ", F=" + Decimal(draw, 1.1, 1.35, 2) + ", E=" +
          Decimal(draw, 0.55, 0.85, 2) + ", CM=" + Decimal(draw, 18, 36, 1),
      "W=3600*Q*K*F*E/CM" + kOutput,
      "L=" + Decimal(draw, 4, 30, 1) + ", P=" + Decimal(draw, 0.5, 1.5, 2),
      "MA/W=?TMA" + kMaterial,
      "LA/W=?TLA" + kLabour,
      "EQ/W=?TEQ" + kExpense,
      "~" + r.fuel + ".M~*L/W=?TMA" + kFuel,
      "~" + r.operator_ + ".L~*P/H/W=?TLA" + kOperator,
      "~" + r.analysis + (draw.Chance(0.5) ? ".E~" : ".M~") + "*" + Decimal(draw, 0.01, 0.2, 2) + "=?TEQ" + kWear,
      ">",
  };
  // Appends CR LF after every line and then cuts the last pair, so the text ends at ">" with no
  // trailing line break; the list is never empty, so the cut never underflows.
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  text.resize(text.size() - 2);
  return text;
}

}  // namespace tavrel::bench
