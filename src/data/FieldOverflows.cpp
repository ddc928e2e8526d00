/*
 * Tries each number write first and only checks for an overflow when the table refuses it. The
 * check formats the value into the field's width. Each overflow is noted once per table, field and
 * record, or per row codes for a row not yet stored. Entries are kept in the order they were first
 * noted, with a map from that key to the entry's position. ReportAndClear turns the entries into
 * one code page 949 message, shows it and then empties both containers.
 */
#include "data/FieldOverflows.h"

#include <algorithm>
#include <cstdio>

#include "xbase/Blanks.h"
#include "xbase/NumericText.h"

namespace tavrel::data {

namespace {

// More lines would make a message box taller than the screen.
constexpr size_t kListedEntries = 30;

// Uses the stem of the table's open path in ASCII capitals, so "emst10.dbf" gives "EMST10".
std::string TableName(const xbase::Table& table) {
  std::string name = table.path().stem().string();
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c); });
  return name;
}

// What tells the row apart for the user: its codes and, on item and line
// rows, its sequence number.
std::string RowCodes(const xbase::Table& table) {
  std::string codes;
  // Missing or blank fields are skipped. The others are trimmed and joined by single spaces, so
  // CODE "0101 ", SEQ "  3" and CODE1 "A1" give "0101 3 A1".
  for (const char* field : {"CODE", "SEQ", "CODE1"}) {
    int index = table.FindField(field);
    if (index < 0) continue;
    std::string text = table.GetText(index);
    std::string_view trimmed = xbase::TrimBlanks(text);
    if (trimmed.empty()) continue;
    if (!codes.empty()) codes += ' ';
    codes += trimmed;
  }
  return codes;
}

std::string AmountText(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

}  // namespace

bool FieldCanHold(const xbase::Table& table, int index, double value) {
  const xbase::FieldInfo& field = table.Field(index);
  // Only number and integer fields can overflow.
  if (field.kind != xbase::FieldKind::kNumber && field.kind != xbase::FieldKind::kInteger) return true;
  // Only whether the value can be formatted in the field's length and decimals matters; the
  // scratch text itself is discarded.
  std::string scratch(field.length, ' ');
  return xbase::FormatNumericText(value, static_cast<int>(field.length), field.decimals, scratch.data()).ok();
}

Status FieldOverflows::SetNumber(xbase::Table& row, int index, double value) {
  Status status = row.SetFloat(index, value);
  // Only a failed write pays for the second formatting.
  if (status.ok() || index < 0 || index >= row.FieldCount() || FieldCanHold(row, index, value)) {
    // Reached on success, on an index outside the row's fields (checked before Field is read), or
    // on a failure that is not an overflow.
    return status;
  }
  // The field keeps its old value. The overflow is reported as success so the command runs on, and
  // it is shown at the end.
  Note(row, index, value);
  return Status::Ok();
}

void FieldOverflows::Note(const xbase::Table& row, int index, double value) {
  Entry entry{TableName(row), RowCodes(row), row.FieldName(index), value, row.RecNo()};
  // A row being inserted has no record number yet: its codes tell it apart.
  std::string key = entry.table + '\n' + entry.field + '\n' +
                    (entry.record != 0 ? std::to_string(entry.record) : entry.row);
  // A repeated key keeps the first entry's position, table, row codes and record, and only its
  // value changes. A key looks like "EKOG10\nHAB\n12".
  auto [known, added] = index_.emplace(std::move(key), entries_.size());
  if (!added) {
    entries_[known->second].value = value;
    return;
  }
  entries_.push_back(std::move(entry));
}

std::string FieldOverflows::Message() const {
  std::string text = Cp949Text(
      "금액이 너무 커서 저장하지 못한 값이 있습니다. 아래 항목은 이전 금액이 그대로 남아 있으므로 "
      "수량과 단가를 확인하십시오.\r");
  // With 45 entries, 30 lines are listed, followed by "... 외 15건".
  size_t listed = std::min(entries_.size(), kListedEntries);
  for (size_t i = 0; i < listed; ++i) {
    const Entry& entry = entries_[i];
    text += "\r" + entry.table + " [" + entry.row + "] " + entry.field + " = " + AmountText(entry.value);
  }
  if (entries_.size() > listed) {
    text += "\r" + Cp949Text("... 외 ") + std::to_string(entries_.size() - listed) + Cp949Text("건");
  }
  return text;
}

bool FieldOverflows::ReportAndClear(Interaction& interaction) {
  // When nothing was noted, nothing is shown.
  if (entries_.empty()) return true;
  interaction.ShowMessage(Message(), Cp949Text("재계산"), Icon::kError);
  // Both containers are cleared together so that no map position points past the entries.
  entries_.clear();
  index_.clear();
  return false;
}

}  // namespace tavrel::data
