#include "textio/TextImport.h"

#include "data/FileRoutines.h"
#include "data/ProjectSettings.h"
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

std::optional<MainLine> ReadMainLine(const fs::path& path) {
  TextLineReader reader(path);
  std::string line;
  if (!reader.Next(line)) return std::nullopt;
  // A longer name than its 80 columns (a file from elsewhere) is cut where no
  // character is split.
  std::string_view name = Column(line, 11, 80);
  name = name.substr(0, Cp949SafeLength(name, 80));
  return MainLine{std::string(xbase::TrimBlanks(Column(line, 1, 10))), std::string(xbase::TrimBlanks(name)),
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
  std::optional<MainLine> main = ReadMainLine(project.project_path);
  if (!main) {
    Refuse(module, "MAIN.TXT를 읽을 수 없습니다.");
    return false;
  }
  // The code names the working directory: a file without one cannot be
  // opened.
  if (main->code.empty()) {
    Refuse(module, "MAIN.TXT에 공사코드가 없습니다.\r\r확인하신 후 다시 작업 하십시오.");
    return false;
  }
  project.project_code = main->code;
  project.project_name = main->name;
  project.work_kind = main->kind;
  auto work_dir = data::MakeWorkDirectory(data::UserFolder(project.program_dir), main->code, module.interaction());
  if (!work_dir.ok()) return false;
  // Noted at once, so that the caller can remove it when what follows fails.
  project.work_dir = *work_dir;
  auto temp_dir = data::MakeWorkDirectory(data::TempFolder(project.program_dir), main->code, module.interaction());
  if (!temp_dir.ok()) return false;
  project.temp_dir = *temp_dir;
  data::DeleteFiles(project.work_dir, "*", "*");
  data::DeleteFiles(project.temp_dir, "*", "*");
  (void)data::CopyFiles(project.project_dir, "*", project.work_dir, "*", "Ini", module.interaction());
  return WriteSettingsRecord(module, *main);
}

void StartStep(data::ProgressTarget& progress, const char* utf8_label, std::optional<uintmax_t> size,
               int divisor, int plus) {
  progress.SetLabel(data::Cp949Text(utf8_label));
  progress.SetMaximum(size ? static_cast<int>(*size / static_cast<uintmax_t>(divisor)) + plus : 100);
  progress.SetPosition(0);
}

void ReadCategoryText(data::DataModuleTav10& module, data::ProgressTarget& progress) {
  std::optional<fs::path> file = ProjectFile(module, "GONGJONG.TXT");
  xbase::Table& categories = module.Main("EKOG10");
  if (!file || (!categories.IsActive() && !data::PrepareTable(module, "EKOG10.DBF", "F", "Y"))) return;
  StartStep(progress, "공종 변환중...", FileSize(*file), 41, 0);
  TextLineReader reader(*file);
  for (std::string line; reader.Next(line);) {
    progress.Step();
    std::string code = RestoreCategoryCode(Column(line, 1, 12));
    if (code.empty() || code[0] == ' ') continue;
    if (!categories.AppendBlank().ok()) break;
    (void)categories.SetText("CODE", code);
    (void)categories.SetText("NAME", Column(line, 13, 30));
    (void)categories.SetInteger("SU", ReadCategoryQuantity(Column(line, 43, 4)));
  }
  (void)categories.Commit();
  categories.Close();
}

void ReadAnalysisListText(data::DataModuleTav10& module, data::ProgressTarget& progress) {
  std::optional<fs::path> file = ProjectFile(module, "UNIT.TXT");
  if (!file) return;
  xbase::Table& headings = module.Main("ECOD30");
  if (!headings.IsActive() && !data::PrepareTable(module, "ECOD30.DBF", "F", "Y")) return;
  StartStep(progress, "일위대가 목록 변환중...", FileSize(*file), 41, 0);
  TextLineReader reader(*file);
  for (std::string line; reader.Next(line);) {
    if (!headings.AppendBlank().ok()) break;
    (void)headings.SetText("CODE", Column(line, 1, 11));
    (void)headings.SetText("NAME", Column(line, 12, 30));
    (void)headings.SetText("STAD", Column(line, 42, 30));
    (void)headings.SetText("UNIT", Column(line, 72, 6));
    double material = ReadAmount(Column(line, 78, 12));
    double labour = ReadAmount(Column(line, 90, 12));
    double expense = ReadAmount(Column(line, 102, 12));
    for (const char* column : {"1", "2", "3", "4", "5", "LOW", "HIGH"}) {
      (void)headings.SetFloat(std::string("CST") + column, material);
      (void)headings.SetFloat(std::string("EXPEN") + column, expense);
    }
    for (const char* column : {"1", "LOW", "HIGH"}) (void)headings.SetFloat(std::string("LABOR") + column, labour);
    progress.Step();
  }
  (void)headings.Commit();
  headings.Close();
}

}  // namespace

bool ImportTextProject(data::DataModuleTav10& module, data::ProgressTarget& progress,
                       const std::function<void(bool)>& change_handlers) {
  if (!ReadMainText(module)) return false;
  ReadCategoryText(module, progress);
  if (std::optional<fs::path> items = ProjectFile(module, "MAINPART.TXT")) {
    (void)StagedRowsImport(module, progress, change_handlers, ItemLayout()).Run(*items);
  }
  ReadAnalysisListText(module, progress);
  if (std::optional<fs::path> components = ProjectFile(module, "UNITPART.TXT")) {
    (void)StagedRowsImport(module, progress, change_handlers, ComponentLayout()).Run(*components);
  }
  module.CloseAll();
  return true;
}

}  // namespace tavrel::textio
