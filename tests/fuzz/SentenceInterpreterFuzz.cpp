// Fuzz target for the calculation-sentence interpreter: the input is one
// sentence (code page 949 bytes), priced against a few resources and one
// analysis heading. Any crash, hang or sanitizer report is a bug; so is a
// result that breaks the interpreter's contract: a failure stops at its first
// error, so there is at most one error line, and it reads "[n Line] : ..."
// with n a line of the sentence; success leaves no error; totals are whole
// units as the number rules judge them (on the 15-digit form, so a fraction
// beyond 15 digits no longer counts); and an interpreter that has just run
// another sentence gives the same answer as a fresh one.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/NumberRules.h"
#include "sentence/PriceSource.h"
#include "sentence/SentenceInterpreter.h"

namespace {

using tavrel::data::IsWhole;
using tavrel::sentence::PriceSource;
using tavrel::sentence::SentenceInterpreter;
using tavrel::sentence::UnitPrices;

void Require(bool condition) {
  if (!condition) std::abort();
}

class MapPriceSource final : public PriceSource {
 public:
  explicit MapPriceSource(std::map<std::string, UnitPrices, std::less<>> prices)
      : prices_(std::move(prices)) {}
  std::optional<UnitPrices> Find(std::string_view code) override {
    auto found = prices_.find(code);
    if (found == prices_.end()) return std::nullopt;
    return found->second;
  }

 private:
  std::map<std::string, UnitPrices, std::less<>> prices_;
};

// Codes of the classes looked up in the resources (1 to 3) and in the
// analysis headings (4); "5699001" (a sentence item) is in both, and found
// in neither, since its class is looked up nowhere.
MapPriceSource& Resources() {
  static MapPriceSource source({{"R1", {1500.7L, 200.9L, -3.5L}},
                                {"A0102", {0.5L, 12345678.9L, 0}},
                                {"5690001", {10, 20, 30}},
                                {"Z001", {-7.25L, 0, 1e15L}},
                                {"5699001", {1, 1, 1}}});
  return source;
}

MapPriceSource& Analyses() {
  static MapPriceSource source({{"5691001", {7000.99L, 0, 120}}, {"5699001", {1, 1, 1}}});
  return source;
}

// A sentence that leaves variables, cached codes, open amounts and an error
// behind in an interpreter.
constexpr std::string_view kEarlierSentence =
    "[R1]\r\nH=8, Q=2.456, N=3.25, CM=1.005, K=7\r\nMA*H=?TMA, LA=?TLA\r\n"
    "~5691001.E~*Q=?TEQ\r\n>\r\n20=?TMA\r\n>>[2]\r\n5=?TLA\r\nX=Y";

struct Outcome {
  bool ok;
  long double material, labour, expense;
  std::vector<std::string> errors;
  size_t lines;
};

Outcome Run(SentenceInterpreter& interpreter, std::string_view sentence) {
  bool ok = interpreter.ComputeSentence(sentence);
  const auto& totals = interpreter.totals();
  return {ok,
          totals.material,
          totals.labour,
          totals.expense,
          interpreter.errors(),
          interpreter.lines().size()};
}

size_t CountLines(std::string_view text) {
  size_t lines = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    ++lines;
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
  }
  bool unterminated = !text.empty() && text.back() != '\r' && text.back() != '\n';
  return lines + (unterminated ? 1 : 0);
}

void RequireErrorForm(const std::string& error, size_t line_count) {
  constexpr std::string_view kMarker = " Line] : ";
  Require(error.size() > 1 && error[0] == '[');
  size_t marker = error.find(kMarker);
  Require(marker != std::string::npos && marker > 1);
  size_t line = 0;
  for (size_t i = 1; i < marker; ++i) {
    Require(error[i] >= '0' && error[i] <= '9');
    line = line * 10 + static_cast<size_t>(error[i] - '0');
  }
  Require(line >= 1 && line <= line_count);
}

void RequireContract(const Outcome& run, size_t line_count) {
  Require(run.errors.size() <= 1);
  if (run.ok) Require(run.errors.empty());
  for (const std::string& error : run.errors) RequireErrorForm(error, line_count);
  Require(IsWhole(run.material) && IsWhole(run.labour) && IsWhole(run.expense));
  Require(run.lines <= line_count);
}

bool Same(long double a, long double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view sentence(reinterpret_cast<const char*>(data), size);
  SentenceInterpreter fresh(&Resources(), &Analyses());
  Outcome first = Run(fresh, sentence);
  RequireContract(first, CountLines(sentence));

  SentenceInterpreter reused(&Resources(), &Analyses());
  (void)reused.ComputeSentence(kEarlierSentence);
  Outcome second = Run(reused, sentence);
  Require(first.ok == second.ok && first.errors == second.errors && first.lines == second.lines);
  Require(Same(first.material, second.material) && Same(first.labour, second.labour) &&
          Same(first.expense, second.expense));
  return 0;
}
