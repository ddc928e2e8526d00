// RecordJson: one writer for every command that prints records.
#include "cli/RecordJson.h"

#include <string>

#include "xbase/Cp949.h"

namespace tavrel::cli {

using xbase::FieldKind;

// Turns table records into JSON. WriteRecordJson builds one object from the current record,
// skipping hidden fields and, unless asked, calculated ones, and picks the JSON type from each
// field's kind. WriteRecordLines repeats this for each record, reusing one JsonWriter that is
// cleared for each line.
Status WriteRecordJson(const xbase::Table& table, JsonWriter& json, bool with_calculated) {
  json.BeginObject();
  for (int i = 0; i < table.FieldCount(); ++i) {
    const xbase::FieldInfo& field = table.Field(i);
    if (field.hidden || (table.IsCalculated(i) && !with_calculated)) continue;
    json.Key(Cp949ToUtf8(field.name));
    switch (field.kind) {
      case FieldKind::kNumber:
      case FieldKind::kInteger:
      case FieldKind::kBinaryInteger:
      case FieldKind::kDouble:
      case FieldKind::kCurrency:
        json.Number(table.GetFloat(i));
        break;
      case FieldKind::kLogical:
        json.Bool(table.GetBool(i));
        break;
      case FieldKind::kMemo:
      case FieldKind::kBinaryMemo: {
        auto memo = table.ReadMemo(i);
        // A memo that cannot be read ends the output, with the record number added to the error.
        if (!memo.ok()) return memo.status().WithContext("record " + std::to_string(table.RecNo()));
        json.String(Cp949ToUtf8(*memo));
        break;
      }
      default:
        json.String(Cp949ToUtf8(table.GetText(i)));
    }
  }
  json.EndObject();
  return Status::Ok();
}

Status WriteRecordLines(xbase::Table& table, std::string_view key_prefix, std::FILE* out, bool with_calculated) {
  JsonWriter json;
  while (!table.Eof() && table.RecNo() != 0) {
    // With a prefix, the first key that does not start with it ends the output; for example,
    // prefix "A1" stops at key "A2". Records before the first match are not skipped.
    if (!key_prefix.empty() && table.CurrentKey().compare(0, key_prefix.size(), key_prefix) != 0) break;
    json.Clear();
    TAVREL_RETURN_IF_ERROR(WriteRecordJson(table, json, with_calculated));
    std::string line = json.text();
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), out);
    // A failing Next ends the output with its error, after the lines already written.
    TAVREL_RETURN_IF_ERROR(table.Next());
  }
  return Status::Ok();
}

}  // namespace tavrel::cli
