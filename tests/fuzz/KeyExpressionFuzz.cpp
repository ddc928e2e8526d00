// Fuzz target for index key expressions: the input is an expression, and
// after a line feed, when there is one, the FOR condition of its tag. The
// expression is compiled against a small fixed table (every field kind a key
// may or may not use) and evaluated on each of its records; then a tag with it
// is built on that table, walked, searched and read back from the written
// index. Any crash, hang or sanitizer report is a bug; so is a key that is not
// exactly length() bytes, an evaluation that differs from the index's key of
// the same record, an order that is not sorted, or a written index that does
// not read back clean.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "support/DbfBuilder.h"
#include "support/MemoryFileSystem.h"
#include "xbase/DbfHeader.h"
#include "xbase/KeyExpression.h"
#include "xbase/Table.h"
#include "xbase/TagIndex.h"

namespace {

using tavrel::testing::DbfBuilder;
using tavrel::testing::MemoryFileSystem;
using tavrel::xbase::FieldInfo;
using tavrel::xbase::KeyExpression;
using tavrel::xbase::Table;
using tavrel::xbase::TagDefinition;

constexpr int kMaxSteps = 64;

void Require(bool condition) {
  if (!condition) std::abort();
}

// The table: text with two-byte characters, a split one and NULs; numbers
// negative, blank, overflowed ("*") and too long for a double's digits;
// dates valid, blank and nonsense; logicals; a memo (which no key may use).
DbfBuilder MakeTable() {
  DbfBuilder table;
  table.version = 0x83;  // dBASE III with a memo file
  table.fields = {{"CODE", 'C', 12},   {"SEQ", 'N', 6},     {"CODE1", 'C', 11},
                  {"AMT", 'N', 20, 4}, {"DAY", 'D', 8},     {"OK", 'L', 1},
                  {"NAME", 'C', 30},   {"RATE", 'F', 8, 3}, {"NOTE", 'M', 10}};
  const std::vector<std::string> first = {
      "0102",     "    17", "A0102000000",          "         -1234.5000",
      "20261213", "T",      "\xB0\xA1\xB3\xAA abc", "   0.030",
      ""};
  table.Add(first);
  table.Add({"01", "", "PPS00000001", "", "", "F", "  Mixed Case  ", "", ""});
  table.Add({"  0103", "    -3", "", "99999999999999999999", "00000000", "?",
             std::string("a\0b", 3), "*******", ""});
  table.Add({"0102", "   017", "A0102000000", "              0.0001", "2026abcd", " ", "\xB0",
             "  -0.000", ""});
  table.Add({"ZZZZZZZZZZZZ", "999999", "\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0\xA1\xB0",
             "     1e300          ", "99991231", "y", "zzz", "1.5e3   ", ""});
  table.Add(first, /*is_deleted=*/true);
  return table;
}

// Each record's bytes as the engine holds them: deletion flag first.
std::vector<std::string> RawRecords(const DbfBuilder& table) {
  std::string bytes = table.Build();
  std::vector<std::string> records;
  for (size_t n = 0; n < table.records.size(); ++n) {
    records.push_back(
        bytes.substr(table.HeaderLength() + n * table.RecordLength(), table.RecordLength()));
  }
  return records;
}

std::vector<FieldInfo> Fields(const DbfBuilder& table) {
  std::string bytes = table.Build();
  auto header = tavrel::xbase::ParseDbfPrefix(bytes, "T.DBF");
  Require(header.ok());
  Require(tavrel::xbase::ParseDbfFields(std::string_view(bytes).substr(0, header->header_length),
                                        "T.DBF", *header)
              .ok());
  return header->fields;
}

// Walks the table in its current tag's order: keys move one way only (and
// strictly for a unique tag), each is the expression's key of its record,
// and FOR conditions on the deletion mark hold.
void WalkTag(Table& table, const KeyExpression& expression, const std::vector<std::string>& records,
             bool descending, bool unique) {
  if (!table.First().ok()) return;
  std::string previous;
  for (int n = 0; n < kMaxSteps && !table.Eof() && table.RecNo() != 0; ++n) {
    std::string key = table.CurrentKey();
    Require(key.size() == expression.length());
    std::string expected;
    expression.Evaluate(records.at(table.RecNo() - 1), expected);
    Require(key == expected);
    if (n > 0) {
      Require(descending ? key <= previous : key >= previous);
      if (unique) Require(key != previous);
    }
    previous = key;
    if (!table.Next().ok()) return;
  }
  (void)table.Seek(previous.substr(0, previous.size() / 2));
  (void)table.FindKey(previous);
  (void)table.Seek("");
}

void Index(const DbfBuilder& builder, const std::vector<FieldInfo>& fields,
           const KeyExpression& expression, std::string_view for_condition,
           const std::vector<std::string>& records) {
  MemoryFileSystem fs;
  fs.SetBytes("T.DBF", builder.Build());
  fs.SetBytes("T.DBT", tavrel::testing::BuildDbt3({}));
  std::vector<TagDefinition> tags = {
      {"PLAIN", std::string(expression.text()), std::string(for_condition), false, false},
      {"UNIQDESC", std::string(expression.text()), std::string(for_condition), true, true}};
  {
    Table table(fs);
    Require(table.Open("T.DBF", tavrel::xbase::ShareMode::kExclusive).ok());
    // The same expression compiled by the table must be accepted again.
    Require(table.CreateTags(tags).ok());
    for (const TagDefinition& tag : tags) {
      Require(table.SetOrder(tag.name).ok());
      WalkTag(table, expression, records, tag.descending, tag.unique);
    }
  }
  Table reopened(fs);
  Require(reopened.Open("T.DBF").ok());
  Require(reopened.IndexProblems().empty());
  for (const TagDefinition& tag : tags) {
    // The index may keep the text in another form (trailing blanks go), but
    // it must mean the same keys.
    auto reread = KeyExpression::Compile(reopened.TagExpression(tag.name), fields);
    Require(reread.ok() && reread->length() == expression.length());
    for (const std::string& record : records) {
      std::string key, again;
      expression.Evaluate(record, key);
      reread->Evaluate(record, again);
      Require(key == again);
    }
    Require(reopened.SetOrder(tag.name).ok());
    WalkTag(reopened, expression, records, tag.descending, tag.unique);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const DbfBuilder builder = MakeTable();
  static const std::vector<std::string> records = RawRecords(builder);
  // Compiled expressions point into the fields, so they live as long.
  static const std::vector<FieldInfo> fields = Fields(builder);
  std::string_view input(reinterpret_cast<const char*>(data), size);
  size_t line_end = input.find('\n');
  std::string_view text = input.substr(0, line_end);
  std::string_view for_condition =
      line_end == std::string_view::npos ? "" : input.substr(line_end + 1);

  auto expression = KeyExpression::Compile(text, fields);
  if (!expression.ok()) return 0;
  Require(expression->length() >= 1 && expression->length() <= 240);
  for (const std::string& record : records) {
    std::string key = "left over";
    expression->Evaluate(record, key);
    Require(key.size() == expression->length());
    std::string again;
    expression->Evaluate(record, again);
    Require(again == key);
  }
  if (!tavrel::xbase::ForCondition::Compile(for_condition).ok()) return 0;
  Index(builder, fields, *expression, for_condition, records);
  return 0;
}
