/*
 * Implements the recalc and apply-prices commands. Both open the project and change it through
 * calc::Recalculation. Finish then closes the module's tables, prints each EKOG10 record as a JSON
 * line, and saves back only with --save. apply-prices first regenerates the material list and
 * overwrites its CST, LABOR and EXPEN from a UTF-8 CSV, then applies the prices and recalculates.
 * The categories are printed before saving, so a failed save still leaves output on `out` but
 * exits with 1.
 */
#include "cli/RecalcCommands.h"

#include <fstream>
#include <optional>

#include "app/ProjectFiles.h"
#include "calc/Recalculation.h"
#include "cli/JsonWriter.h"
#include "cli/OpenedProject.h"
#include "data/CodeLookup.h"
#include "data/NumberRules.h"
#include "xbase/Cp949.h"
#include "xbase/PosixFileSystem.h"

namespace tavrel::cli {

namespace fs = std::filesystem;

namespace {

// Every argument other than "--save" is positional, unknown options included, so a stray "--x"
// shows up as a wrong positional count.
struct Arguments {
  std::vector<std::string> positional;
  bool save = false;
};

Arguments Parse(const std::vector<std::string>& args) {
  Arguments parsed;
  for (const std::string& arg : args) {
    if (arg == "--save") {
      parsed.save = true;
    } else {
      parsed.positional.push_back(arg);
    }
  }
  return parsed;
}

// The categories in code order with their amounts, one JSON object a line.
bool WriteCategories(const fs::path& work_dir, std::FILE* out, std::FILE* err) {
  auto path = xbase::FileSystem::Default()->FindIgnoringCase(work_dir / "EKOG10.DBF");
  xbase::Table categories;
  // When the file is not found, `status` carries the lookup error: nothing is opened, the loop
  // below does not run, and the error is printed.
  Status status = path.ok() ? categories.SetOrder("CODE") : path.status();
  if (status.ok()) status = categories.Open(*path, xbase::ShareMode::kShared);
  // The loop ends on the first failing step, on RecNo 0 (no current record), or at the end of the
  // CODE order.
  for (status = status.ok() ? categories.First() : status;
       status.ok() && categories.RecNo() != 0 && !categories.Eof(); status = categories.Next()) {
    JsonWriter json;
    json.BeginObject();
    json.Key("CODE");
    json.String(Cp949ToUtf8(categories.GetTextView("CODE")));
    json.Key("NAME");
    json.String(Cp949ToUtf8(categories.GetTextView("NAME")));
    json.Key("SU");
    json.Number(categories.GetFloat("SU"));
    // HAB is not read from the table. It is the sum of the three amounts just written; for
    // example, 100, 50 and 25 give 175.
    double sum = 0;
    for (const char* field : {"CST", "LABOR", "EXPEN"}) {
      json.Key(field);
      json.Number(categories.GetFloat(field));
      sum += categories.GetFloat(field);
    }
    json.Key("HAB");
    json.Number(sum);
    json.EndObject();
    std::fprintf(out, "%s\n", json.text().c_str());
  }
  if (!status.ok()) std::fprintf(err, "tavrel-cli: EKOG10: %s\n", Cp949ToUtf8(status.message()).c_str());
  return status.ok();
}

// True when a price line holds a code and three numbers; otherwise says what
// is wrong, naming the column and the value.
bool CheckPriceCells(const std::vector<std::string>& cells, const fs::path& csv, int number, std::FILE* err) {
  // CODE is only checked by the cell count; the number test starts at column 1.
  static constexpr const char* kColumns[4] = {"CODE", "CST", "LABOR", "EXPEN"};
  // A trailing comma adds an empty fifth cell, so a line like "A,1,2,3," fails here.
  if (cells.size() != 4) {
    std::fprintf(err, "tavrel-cli: %s line %d: expected 4 values CODE,CST,LABOR,EXPEN, found %zu\n",
                 csv.c_str(), number, cells.size());
    return false;
  }
  for (size_t k = 1; k < 4; ++k) {
    // The first cell that IsNotNumber rejects stops the whole import, with its column name.
    if (!data::IsNotNumber(cells[k])) continue;
    std::fprintf(err, "tavrel-cli: %s line %d: %s \"%s\" is not a number\n", csv.c_str(), number, kColumns[k],
                 cells[k].c_str());
    return false;
  }
  return true;
}

// Sets the material list's prices from the CSV; codes not in the list are
// reported and ignored.
bool ReadPrices(const fs::path& csv, xbase::Table& list, std::FILE* err) {
  std::ifstream in(csv, std::ios::binary);
  std::string line;
  if (!in || !std::getline(in, line)) {
    std::fprintf(err, "tavrel-cli: %s cannot be read\n", csv.c_str());
    return false;
  }
  // The file is read in binary mode, so a CRLF line ending is stripped by hand; the data lines
  // below do the same.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  // A leading UTF-8 byte order mark is dropped before the header is compared.
  if (line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
  if (line != "CODE,CST,LABOR,EXPEN") {
    std::fprintf(err, "tavrel-cli: %s must begin with the line CODE,CST,LABOR,EXPEN\n", csv.c_str());
    return false;
  }
  for (int number = 2; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    // Cells are split on every comma and quotes are not treated specially, so "K1,10,20,30" gives
    // four cells.
    std::vector<std::string> cells(1);
    for (char c : line) {
      if (c == ',') cells.emplace_back();
      else cells.back().push_back(c);
    }
    if (!CheckPriceCells(cells, csv, number, err)) return false;
    std::string code = Utf8ToCp949(cells[0]);
    Result<bool> found = data::FindWholeCode(list, code);
    // A lookup error and an unknown code are both reported as "ignored" and skipped, and reading
    // goes on.
    if (!found.ok() || !*found) {
      std::fprintf(err, "tavrel-cli: %s is not in the material list; ignored\n", cells[0].c_str());
      continue;
    }
    // Edit, the three SetFloat calls and Post stop at the first failure.
    Status status = list.Edit();
    const char* fields[3] = {"CST", "LABOR", "EXPEN"};
    for (int k = 0; k < 3 && status.ok(); ++k) {
      status = list.SetFloat(fields[k], static_cast<double>(data::TextToFloat(cells[k + 1])));
    }
    if (status.ok()) status = list.Post();
    if (!status.ok()) {
      // Cancel drops the unposted edit, and reading stops. Rows posted earlier keep their new
      // prices.
      list.Cancel();
      std::fprintf(err, "tavrel-cli: %s: %s\n", cells[0].c_str(), Cp949ToUtf8(status.message()).c_str());
      return false;
    }
  }
  return true;
}

int Finish(OpenedProject& project, bool save, std::FILE* out, std::FILE* err) {
  // The working directory is copied before CloseAll, and EKOG10 is then read through a handle of
  // its own.
  fs::path work_dir = project.module().project().work_dir;
  project.module().CloseAll();
  if (!WriteCategories(work_dir, out, err)) return 1;
  // The categories are printed first; a save failure after that still returns 1.
  if (save && !project.SaveBack(err)) return 1;
  return 0;
}

}  // namespace

int RunRecalcCommand(const std::vector<std::string>& args, CliInteraction& interaction, std::FILE* out,
                     std::FILE* err) {
  Arguments parsed = Parse(args);
  if (parsed.positional.size() != 1) {
    std::fprintf(err, "usage: tavrel-cli recalc PROJECT [--save]\n");
    return 2;
  }
  auto program_dir = ProgramDirectory(err);
  if (!program_dir.ok()) return 1;
  OpenedProject project(*program_dir, interaction);
  if (!project.Open(parsed.positional[0], err)) return 1;
  calc::Recalculation recalculation(project.module());
  // A failed recalculation returns 1 before Finish, so nothing is printed or saved.
  if (!recalculation.RecalculateAll()) return 1;
  return Finish(project, parsed.save, out, err);
}

int RunApplyPricesCommand(const std::vector<std::string>& args, CliInteraction& interaction,
                          std::FILE* out, std::FILE* err) {
  Arguments parsed = Parse(args);
  if (parsed.positional.size() != 2) {
    std::fprintf(err, "usage: tavrel-cli apply-prices PROJECT PRICES.csv [--save]\n");
    return 2;
  }
  auto program_dir = ProgramDirectory(err);
  if (!program_dir.ok()) return 1;
  OpenedProject project(*program_dir, interaction);
  if (!project.Open(parsed.positional[0], err)) return 1;
  data::DataModuleTav10& module = project.module();
  calc::Recalculation recalculation(module);
  data::SilentProgress progress;
  // The list is rebuilt before the CSV is read, so the prices land on the regenerated list, with
  // no progress shown.
  if (!recalculation.CollectMaterialList(calc::ListCollection::kRegenerate, progress)) return 1;
  // The CSV prices are written into the module's main ELST20 handle, which
  // ApplyPricesAndRecalculate then uses.
  if (!ReadPrices(parsed.positional[1], module.Main("ELST20"), err)) return 1;
  if (!recalculation.ApplyPricesAndRecalculate()) return 1;
  return Finish(project, parsed.save, out, err);
}

}  // namespace tavrel::cli
