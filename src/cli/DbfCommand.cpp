// DbfCommand: a faithful dump of a table, in record or tag order, and the
// engine-level tools that build a table's index tags and check them.
#include "cli/DbfCommand.h"

#include "cli/JsonWriter.h"
#include "cli/RecordJson.h"
#include "xbase/Cp949.h"
#include "xbase/Table.h"

namespace tavrel::cli {

namespace {

using xbase::Table;

// The parsed command line: a dump (order, seek), a set of tags to build, or a check; ParseOptions
// allows only one of these modes at a time.
struct DbfOptions {
  std::string path;
  std::string order;
  std::string seek;  // code page 949
  // Marks that --seek was given, apart from the key's text.
  bool has_seek = false;
  bool check = false;
  std::vector<std::pair<std::string, std::string>> tags;  // name, expression
};

const char kUsage[] =
    "usage: tavrel-cli dbf FILE [--order TAG [--seek KEY]]\n"
    "       tavrel-cli dbf FILE --index NAME=EXPR [NAME=EXPR ...]\n"
    "       tavrel-cli dbf FILE --check\n";

// Parses the arguments after "dbf"; false on a usage error.
bool ParseOptions(const std::vector<std::string>& args, DbfOptions& options) {
  size_t i = 0;
  for (; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // When --order or --seek is the last argument, it has no value and falls through to the final
    // else, which is a usage error.
    if (arg == "--order" && i + 1 < args.size()) {
      options.order = args[++i];
    } else if (arg == "--seek" && i + 1 < args.size()) {
      options.seek = Utf8ToCp949(args[++i]);
      options.has_seek = true;
    } else if (arg == "--check") {
      options.check = true;
    } else if (arg == "--index") {
      // --index takes every following argument up to the next one that starts with "--"; each must
      // be NAME=EXPR with a non-empty name. For "--index A=X B=Y --check", two tags are taken and
      // --check is read next.
      for (++i; i < args.size() && args[i].rfind("--", 0) != 0; ++i) {
        size_t equals = args[i].find('=');
        if (equals == std::string::npos || equals == 0) return false;
        options.tags.emplace_back(args[i].substr(0, equals), Utf8ToCp949(args[i].substr(equals + 1)));
      }
      if (options.tags.empty()) return false;
      // Steps back one so that the outer loop's ++i lands on the argument that stopped the inner
      // loop, not past it.
      --i;
    } else if (arg.rfind("--", 0) != 0 && options.path.empty()) {
      options.path = arg;
    } else {
      return false;
    }
  }
  if (options.path.empty()) return false;
  // --seek needs --order, --index excludes both of them, and --check excludes every other option.
  if (options.has_seek && options.order.empty()) return false;
  if (!options.tags.empty() && (!options.order.empty() || options.has_seek)) return false;
  if (options.check && (!options.tags.empty() || !options.order.empty() || options.has_seek)) return false;
  return true;
}

// Index problems are only warned about, converted to UTF-8; they do not stop the command.
void ReportIndexProblems(const Table& table, std::FILE* err) {
  for (const std::string& problem : table.IndexProblems()) {
    std::fprintf(err, "tavrel-cli: warning: %s\n", Cp949ToUtf8(problem).c_str());
  }
}

// Opens the table shared, sets the order, then starts either at the seek's result or at the first
// record and writes the records from there. The seek key is handed on as the prefix; without
// --seek an empty prefix goes instead.
Status Dump(const DbfOptions& options, std::FILE* out, std::FILE* err) {
  Table table;
  TAVREL_RETURN_IF_ERROR(table.Open(options.path, xbase::ShareMode::kShared));
  TAVREL_RETURN_IF_ERROR(table.SetOrder(options.order));
  // After the order is set: its tag's keys are read (and checked) then.
  ReportIndexProblems(table, err);
  if (options.has_seek) {
    auto found = table.Seek(options.seek);
    // A failed seek ends the dump with its status, and nothing is written.
    if (!found.ok()) return found.status();
  } else {
    TAVREL_RETURN_IF_ERROR(table.First());
  }
  std::string_view prefix = options.has_seek ? std::string_view(options.seek) : std::string_view();
  return WriteRecordLines(table, prefix, out);
}

Status BuildTags(const DbfOptions& options, std::FILE* err) {
  Table table;
  // Opened exclusively because the tags are created in it. The tags are built in the order given;
  // the first failure stops the command, and the tag's name is added to its message.
  TAVREL_RETURN_IF_ERROR(table.Open(options.path, xbase::ShareMode::kExclusive));
  ReportIndexProblems(table, err);
  for (const auto& [name, expression] : options.tags) {
    TAVREL_RETURN_IF_ERROR(table.CreateTag(name, expression).WithContext("tag " + name));
  }
  // Commit runs only after every tag has been created.
  return table.Commit();
}

// Compares every tag with the records; one JSON object, {"problems": [...]},
// and false when there is any.
Result<bool> Check(const DbfOptions& options, std::FILE* out) {
  Table table;
  TAVREL_RETURN_IF_ERROR(table.Open(options.path, xbase::ShareMode::kShared));
  // A failure to read the index is an error status; the problems found are a list, which may be
  // empty.
  auto problems = table.CheckIndex();
  if (!problems.ok()) return problems.status();
  JsonWriter json;
  json.BeginObject();
  json.Key("problems");
  json.BeginArray();
  for (const std::string& problem : *problems) json.String(Cp949ToUtf8(problem));
  json.EndArray();
  json.EndObject();
  std::fprintf(out, "%s\n", json.text().c_str());
  return problems->empty();
}

}  // namespace

// Exit codes: 2 with the usage text for bad arguments; for --check, 0 when no problem is found and
// 1 when one is found or the table cannot be read; otherwise 1 for any failure.
int RunDbfCommand(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
  DbfOptions options;
  if (!ParseOptions(args, options)) {
    std::fputs(kUsage, err);
    return 2;
  }
  if (options.check) {
    auto sound = Check(options, out);
    if (!sound.ok()) std::fprintf(err, "tavrel-cli: %s\n", Cp949ToUtf8(sound.status().message()).c_str());
    return sound.ok() && *sound ? 0 : 1;
  }
  // Tags to build select BuildTags; otherwise the table is dumped.
  Status status = options.tags.empty() ? Dump(options, out, err) : BuildTags(options, err);
  if (!status.ok()) {
    std::fprintf(err, "tavrel-cli: %s\n", Cp949ToUtf8(status.message()).c_str());
    return 1;
  }
  return 0;
}

}  // namespace tavrel::cli
