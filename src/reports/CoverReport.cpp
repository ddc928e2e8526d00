// CoverReport: the amount in words is the one a bid is judged by, so an
// amount that cannot be spelled right stops the print rather than print
// wrong words.
#include "reports/CoverReport.h"

#include <cmath>
#include <memory>

#include "data/NumberRules.h"
#include "data/TableWalk.h"
#include "data/TextRules.h"
#include "reports/NumberPattern.h"

namespace tavrel::reports {

namespace {

// The largest amount CheckSpellable accepts, so AmountInWords is only given amounts with at most
// 13 digits.
constexpr double kLargestSpelled = 9999999999999.0;  // 13 digits

// Length of the text between its first and last non-blank; an empty or all-blank code gives 0,
// since end is npos whenever begin is.
size_t TrimmedLength(std::string_view text) {
  size_t end = text.find_last_not_of(' ');
  size_t begin = text.find_first_not_of(' ');
  return end == std::string_view::npos ? 0 : end - begin + 1;
}

std::string WithSeparators(double amount) { return FormatNumber(amount, "#,##0"); }

}  // namespace

std::string DefaultCoverTitle() { return data::Cp949Text("산  출  내  역  서"); }

// The first record walked fixes the level: with codes "01", "0101", "02" the level is 2, so "01"
// and "02" are summed and "0101" is skipped.
Result<double> BidTotal(xbase::Table& categories) {
  // The sum is kept in long double and narrowed only once at the end, so long walks lose less
  // precision.
  long double total = 0;
  size_t level = 0;
  bool first = true;
  Status status = data::ForEachRecord(categories, [&] {
    size_t length = TrimmedLength(categories.GetTextView("CODE"));
    if (first) level = length;
    first = false;
    if (length == level) {
      total += static_cast<long double>(categories.GetFloat("CST")) + categories.GetFloat("LABOR") +
               categories.GetFloat("EXPEN");
    }
    return Status::Ok();
  });
  if (!status.ok()) return status;
  return static_cast<double>(total);
}

Status CoverReport::TakeBidTotal(data::DataModuleTav10& module) {
  xbase::Table& categories = module.Main("EKOG10");
  // On any failure amount_ keeps its old value.
  if (!categories.IsActive()) return Status::NotFound("EKOG10 is not open");
  // A second handle on the same file, opened shared and ordered by CODE, so the main table's
  // position is untouched; it is closed whether or not the walk succeeded.
  std::unique_ptr<xbase::Table> cursor = module.NewHandle("EKOG10");
  Status status = cursor->Open(categories.path(), xbase::ShareMode::kShared);
  if (status.ok()) status = cursor->SetOrder("CODE");
  Result<double> total = status.ok() ? BidTotal(*cursor) : Result<double>(status);
  cursor->Close();
  if (!total.ok()) return total.status();
  amount_ = *total;
  return Status::Ok();
}

Status CheckSpellable(double amount) {
  // Only whole, non-negative amounts up to kLargestSpelled pass; 1234.5 fails the floor test, and
  // a NaN fails every comparison and falls to the error.
  if (amount >= 0 && amount <= kLargestSpelled && std::floor(amount) == amount) return Status::Ok();
  // Amounts that are not finite or are too large for the grouped pattern are shown with the empty
  // pattern instead.
  std::string shown = std::isfinite(amount) && std::fabs(amount) < 1e18 ? FormatNumber(amount, "#,##0.####")
                                                                         : FormatNumber(amount, "");
  return Status::InvalidArgument(data::Cp949Text("입찰금액 ") + shown +
                                 data::Cp949Text("원은 한글 금액으로 쓸 수 없습니다.\r\r0원부터 "
                                                 "9,999,999,999,999원까지의 원 단위 금액만 씁니다."));
}

Status CoverReport::CheckEntries() const {
  // An empty sum passes because it prints the held amount; otherwise the sum with blanks and
  // commas stripped must read as a number.
  if (entries.sum.empty() || !data::IsNotNumber(data::StripNumberText(entries.sum))) return Status::Ok();
  return Status::InvalidArgument(data::Cp949Text("입찰금액을 숫자로 읽을 수 없습니다.\r\r입찰금액 : ") + entries.sum +
                                 data::Cp949Text("\r\r숫자와 쉼표로만 입력하십시오."));
}

Result<ComputedField> CoverReport::Computed(std::string_view name) {
  if (name == "G-TITLE") return ComputedField::Text(entries.title);
  if (name == "G-MNGNO") return ComputedField::Text(entries.mng_no);
  if (name == "G-GONGSANAME") return ComputedField::Text(entries.gongsa_name);
  if (name == "G-SUM") return SumField();
  if (name == "G-HANSUM") return WordsField();
  if (name == "G-COMPANY") return ComputedField::Text(entries.company);
  if (name == "G-OWNER") return ComputedField::Text(entries.owner);
  // Any other item name prints as empty text.
  return ComputedField::Text({});
}

Result<ComputedField> CoverReport::SumField() {
  const std::string won = data::Cp949Text("(￦");
  // Nothing typed: the amount held, which is the bid total until a sum is typed.
  if (entries.sum.empty()) return ComputedField::Text(won + WithSeparators(amount_) + ")");
  TAVREL_RETURN_IF_ERROR(CheckEntries());
  // The typed sum becomes the held amount, so a G-HANSUM printed after G-SUM spells what was typed
  // rather than the bid total.
  amount_ = static_cast<double>(data::TextToFloat(data::StripNumberText(entries.sum)));
  return ComputedField::Text(won + entries.sum + ")");
}

Result<ComputedField> CoverReport::WordsField() const {
  TAVREL_RETURN_IF_ERROR(CheckSpellable(amount_));
  return ComputedField::Text(data::AmountInWords(amount_) + data::Cp949Text("원정"));
}

Status CoverReport::Print(ReportFrame& frame) {
  data::ProgressTarget& gauge = frame.Gauge();
  // The gauge has a single step, taken after the one main row.
  gauge.SetMaximum(1);
  gauge.SetPosition(0);
  BandEngine& engine = frame.engine();
  TAVREL_RETURN_IF_ERROR(frame.PrintFirstTitle());
  // The ST band prints only when the form defines one.
  if (engine.form().HasSt()) TAVREL_RETURN_IF_ERROR(engine.PrintBand(Band::kSt));
  TAVREL_RETURN_IF_ERROR(engine.PrintMainRow(true));
  gauge.Step();
  return engine.FillPage(Band::kDm, false);
}

}  // namespace tavrel::reports
