// The sentence is read as UTF-8 and handed to the interpreter as code page
// 949, as a project would hold it. Code references are priced from the
// project's resources and analysis headings when a project is given, and
// find nothing otherwise.
#include "cli/SentenceCommand.h"

#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

#include "cli/JsonWriter.h"
#include "cli/OpenedProject.h"
#include "data/WorkingSetPreparation.h"
#include "sentence/SentenceInterpreter.h"
#include "sentence/TablePriceSource.h"
#include "xbase/Cp949.h"
#include "xbase/PosixFileSystem.h"

namespace tavrel::cli {

namespace fs = std::filesystem;

namespace {

// Runs the sentence command. ReadWholeFile loads the sentence. With --project, the project is
// opened, ECOD20 is prepared if needed, and the ECOD20 and ECOD30 working tables are opened on
// their own CODE-ordered handles. Each table that opened is wrapped in a TablePriceSource for the
// interpreter; a missing one becomes a null source. WriteOutcome prints the totals and error list
// as one JSON object whether or not the computation succeeded, and the interpreter's result
// decides the exit code.
std::optional<std::string> ReadWholeFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A working table of the project opened on its own handle, ordered by CODE.
std::unique_ptr<xbase::Table> OpenPriceTable(const fs::path& work_dir, const char* file_name,
                                             std::FILE* err) {
  // A table file that is absent gives nullptr without a message. Only a failed order or open is
  // reported.
  auto path = xbase::FileSystem::Default()->FindIgnoringCase(work_dir / file_name);
  if (!path.ok()) return nullptr;
  auto table = std::make_unique<xbase::Table>();
  Status status = table->SetOrder("CODE");
  if (status.ok()) status = table->Open(*path, xbase::ShareMode::kShared);
  if (!status.ok()) {
    std::fprintf(err, "tavrel-cli: %s: %s\n", file_name, Cp949ToUtf8(status.message()).c_str());
    return nullptr;
  }
  return table;
}

void WriteOutcome(const sentence::SentenceInterpreter& interpreter, bool ok, std::FILE* out) {
  JsonWriter json;
  json.BeginObject();
  json.Key("ok");
  json.Bool(ok);
  json.Key("material");
  json.Number(static_cast<double>(interpreter.totals().material));
  json.Key("labour");
  json.Number(static_cast<double>(interpreter.totals().labour));
  json.Key("expense");
  json.Number(static_cast<double>(interpreter.totals().expense));
  json.Key("errors");
  json.BeginArray();
  for (const std::string& error : interpreter.errors()) json.String(Cp949ToUtf8(error));
  json.EndArray();
  json.EndObject();
  std::fprintf(out, "%s\n", json.text().c_str());
}

}  // namespace

int RunSentenceCommand(const std::vector<std::string>& args, CliInteraction& interaction,
                       std::FILE* out, std::FILE* err) {
  std::vector<std::string> positional;
  std::string project_path;
  for (size_t i = 0; i < args.size(); ++i) {
    // A trailing "--project" with no value is kept as a positional argument, which makes the count
    // check below fail.
    if (args[i] == "--project" && i + 1 < args.size()) {
      project_path = args[++i];
    } else {
      positional.push_back(args[i]);
    }
  }
  if (positional.size() != 1) {
    std::fprintf(err, "usage: tavrel-cli sentence FILE [--project PROJECT]\n");
    return 2;
  }
  std::optional<std::string> text = ReadWholeFile(positional[0]);
  if (!text) {
    std::fprintf(err, "tavrel-cli: %s cannot be read\n", positional[0].c_str());
    return 1;
  }
  // These are declared before the tables and the interpreter, so they are destroyed after them:
  // the tables close before the project's working files go.
  std::unique_ptr<OpenedProject> project;
  std::unique_ptr<xbase::Table> resources, analyses;
  if (!project_path.empty()) {
    auto program_dir = ProgramDirectory(err);
    if (!program_dir.ok()) return 1;
    project = std::make_unique<OpenedProject>(*program_dir, interaction);
    if (!project->Open(project_path, err)) return 1;
    data::DataModuleTav10& module = project->module();
    // The resources are prepared on demand, as a recalculation does.
    if (!module.Second("ECOD20").IsActive() && !data::PrepareTable(module, "ECOD20.DBF", "F", "Y")) {
      return 1;
    }
    const fs::path& work_dir = module.project().work_dir;
    resources = OpenPriceTable(work_dir, "ECOD20.DBF", err);
    analyses = OpenPriceTable(work_dir, "ECOD30.DBF", err);
  }
  // The price sources outlive the interpreter that holds pointers to them, because they are
  // declared before it.
  std::optional<sentence::TablePriceSource> resource_prices, analysis_prices;
  if (resources) resource_prices.emplace(*resources);
  if (analyses) analysis_prices.emplace(*analyses);
  sentence::SentenceInterpreter interpreter(resource_prices ? &*resource_prices : nullptr,
                                            analysis_prices ? &*analysis_prices : nullptr);
  bool ok = interpreter.ComputeSentence(Utf8ToCp949(*text));
  WriteOutcome(interpreter, ok, out);
  // The JSON is printed either way; only the exit code shows whether the sentence computed.
  return ok ? 0 : 1;
}

}  // namespace tavrel::cli
