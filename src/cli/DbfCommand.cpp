// DbfCommand: a faithful dump of a table, for tests, debugging and automation.
#include "cli/DbfCommand.h"

#include "cli/JsonWriter.h"
#include "xbase/Cp949.h"
#include "xbase/Table.h"

namespace tavrel::cli {

namespace {

using xbase::FieldKind;
using xbase::Table;

// Writes the current record as one object; a damaged memo fails the dump.
Status WriteRecord(const Table& table, JsonWriter& json) {
  json.BeginObject();
  for (int i = 0; i < table.FieldCount(); ++i) {
    const xbase::FieldInfo& field = table.Field(i);
    if (field.hidden) continue;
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

Status Dump(const std::string& path, std::FILE* out) {
  Table table;
  TAVREL_RETURN_IF_ERROR(table.Open(path, xbase::ShareMode::kShared));
  JsonWriter json;
  while (!table.Eof()) {
    json.Clear();
    TAVREL_RETURN_IF_ERROR(WriteRecord(table, json));
    std::string line = json.text();
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), out);
    TAVREL_RETURN_IF_ERROR(table.Next());
  }
  return Status::Ok();
}

}  // namespace

int RunDbfCommand(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
  if (args.size() != 1) {
    std::fprintf(err, "usage: tavrel-cli dbf FILE\n");
    return 2;
  }
  Status status = Dump(args[0], out);
  if (!status.ok()) {
    std::fprintf(err, "tavrel-cli: %s\n", status.message().c_str());
    return 1;
  }
  return 0;
}

}  // namespace tavrel::cli
