#include "textio/ExportLines.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "data/NumberRules.h"
#include "textio/ProcurementCodes.h"
#include "textio/TextColumns.h"
#include "xbase/Blanks.h"

namespace tavrel::textio {

namespace {

Status DoesNotFit(std::string_view column, std::string_view value, int width) {
  return Status::InvalidArgument(std::string(column) + " " + std::string(value) + " (" +
                                 std::to_string(width) + " columns)");
}

std::string ValueText(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.15g", value);
  return text;
}

// A number right-aligned in its column, or the error naming the column.
Result<std::string> NumberColumn(std::string_view column, double value, int width) {
  std::optional<std::string> text = NumberText(value, width);
  if (!text) return DoesNotFit(column, ValueText(value), width);
  return RightAligned(*text, width);
}

// A number column that stays blank when it holds nothing (0).
Result<std::string> OptionalNumberColumn(std::string_view column, double value, int width) {
  if (value == 0) return std::string(static_cast<size_t>(width), ' ');
  return NumberColumn(column, value, width);
}

// A one-digit option column (SONJUK, SONSAVE): the digit, or a blank.
char OptionDigit(double value) {
  bool digit = value >= 1 && value <= 9 && value == static_cast<int>(value);
  return digit ? static_cast<char>('0' + static_cast<int>(value)) : ' ';
}

// A text that must not be cut, right-aligned.
Result<std::string> WholeTextColumn(std::string_view column, std::string_view value, int width) {
  value = xbase::TrimTrailingBlanks(value);
  if (value.size() > static_cast<size_t>(width)) return DoesNotFit(column, value, width);
  return RightAligned(value, width);
}

// A quantity that passes the amount test and is itself a well-formed number:
// no blanks inside (which the reader would squeeze out into another number),
// not a lone ".".
std::optional<double> PlainNumber(std::string_view text) {
  text = xbase::TrimBlanks(text);
  if (data::IsNotNumber(text) || text.find(' ') != std::string_view::npos) return std::nullopt;
  std::string copy(text);
  char* end = nullptr;
  double value = std::strtod(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size()) return std::nullopt;
  return value;
}

// The UNITPART.TXT quantity: a plain number in the files' number form;
// anything else (a formula, a unit written in) as it stands.
Result<std::string> ComponentQuantity(std::string_view quan) {
  std::optional<double> number = PlainNumber(quan);
  if (number) return NumberColumn("QUAN", *number, 10);
  return WholeTextColumn("QUAN", quan, 10);
}

struct LineParts {
  std::string quan;
  std::string cst, labor, expen;
  std::string jukyull;
};

// The number columns shared by both row layouts; the first that does not fit
// is the error.
Status FillNumbers(const StagedRow& row, LineParts& parts) {
  Result<std::string> columns[] = {
      NumberColumn("CST", row.cst, 12), NumberColumn("LABOR", row.labor, 12),
      NumberColumn("EXPEN", row.expen, 12), OptionalNumberColumn("JUKYULL", row.jukyull, 6)};
  for (const auto& column : columns) {
    if (!column.ok()) return column.status();
  }
  parts.cst = *columns[0];
  parts.labor = *columns[1];
  parts.expen = *columns[2];
  parts.jukyull = *columns[3];
  return Status::Ok();
}

// Columns from NAME to the supplied-material mark, which both layouts share.
std::string RowTail(const StagedRow& row, const LineParts& parts, bool supplied) {
  std::string line;
  line += LeftAligned(row.name, 30);
  line += LeftAligned(row.stad, 30);
  line += LeftAligned(row.unit, 6);
  line += parts.quan;
  line += parts.cst;
  line += parts.labor;
  line += parts.expen;
  line += LeftAligned(row.remark, 12);
  line += RightAligned(xbase::TrimTrailingBlanks(row.soksung).substr(0, 2), 2);
  line += OptionDigit(row.sonjuk);
  line += OptionDigit(row.sonsave);
  line += parts.jukyull;
  line += supplied ? '1' : ' ';
  return line;
}

}  // namespace

std::string MainLine(std::string_view code, std::string_view name,
                     std::string_view procurement_name) {
  return LeftAligned(code, 10) + LeftAligned(name, 80) +
         ProcurementCode(xbase::TrimBlanks(procurement_name));
}

Result<std::string> CategoryLine(std::string_view code, std::string_view name, double sets) {
  Result<std::string> quantity = NumberColumn("SU", static_cast<double>(data::Truncate(sets)), 4);
  if (!quantity.ok()) return quantity.status();
  return CategoryCodeColumn(code) + LeftAligned(xbase::TrimBlanks(name), 30) + *quantity;
}

Result<std::string> AnalysisLine(const AnalysisHeading& heading) {
  Result<std::string> amounts[] = {NumberColumn("CST", heading.material, 12),
                                   NumberColumn("LABOR", heading.labour, 12),
                                   NumberColumn("EXPEN", heading.expense, 12)};
  std::string line = LeftAligned(heading.code, 11) + LeftAligned(heading.name, 30) +
                     LeftAligned(heading.stad, 30) + LeftAligned(heading.unit, 6);
  for (const auto& amount : amounts) {
    if (!amount.ok()) return amount.status();
    line += *amount;
  }
  return line;
}

Result<std::string> ItemLine(const StagedRow& row) {
  LineParts parts;
  Result<std::string> quan = WholeTextColumn("QUAN", row.quan, 10);
  if (!quan.ok()) return quan.status();
  parts.quan = *quan;
  TAVREL_RETURN_IF_ERROR(FillNumbers(row, parts));
  bool supplied = xbase::TrimTrailingBlanks(row.jigupjaje) == AgencySuppliedMark();
  return CategoryCodeColumn(row.code) + LeftAligned(row.code1, 11) + RowTail(row, parts, supplied);
}

Result<std::string> ComponentLine(const StagedRow& row) {
  LineParts parts;
  Result<std::string> quan = ComponentQuantity(row.quan);
  if (!quan.ok()) return quan.status();
  parts.quan = *quan;
  TAVREL_RETURN_IF_ERROR(FillNumbers(row, parts));
  bool supplied = !xbase::TrimBlanks(row.jigupjaje).empty();
  return LeftAligned(row.code, 11) + LeftAligned(row.code1, 11) + RowTail(row, parts, supplied);
}

}  // namespace tavrel::textio
