#include "textio/TextImport.h"

#include <algorithm>
#include <limits>
#include <map>

#include "data/FieldSetter.h"
#include "data/FileRoutines.h"
#include "data/ProjectSettings.h"
#include "data/WorkFolders.h"
#include "data/WorkingSetPreparation.h"
#include "textio/ProcurementCodes.h"
#include "textio/StagedRowsImport.h"
#include "textio/TextColumns.h"
#include "textio/TextLineReader.h"
#include "xbase/Blanks.h"
#include "xbase/Cp949.h"
#include "xbase/File.h"

namespace tavrel::textio {

namespace fs = std::filesystem;

namespace {

// A file of the text project, found beside MAIN.TXT without regard to case.
std::optional<fs::path> ProjectFile(const data::DataModuleTav10& module, const char* name) {
  auto found = xbase::FileSystem::Default()->FindIgnoringCase(module.project().project_dir / name);
  if (!found.ok()) return std::nullopt;
  return *found;
}

void Refuse(data::DataModuleTav10& module, const char* utf8) {
  module.interaction().ShowMessage(data::Cp949Text(utf8), data::Cp949Text("확인"), data::Icon::kWarning);
}

struct MainLine {
  std::string code;
  std::string name;
  std::string kind;
};

// The first line of MAIN.TXT; nothing, with the reason shown, when it
// cannot be read.
std::optional<MainLine> ReadMainLine(data::DataModuleTav10& module, const fs::path& path) {
  TextLineReader reader(path);
  std::string line;
  if (!reader.Next(line)) {
    if (ReportEarlyStop(reader, path, module.interaction())) Refuse(module, "MAIN.TXT를 읽을 수 없습니다.");
    return std::nullopt;
  }
  // A longer name than its 80 columns (a file from elsewhere) is cut where no
  // character is split.
  std::string_view name = Column(line, 11, 80);
  name = name.substr(0, Cp949SafeLength(name, 80));
  // The code is kept as the settings record stores it: a character split at
  // its end is no part of it. A code that differed from the stored one would
  // name working folders that no close finds.
  std::string_view code = Column(line, 1, 10);
  code = code.substr(0, Cp949SafeLength(code, 10));
  return MainLine{std::string(xbase::TrimBlanks(code)), std::string(xbase::TrimBlanks(name)),
                  std::string(xbase::TrimBlanks(Column(line, 91, 2)))};
}

bool WriteSettingsRecord(data::DataModuleTav10& module, const MainLine& main) {
  xbase::Table& settings = module.Main("GCOD11");
  if (!settings.IsActive() && !data::PrepareTable(module, "GCOD11.DBF", "F", "Y")) return false;
  Status status = settings.Insert();
  auto text = [&](const char* field, std::string_view value) {
    if (status.ok()) status = settings.SetText(field, value);
  };
  text("CODE", main.code);
  text("NAME", main.name);
  text("JAGUB", main.kind);
  text("JODALGUB", ProcurementName(main.kind));
  const char* lowest = "최저단가";
  for (auto [field, utf8] : {std::pair{"ILCUT", "버림"}, {"CSTJUK", lowest}, {"LABORJUK", lowest},
                             {"EXPENJUK", lowest}, {"NEYUKSET", "설계내역"}, {"SILJUK", lowest}}) {
    text(field, data::Cp949Text(utf8));
  }
  text("ILDEC", "2");
  for (auto [field, value] : {std::pair{"CSTJUKNO", "5"}, {"LABORJUKNO", "5"}, {"EXPENJUKNO", "5"},
                              {"SILJUKNO", "3"}}) {
    text(field, value);
  }
  if (status.ok()) status = settings.Post();
  if (!status.ok()) {
    settings.Cancel();
    module.interaction().ShowMessage(status.message(), data::Cp949Text("확인"), data::Icon::kError);
    settings.Close();
    return false;
  }
  data::ReadProjectSettings(module.project(), settings);
  settings.Close();
  return true;
}

bool ReadMainText(data::DataModuleTav10& module) {
  data::ProjectState& project = module.project();
  std::optional<MainLine> main = ReadMainLine(module, project.project_path);
  if (!main) return false;
  // The code names the working directory: a file without one cannot be
  // opened.
  if (main->code.empty()) {
    Refuse(module, "MAIN.TXT에 공사코드가 없습니다.\r\r확인하신 후 다시 작업 하십시오.");
    return false;
  }
  project.project_code = main->code;
  project.project_name = main->name;
  project.work_kind = main->kind;
  auto work_dir = data::MakeWorkDirectory(data::UserFolder(project.program_dir), main->code, project,
                                          module.interaction());
  if (!work_dir.ok()) return false;
  // Noted at once, so that the caller can remove it when what follows fails.
  project.work_dir = *work_dir;
  auto temp_dir = data::MakeWorkDirectory(data::TempFolder(project.program_dir), main->code, project,
                                          module.interaction());
  if (!temp_dir.ok()) return false;
  project.temp_dir = *temp_dir;
  data::DeleteFiles(project.work_dir, "*", "*");
  data::DeleteFiles(project.temp_dir, "*", "*");
  // A failed copy has shown its message; the .Ini files hold the management
  // information, which the user can enter again, so the import goes on.
  (void)data::CopyFiles(project.project_dir, "*", project.work_dir, "*", "Ini", module.interaction());
  return WriteSettingsRecord(module, *main);
}

void StartStep(data::ProgressTarget& progress, const char* utf8_label, std::optional<uintmax_t> size,
               int divisor, int plus) {
  progress.SetLabel(data::Cp949Text(utf8_label));
  uintmax_t maximum = size ? *size / static_cast<uintmax_t>(divisor) + static_cast<uintmax_t>(plus) : 100;
  progress.SetMaximum(static_cast<int>(std::min<uintmax_t>(maximum, std::numeric_limits<int>::max())));
  progress.SetPosition(0);
}

// Shows why a table of the import could not be written; false.
bool StopImport(data::DataModuleTav10& module, const xbase::Table& table, const Status& status) {
  module.interaction().ShowMessage(
      table.path().filename().string() + data::Cp949Text(" 파일에 자료를 쓸 수 없습니다.\r\r") + status.message(),
      data::Cp949Text("확인"), data::Icon::kError);
  return false;
}

bool RefuseDuplicateCategory(data::DataModuleTav10& module, const std::string& code, int first_line, int line) {
  module.interaction().ShowMessage(
      data::Cp949Text("공종코드가 중복되었습니다: ") + code + " (GONGJONG.TXT " + std::to_string(first_line) +
          ", " + std::to_string(line) + data::Cp949Text("행)\r\r확인하신 후 다시 작업 하십시오."),
      data::Cp949Text("확인"), data::Icon::kWarning);
  return false;
}

bool ReadCategoryText(data::DataModuleTav10& module, data::ProgressTarget& progress) {
  std::optional<fs::path> file = ProjectFile(module, "GONGJONG.TXT");
  xbase::Table& categories = module.Main("EKOG10");
  if (!file) return true;
  if (!categories.IsActive() && !data::PrepareTable(module, "EKOG10.DBF", "F", "Y")) return false;
  StartStep(progress, "공종 변환중...", FileSize(*file), 41, 0);
  TextLineReader reader(*file);
  // Two categories with one code would make one of them unreachable: the
  // code is what items, the tree and the roll-up find a category by. The code
  // is compared as stored, after the field may have cut a split character.
  std::map<std::string, int> first_lines;
  Status status;
  for (std::string line; status.ok() && reader.Next(line);) {
    progress.Step();
    std::string code = RestoreCategoryCode(Column(line, 1, 12));
    if (code.empty() || code[0] == ' ') continue;
    status = categories.AppendBlank();
    data::FieldSetter row(categories);
    row.Text("CODE", code);
    row.Text("NAME", Column(line, 13, 30));
    row.Integer("SU", ReadCategoryQuantity(Column(line, 43, 4)));
    if (status.ok()) status = row.status();
    if (!status.ok()) break;
    std::string stored(xbase::TrimTrailingBlanks(categories.GetTextView("CODE")));
    auto [known, added] = first_lines.emplace(stored, reader.line_number());
    if (!added) return RefuseDuplicateCategory(module, stored, known->second, reader.line_number());
  }
  if (status.ok()) status = categories.Commit();
  if (!status.ok()) return StopImport(module, categories, status);
  categories.Close();
  return ReportEarlyStop(reader, *file, module.interaction());
}

bool ReadAnalysisListText(data::DataModuleTav10& module, data::ProgressTarget& progress) {
  std::optional<fs::path> file = ProjectFile(module, "UNIT.TXT");
  if (!file) return true;
  xbase::Table& headings = module.Main("ECOD30");
  if (!headings.IsActive() && !data::PrepareTable(module, "ECOD30.DBF", "F", "Y")) return false;
  StartStep(progress, "일위대가 목록 변환중...", FileSize(*file), 41, 0);
  TextLineReader reader(*file);
  Status status;
  for (std::string line; status.ok() && reader.Next(line);) {
    status = headings.AppendBlank();
    data::FieldSetter row(headings);
    row.Text("CODE", Column(line, 1, 11));
    row.Text("NAME", Column(line, 12, 30));
    row.Text("STAD", Column(line, 42, 30));
    row.Text("UNIT", Column(line, 72, 6));
    double material = ReadAmount(Column(line, 78, 12));
    double labour = ReadAmount(Column(line, 90, 12));
    double expense = ReadAmount(Column(line, 102, 12));
    for (const char* column : {"1", "2", "3", "4", "5", "LOW", "HIGH"}) {
      row.Number(std::string("CST") + column, material);
      row.Number(std::string("EXPEN") + column, expense);
    }
    for (const char* column : {"1", "LOW", "HIGH"}) row.Number(std::string("LABOR") + column, labour);
    if (status.ok()) status = row.status();
    progress.Step();
  }
  if (status.ok()) status = headings.Commit();
  if (!status.ok()) return StopImport(module, headings, status);
  headings.Close();
  return ReportEarlyStop(reader, *file, module.interaction());
}

// A failed import leaves no half-filled working set behind, and no project
// that a save could write over the user's text files with.
void AbandonImport(data::DataModuleTav10& module) {
  module.CloseAll();
  data::ForgetWorkDirectories(module.project());
  module.project().project_code.clear();
}

bool ImportSteps(data::DataModuleTav10& module, data::ProgressTarget& progress,
                 const std::function<void(bool)>& change_handlers) {
  if (!ReadCategoryText(module, progress)) return false;
  if (std::optional<fs::path> items = ProjectFile(module, "MAINPART.TXT")) {
    if (!StagedRowsImport(module, progress, change_handlers, ItemLayout()).Run(*items)) return false;
  }
  if (!ReadAnalysisListText(module, progress)) return false;
  if (std::optional<fs::path> components = ProjectFile(module, "UNITPART.TXT")) {
    if (!StagedRowsImport(module, progress, change_handlers, ComponentLayout()).Run(*components)) return false;
  }
  return true;
}

}  // namespace

bool ImportTextProject(data::DataModuleTav10& module, data::ProgressTarget& progress,
                       const std::function<void(bool)>& change_handlers) {
  if (!ReadMainText(module)) {
    AbandonImport(module);
    return false;
  }
  if (!ImportSteps(module, progress, change_handlers)) {
    AbandonImport(module);
    return false;
  }
  module.CloseAll();
  return true;
}

}  // namespace tavrel::textio
