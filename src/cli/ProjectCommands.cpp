// ProjectCommands: a project is opened into a working directory of its own
// and closed again — working files deleted — when the command ends.
#include "cli/ProjectCommands.h"

#include <memory>

#include "app/ProjectFiles.h"
#include "app/TextProjectFiles.h"
#include "calc/Recalculation.h"
#include "cli/JsonWriter.h"
#include "cli/OpenedProject.h"
#include "cli/RecordJson.h"
#include "data/FileRoutines.h"
#include "data/TableCatalogue.h"
#include "data/WorkingSetPreparation.h"
#include "xbase/Cp949.h"
#include "xbase/PosixFileSystem.h"

namespace tavrel::cli {

namespace fs = std::filesystem;

// Implements the info, dump, convert and export-text commands. Each one builds an OpenedProject
// from the program directory and opens the named project, and the project is closed on every
// return after that. info and dump read working tables through their own shared handles. convert
// and export-text first take the hold on their target with HoldTarget, then close all of the
// module's tables, then write. The exit code is 2 for a bad command line, 1 for a failure after
// parsing, and 0 for success.
int RunInfoCommand(const std::vector<std::string>& args, CliInteraction& interaction, std::FILE* out,
                   std::FILE* err) {
  if (args.size() != 1) {
    std::fprintf(err, "usage: tavrel-cli info PROJECT\n");
    return 2;
  }
  auto program_dir = ProgramDirectory(err);
  if (!program_dir.ok()) return 1;
  OpenedProject project(*program_dir, interaction);
  if (!project.Open(args[0], err)) return 1;
  const data::ProjectState& state = project.module().project();
  JsonWriter json;
  json.BeginObject();
  json.Key("code");
  json.String(Cp949ToUtf8(state.project_code));
  json.Key("name");
  json.String(Cp949ToUtf8(state.project_name));
  json.Key("work_kind");
  json.String(Cp949ToUtf8(state.work_kind));
  json.Key("form");
  json.String(project.form());
  json.Key("tables");
  json.BeginObject();
  // Catalogue tables whose file is missing or will not open are skipped silently, so "tables"
  // lists only the tables present.
  for (const data::TableSpec& spec : data::Catalogue()) {
    auto found = xbase::FileSystem::Default()->FindIgnoringCase(state.work_dir / spec.file_name);
    if (!found.ok()) continue;
    xbase::Table table;
    if (!table.Open(*found, xbase::ShareMode::kShared).ok()) continue;
    auto count = table.VisibleRecordCount();
    // The key drops the last four characters of the file name, so "ECOD20.DBF" becomes "ECOD20". A
    // count that cannot be read is written as 0.
    json.Key(spec.file_name.substr(0, spec.file_name.size() - 4));
    json.Integer(count.ok() ? *count : 0);
  }
  json.EndObject();
  json.EndObject();
  std::fprintf(out, "%s\n", json.text().c_str());
  return 0;
}

int RunDumpCommand(const std::vector<std::string>& args, CliInteraction& interaction, std::FILE* out,
                   std::FILE* err) {
  std::vector<std::string> positional;
  std::string order;
  bool with_calculated = false;
  for (size_t i = 0; i < args.size(); ++i) {
    // An "--order" with no value after it fails this test and falls through to the unknown-option
    // branch, which exits with 2.
    if (args[i] == "--order" && i + 1 < args.size()) {
      order = args[++i];
    } else if (args[i] == "--calc") {
      with_calculated = true;
    } else if (args[i].rfind("--", 0) == 0) {
      std::fprintf(err, "tavrel-cli: dump: unknown option %s\n", args[i].c_str());
      return 2;
    } else {
      positional.push_back(args[i]);
    }
  }
  if (positional.size() != 2) {
    std::fprintf(err, "usage: tavrel-cli dump PROJECT TABLE [--order TAG] [--calc]\n");
    return 2;
  }
  std::string table_name = positional[1];
  // ASCII upper-casing lets "ecod20" find "ECOD20.DBF" in the catalogue. The name is checked
  // before the project is opened, so an unknown table costs no opening.
  for (char& c : table_name) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  const data::TableSpec* spec = data::FindTableSpec(table_name + ".DBF");
  if (!spec) {
    std::fprintf(err, "tavrel-cli: %s is not a table of a project\n", positional[1].c_str());
    return 2;
  }
  auto program_dir = ProgramDirectory(err);
  if (!program_dir.ok()) return 1;
  OpenedProject project(*program_dir, interaction);
  if (!project.Open(positional[0], err)) return 1;
  data::DataModuleTav10& module = project.module();
  // The file is found case-insensitively in the working directory.
  auto path = xbase::FileSystem::Default()->FindIgnoringCase(module.project().work_dir / spec->file_name);
  if (!path.ok()) {
    std::fprintf(err, "tavrel-cli: the project has no %s\n", spec->file_name.c_str());
    return 1;
  }
  // A handle of its own, with the module's fetch rules, so the order asked
  // for moves none of the module's handles.
  std::unique_ptr<xbase::Table> table = module.NewHandle(table_name);
  // The order is set before Open. It is empty when no --order was given. The first failing step
  // skips the steps after it.
  Status status = table->SetOrder(order);
  if (status.ok()) status = table->Open(*path, xbase::ShareMode::kShared);
  // The empty prefix makes WriteRecordLines write up to the end of the order.
  if (status.ok()) status = WriteRecordLines(*table, "", out, with_calculated);
  if (!status.ok()) {
    std::fprintf(err, "tavrel-cli: %s\n", Cp949ToUtf8(status.message()).c_str());
    return 1;
  }
  return 0;
}

namespace {

// A directory, a path without extension or a MAIN.TXT names a text project.
bool NamesTextProject(const fs::path& target) {
  // The error_code overload keeps is_directory from throwing on a path it cannot inspect. A failed
  // check counts as "not a directory".
  std::error_code error;
  const char* form = FormOf(target);
  return (form && std::string(form) == "text") || fs::is_directory(target, error) ||
         target.extension().empty();
}

}  // namespace

int RunConvertCommand(const std::vector<std::string>& args, CliInteraction& interaction, std::FILE*,
                      std::FILE* err) {
  if (args.size() != 2) {
    std::fprintf(err, "usage: tavrel-cli convert SRC DEST\n");
    return 2;
  }
  fs::path target = fs::absolute(args[1]);
  // FormOf's nullptr is turned into "" so the comparisons below work. NamesTextProject may
  // override it; for example, an existing directory called "x.Tav" is treated as text.
  std::string target_form = FormOf(target) ? FormOf(target) : "";
  if (NamesTextProject(target)) target_form = "text";
  if (target_form != "archive" && target_form != "legacy" && target_form != "text") {
    std::fprintf(err, "tavrel-cli: convert: %s must name a .Tav file, a GCOD11.DBF or a directory\n",
                 args[1].c_str());
    return 2;
  }
  auto program_dir = ProgramDirectory(err);
  if (!program_dir.ok()) return 1;
  OpenedProject project(*program_dir, interaction);
  if (!project.Open(args[0], err)) return 1;
  data::DataModuleTav10& module = project.module();
  // The target is the project a desktop program would open there: no
  // running program may have it open while it is replaced.
  fs::path directory = target_form == "text" && !FormOf(target) ? target : target.parent_path();
  fs::path held = target_form == "text" ? directory / "MAIN.TXT" : target;
  // The hold is kept in `hold` until the function returns, so it covers the whole write.
  std::shared_ptr<platform::FileLock> hold = HoldTarget(module, held, err);
  if (!hold) return 1;
  // Recalculation comes before CloseAll, so the saved copy carries the recalculated values. The
  // tables are closed before any save routine runs.
  if (!calc::Recalculation(module).RecalculateAll()) return 1;
  module.CloseAll();
  bool saved = false;
  if (target_form == "archive") {
    saved = app::SaveArchive(module, target);
  } else if (target_form == "text") {
    saved = WriteTextProject(module, directory);
  } else {
    saved = app::SaveLegacyProject(module, directory);
  }
  if (!saved) {
    std::fprintf(err, "tavrel-cli: convert: %s could not be written\n", args[1].c_str());
    return 1;
  }
  return 0;
}

int RunExportTextCommand(const std::vector<std::string>& args, CliInteraction& interaction, std::FILE*,
                         std::FILE* err) {
  if (args.size() != 2) {
    std::fprintf(err, "usage: tavrel-cli export-text PROJECT OUTDIR\n");
    return 2;
  }
  auto program_dir = ProgramDirectory(err);
  if (!program_dir.ok()) return 1;
  OpenedProject project(*program_dir, interaction);
  if (!project.Open(args[0], err)) return 1;
  // Unlike convert, OUTDIR is always taken as the directory itself, and the project is written
  // without a recalculation.
  fs::path directory = fs::absolute(args[1]);
  // A text project there may be open in another program.
  std::shared_ptr<platform::FileLock> hold = HoldTarget(project.module(), directory / "MAIN.TXT", err);
  if (!hold) return 1;
  // The module's tables are closed before the text files are written from the working directory.
  project.module().CloseAll();
  if (!WriteTextProject(project.module(), directory)) {
    std::fprintf(err, "tavrel-cli: export-text: %s could not be written\n", args[1].c_str());
    return 1;
  }
  return 0;
}

}  // namespace tavrel::cli
