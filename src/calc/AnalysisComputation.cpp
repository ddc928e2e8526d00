/*
 * Recomputes the prices of analyses and sentence items from what they use. ComputeAnalysis has
 * ExpandAnalysisUse list every code a root uses, then computes them from the last to the first, so
 * each is worked out after what it uses. The codes done so far are kept in computed_. For an
 * analysis heading, ComputeOne copies prices onto its lines, then settles its percentage rows,
 * then sums its lines into subtotal rows and the heading. For a sentence item it runs the item's
 * SANSIK text through the interpreter. Every step moves the shared lines cursor, so each walk
 * first finds its starting line again.
 */
#include "calc/AnalysisComputation.h"

#include <cmath>
#include <vector>

#include "calc/AnalysisUse.h"
#include "data/CodeLookup.h"
#include "data/TextRules.h"
#include "xbase/Blanks.h"

namespace tavrel::calc {

using data::Extended;

namespace {

// Classes that data::ItemCodeClass gives a line's item code, as this code uses them: 6 is a
// percentage row, 7 a subtotal row, 4 another analysis found among the headings, and 5 a sentence
// item.
constexpr int kRateClass = 6;
constexpr int kSubtotalClass = 7;
constexpr int kAnalysisClass = 4;
constexpr int kSentenceClass = 5;
// Percentage rows based on other percentage rows settle in this many walks.
constexpr int kRateWalks = 8;

// Empty text and text of only blanks both count as blank, so a flag or mark holding spaces is
// unset.
bool IsBlank(std::string_view text) { return xbase::TrimBlanks(text).empty(); }

// A rate setting read as a whole number, halves to even.
long WholeSetting(const xbase::Table& row, int field) {
  // Under the default rounding mode, 1.5 and 2.5 both give 2, so a setting stored as 2.5 selects
  // case 2.
  return std::lrint(row.GetFloat(field));
}

Extended RoundedProject(Extended x, const data::Rounding& rounding) {
  return data::RoundAt(rounding.digits, rounding.mode, x);
}

}  // namespace

AnalysisComputation::AnalysisComputation(AnalysisCursors cursors, const data::Rounding& rounding,
                                         sentence::SentenceInterpreter& interpreter,
                                         data::Interaction& interaction, data::FieldOverflows* overflows)
    : cursors_(cursors),
      rounding_(rounding),
      interpreter_(interpreter),
      interaction_(interaction),
      overflows_(overflows),
      resource_fields_(PriceFields::Of(cursors.resources)),
      heading_fields_(PriceFields::Of(cursors.headings)),
      line_fields_(PriceFields::Of(cursors.lines)) {
  // Field indices are looked up once here, so the walks over many lines read their fields by
  // index.
  const xbase::Table& lines = cursors.lines;
  line_code_ = lines.FindField("CODE");
  line_item_code_ = lines.FindField("CODE1");
  line_quantity_ = lines.FindField("QUAN");
  line_mark_ = lines.FindField("GUB1");
  // line_flags_[0] to [7] hold JUK1 to JUK8; a percentage row whose code ends in digit n sums the
  // lines flagged in JUKn.
  for (int n = 0; n < 8; ++n) line_flags_[n] = lines.FindField("JUK" + std::to_string(n + 1));
  line_base_ = lines.FindField("SONJUK");
  line_target_ = lines.FindField("SONSAVE");
  line_rate_ = lines.FindField("JUKYULL");
}

Status AnalysisComputation::ComputeAnalysis(std::string_view code) {
  // Trimmed so that a code with trailing blanks matches its entry in computed_.
  std::string root(xbase::TrimTrailingBlanks(code));
  if (computed_.count(root)) return Status::Ok();
  AnalysisUseOptions options;
  options.with_sentences = true;
  // What a computed analysis uses was computed before it: no need to walk it.
  options.settled = &computed_;
  std::vector<AnalysisUse> uses;
  // Fills `uses` and yields false on a circular use, leaving nothing computed.
  Result<bool> expanded = ExpandAnalysisUse(cursors_.headings, cursors_.lines, &cursors_.sentences,
                                            options, root, uses, interaction_);
  if (!expanded.ok()) return expanded.status();
  if (!*expanded) return Status::Ok();  // a circular use, already reported
  // From the last use to the first: whatever an entry uses comes before it.
  for (auto use = uses.rbegin(); use != uses.rend(); ++use) {
    std::string used(xbase::TrimTrailingBlanks(use->code));
    if (computed_.count(used)) continue;
    // An error stops the walk at once; the uses after it stay uncomputed and unmarked, so a later
    // call tries them again.
    Status status = ComputeOne(used);
    if (!status.ok()) return status;
    computed_.insert(used);
  }
  return Status::Ok();
}

Status AnalysisComputation::ComputeOne(const std::string& code) {
  // A code found among the headings is not looked up among the sentences; a code in neither is
  // left as it is.
  Result<bool> heading = data::FindWholeCode(cursors_.headings, code);
  if (!heading.ok()) return heading.status();
  if (*heading) {
    // Reset first, because TransferOneLine only ever sets it to true.
    has_rate_rows_ = false;
    Status status = TransferLinePrices(code);
    // The transfer has seen every line: without a percentage row the rate
    // walk would only read them again.
    if (status.ok() && has_rate_rows_) status = ComputeRateLines(code);
    if (status.ok()) status = SumAnalysisLines(code);
    return status;
  }
  Result<bool> sentence = data::FindWholeCode(cursors_.sentences, code);
  if (!sentence.ok()) return sentence.status();
  return *sentence ? EvaluateSentenceItem(code) : Status::Ok();
}

Result<bool> AnalysisComputation::FirstLine(std::string_view code) {
  return data::FindWholeCode(cursors_.lines, xbase::TrimTrailingBlanks(code));
}

bool AnalysisComputation::OnLineOf(std::string_view code) const {
  const xbase::Table& lines = cursors_.lines;
  // The walk ends at end of file, on record 0, or at the first line of another code, so the lines
  // of one analysis are read as one run.
  return !lines.Eof() && lines.RecNo() != 0 && lines.GetTextView(line_code_) == xbase::TrimTrailingBlanks(code);
}

Status AnalysisComputation::TransferLinePrices(std::string_view code) {
  Result<bool> found = FirstLine(code);
  if (!found.ok()) return found.status();
  if (!*found) return Status::Ok();
  while (OnLineOf(code)) {
    TAVREL_RETURN_IF_ERROR(TransferOneLine());
    TAVREL_RETURN_IF_ERROR(cursors_.lines.Next());
  }
  return Status::Ok();
}

Status AnalysisComputation::TransferOneLine() {
  xbase::Table& lines = cursors_.lines;
  std::string item_code(lines.GetTextView(line_item_code_));
  int code_class = data::ItemCodeClass(item_code);
  if (code_class == kRateClass) has_rate_rows_ = true;
  // Percentage rows are priced later by ComputeRateRow and subtotal rows by SumAnalysisLines, so
  // the transfer leaves both untouched. A line whose source cannot be found also keeps its prices.
  if (code_class == kRateClass || code_class == kSubtotalClass) return Status::Ok();
  PriceSet prices;
  if (code_class == kSentenceClass) {
    Result<bool> found = data::FindWholeCode(cursors_.sentences, item_code);
    if (!found.ok()) return found.status();
    if (!*found) return Status::Ok();
    const xbase::Table& sentences = cursors_.sentences;
    for (int k = 0; k < kPriceColumns; ++k) {
      // A sentence item has one CST and one EXPEN value, so every price column gets the same
      // value.
      prices.material[k] = sentences.GetFloat("CST");
      prices.expense[k] = sentences.GetFloat("EXPEN");
    }
    prices.labour = sentences.GetFloat("LABOR");
  } else if (code_class == kAnalysisClass) {
    Result<bool> found = data::FindWholeCode(cursors_.headings, item_code);
    if (!found.ok()) return found.status();
    if (!*found) return Status::Ok();
    prices = ReadPrices(cursors_.headings, heading_fields_);
  } else {
    Result<std::optional<PriceSet>> resource = ResourcePrices(item_code);
    if (!resource.ok()) return resource.status();
    if (!*resource) return Status::Ok();
    prices = **resource;
  }
  return WritePrices(lines, line_fields_, prices, overflows_);
}

// Looked up once a recalculation: the analyses' recalculation writes no
// resource, and thousands of lines name the same few.
Result<std::optional<PriceSet>> AnalysisComputation::ResourcePrices(const std::string& code) {
  auto known = resource_prices_.find(code);
  if (known != resource_prices_.end()) return known->second;
  Result<bool> found = data::FindWholeCode(cursors_.resources, code);
  if (!found.ok()) return found.status();
  std::optional<PriceSet> prices;
  if (*found) prices = ReadPrices(cursors_.resources, resource_fields_);
  // Misses are cached as well, so a code that is absent is not searched again on every line that
  // names it.
  resource_prices_.emplace(code, prices);
  return prices;
}

PriceSet AnalysisComputation::AmountsOfCurrentLine() const {
  const xbase::Table& lines = cursors_.lines;
  // The quantity is parsed from the field's text, then LineAmounts multiplies the line's prices by
  // it and rounds the result.
  Extended quantity = data::TextToFloat(lines.GetTextView(line_quantity_));
  return LineAmounts(ReadPrices(lines, line_fields_), quantity, rounding_);
}

Status AnalysisComputation::ComputeRateLines(std::string_view code) {
  for (int walk = 0; walk < kRateWalks; ++walk) {
    bool has_rate_row = false;
    bool changed = false;
    Result<bool> found = FirstLine(code);
    if (!found.ok()) return found.status();
    xbase::Table& lines = cursors_.lines;
    while (*found && OnLineOf(code)) {
      std::string_view item_code = lines.GetTextView(line_item_code_);
      if (data::ItemCodeClass(item_code) == kRateClass) {
        has_rate_row = true;
        // The last character of the item code picks the JUK column; for example, a code ending in
        // '3' sums the lines flagged in JUK3.
        char flag = item_code.empty() ? 0 : item_code.back();
        TAVREL_RETURN_IF_ERROR(ComputeRateRow(code, flag, changed));
      }
      TAVREL_RETURN_IF_ERROR(lines.Next());
    }
    // A walk reads only what the lines hold and writes only the percentage
    // rows: one that changed none of them leaves every later walk the same
    // lines, and so nothing to change either.
    if (!has_rate_row || !changed) break;
  }
  return Status::Ok();
}

Status AnalysisComputation::ComputeRateRow(std::string_view code, char flag, bool& changed) {
  if (flag < '1' || flag > '8') {
    return Status::InvalidArgument("a percentage row's code must end in 1 to 8");
  }
  xbase::Table& lines = cursors_.lines;
  int flag_field = line_flags_[flag - '1'];
  // The sum below moves the cursor through the whole analysis, so the percentage row is bookmarked
  // and returned to before it is written.
  std::string rate_row = lines.GetBookmark();
  PriceSet base;
  Result<bool> found = FirstLine(code);
  if (!found.ok()) return found.status();
  while (*found && OnLineOf(code)) {
    bool flagged = !IsBlank(lines.GetTextView(flag_field));
    // Subtotals are left out of the base, but flagged percentage rows count with their current
    // prices. That is why one row can depend on another and needs further walks.
    if (flagged && data::ItemCodeClass(lines.GetTextView(line_item_code_)) != kSubtotalClass) {
      base.Add(AmountsOfCurrentLine());
    }
    TAVREL_RETURN_IF_ERROR(lines.Next());
  }
  TAVREL_RETURN_IF_ERROR(lines.GotoBookmark(rate_row));

  // A base of 1 is labour, 2 is expense, 3 is all three, and anything else is material. For
  // example, material 1,000 at a rate of 5 gives 50, before project rounding.
  long base_kind = WholeSetting(lines, line_base_);
  long target = WholeSetting(lines, line_target_);
  Extended rate = lines.GetFloat(line_rate_);
  Extended results[kPriceColumns];
  for (int k = 0; k < kPriceColumns; ++k) {
    Extended b = base_kind == 1   ? base.labour
                 : base_kind == 2 ? base.expense[k]
                 : base_kind == 3 ? base.material[k] + base.labour + base.expense[k]
                                  : base.material[k];
    results[k] = RoundedProject(b * rate / 100, rounding_);
  }
  PriceSet prices;
  // A target of 1 takes only the low column's result as labour; a target of 2 fills every expense
  // column, and any other value fills material.
  if (target == 1) {
    prices.labour = results[kLowColumn];
  } else {
    Extended(&column)[kPriceColumns] = target == 2 ? prices.expense : prices.material;
    for (int k = 0; k < kPriceColumns; ++k) column[k] = results[k];
  }
  // The fields are compared before and after the write, so `changed` reflects what the next walk
  // will actually read.
  PriceSet stored = ReadPrices(lines, line_fields_);
  TAVREL_RETURN_IF_ERROR(WritePrices(lines, line_fields_, prices, overflows_));
  if (!SamePrices(stored, ReadPrices(lines, line_fields_))) changed = true;
  return Status::Ok();
}

Status AnalysisComputation::SumAnalysisLines(std::string_view code) {
  Result<bool> found = FirstLine(code);
  if (!found.ok()) return found.status();
  if (!*found) return Status::Ok();  // no lines: the heading keeps its prices
  xbase::Table& lines = cursors_.lines;
  PriceSet running, total;
  // Lines with a non-blank GUB1 mark are left out of both sums. For example, lines of 100 and 200,
  // then a subtotal, then 50, give the subtotal 300 and the heading 350.
  while (OnLineOf(code)) {
    if (data::ItemCodeClass(lines.GetTextView(line_item_code_)) == kSubtotalClass) {
      TAVREL_RETURN_IF_ERROR(WritePrices(lines, line_fields_, running.Truncated(), overflows_));
      // Each subtotal holds only the lines since the previous subtotal, while `total` runs over
      // the whole analysis.
      running = PriceSet();
    } else if (IsBlank(lines.GetTextView(line_mark_))) {
      PriceSet amounts = AmountsOfCurrentLine();
      running.Add(amounts);
      total.Add(amounts);
    }
    TAVREL_RETURN_IF_ERROR(lines.Next());
  }
  Result<bool> heading = data::FindWholeCode(cursors_.headings, xbase::TrimTrailingBlanks(code));
  if (!heading.ok()) return heading.status();
  if (!*heading) return Status::Ok();
  return WritePrices(cursors_.headings, heading_fields_, total.Truncated(), overflows_);
}

Status AnalysisComputation::EvaluateSentenceItem(std::string_view code) {
  xbase::Table& sentences = cursors_.sentences;
  Result<bool> found = data::FindWholeCode(sentences, xbase::TrimTrailingBlanks(code));
  if (!found.ok()) return found.status();
  if (!*found) return Status::Ok();
  Result<std::string> text = sentences.ReadMemo(sentences.FindField("SANSIK"));
  if (!text.ok()) return text.status();
  // When the interpreter cannot compute the text, the item's stored prices stay as they are.
  if (!interpreter_.ComputeSentence(*text)) return Status::Ok();  // keeps its prices
  const sentence::SentenceTotals& totals = interpreter_.totals();
  static constexpr const char* kFields[3] = {"CST", "LABOR", "EXPEN"};
  // The totals are written in the same order as kFields: material to CST, labour to LABOR, expense
  // to EXPEN.
  return WriteCostFields(sentences, kFields, {totals.material, totals.labour, totals.expense}, overflows_);
}

}  // namespace tavrel::calc
