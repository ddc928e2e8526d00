// TextExport: the five writers in the order the files depend on nothing but
// the tables; each stops the export at the first thing it cannot write.
#include "textio/TextExport.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "data/WorkingSetPreparation.h"
#include "textio/ExportLines.h"
#include "textio/ExportStaging.h"
#include "textio/ProjectCursor.h"
#include "textio/TextColumns.h"
#include "textio/TextFileWriter.h"

namespace tavrel::textio {

namespace {

using data::Cp949Text;

std::string SeqText(const xbase::Table& row) { return std::to_string(row.GetInteger("SEQ")); }

// How a message names the row a line was made from.
std::string CategoryName(const xbase::Table& row) {
  return Cp949Text("공종 ") + std::string(row.GetTextView("CODE"));
}
std::string AnalysisName(const xbase::Table& row) {
  return Cp949Text("일위대가 ") + std::string(row.GetTextView("CODE"));
}
std::string ItemName(const xbase::Table& row) {
  return CategoryName(row) + ", " + Cp949Text("순번 ") + SeqText(row) + ", " +
         std::string(row.GetTextView("CODE1"));
}
std::string ComponentName(const xbase::Table& row) {
  return AnalysisName(row) + ", " + Cp949Text("순번 ") + SeqText(row) + ", " +
         std::string(row.GetTextView("CODE1"));
}

StagedRow ReadStagedRow(const xbase::Table& row) {
  StagedRow staged;
  staged.code = row.GetTextView("CODE");
  staged.seq = row.GetFloat("SEQ");
  staged.code1 = row.GetTextView("CODE1");
  staged.name = row.GetTextView("NAME");
  staged.stad = row.GetTextView("STAD");
  staged.unit = row.GetTextView("UNIT");
  staged.quan = row.GetTextView("QUAN");
  staged.remark = row.GetTextView("REMARK");
  staged.soksung = row.GetTextView("SOKSUNG");
  staged.jigupjaje = row.GetTextView("JIGUPJAJE");
  staged.cst = row.GetFloat("CST");
  staged.labor = row.GetFloat("LABOR");
  staged.expen = row.GetFloat("EXPEN");
  staged.sonjuk = row.GetFloat("SONJUK");
  staged.sonsave = row.GetFloat("SONSAVE");
  staged.jukyull = row.GetFloat("JUKYULL");
  return staged;
}

// The analysis's first price of a cost class, or its lowest when the first
// is 0.
double FirstOrLowest(const xbase::Table& row, const std::string& cost) {
  double first = row.GetFloat(cost + "1");
  return first != 0 ? first : row.GetFloat(cost + "LOW");
}

AnalysisHeading ReadHeading(const xbase::Table& row) {
  AnalysisHeading heading;
  heading.code = row.GetTextView("CODE");
  heading.name = row.GetTextView("NAME");
  heading.stad = row.GetTextView("STAD");
  heading.unit = row.GetTextView("UNIT");
  heading.material = FirstOrLowest(row, "CST");
  heading.labour = FirstOrLowest(row, "LABOR");
  heading.expense = FirstOrLowest(row, "EXPEN");
  return heading;
}

using LineMaker = std::function<Result<std::string>(const xbase::Table&)>;
using RowNamer = std::function<std::string(const xbase::Table&)>;

class TextExport {
 public:
  TextExport(data::DataModuleTav10& module, const std::filesystem::path& directory,
             data::ProgressTarget& progress, xbase::FileSystem& fs)
      : module_(module), directory_(directory), progress_(progress), fs_(fs) {}

  bool Run() {
    bool ok = WriteMainText() && WriteCategoryText() && WriteItemText() && WriteAnalyses();
    for (const char* table : {"EMST12", "EMST13", "ECOD42", "ECOD43"}) {
      module_.Second(table).Close();
      module_.Main(table).Close();
    }
    return ok;
  }

 private:
  void StartStep(std::string_view utf8_label, uint32_t maximum) {
    progress_.SetLabel(Cp949Text(utf8_label));
    progress_.SetMaximum(static_cast<int>(maximum));
    progress_.SetPosition(0);
  }

  bool Tell(const std::string& text) {
    module_.interaction().ShowMessage(text, Cp949Text("저장"), data::Icon::kError);
    return false;
  }

  bool FileFailed(const Status& status) {
    return Tell(Cp949Text("파일을 저장할 수 없습니다.") + "\r\r" + status.ToString());
  }

  bool TableFailed(const Status& status) { return Tell(status.ToString()); }

  // A value too long for its column: the file would be broken, so nothing is
  // written in its place and the export stops, naming the row.
  bool LineFailed(std::string_view file_name, const std::string& row_name, const Status& status) {
    return Tell(Cp949Text("값이 칸보다 길어 저장할 수 없습니다.") + "\r\r" +
                std::string(file_name) + "\r" + row_name + "\r" + status.message());
  }

  // One line per row of `rows` from its current position on, stepping the bar.
  bool WriteRows(std::string_view file_name, xbase::Table& rows, const LineMaker& make_line,
                 const RowNamer& row_name) {
    TextFileWriter writer(fs_);
    Status status = writer.Create(directory_ / std::string(file_name));
    if (!status.ok()) return FileFailed(status);
    Status walk = rows.First();
    while (walk.ok() && !rows.Eof() && rows.RecNo() != 0) {
      Result<std::string> line = make_line(rows);
      if (!line.ok()) return LineFailed(file_name, row_name(rows), line.status());
      status = writer.WriteLine(*line);
      if (!status.ok()) return FileFailed(status);
      progress_.Step();
      walk = rows.Next();
    }
    if (!walk.ok()) return TableFailed(walk);
    status = writer.Finish();
    return status.ok() || FileFailed(status);
  }

  // The settings record the project keeps open, or the file's first record.
  bool WriteMainText() {
    xbase::Table& open_settings = module_.Main("GCOD11");
    std::unique_ptr<xbase::Table> own;
    xbase::Table* settings = &open_settings;
    if (!open_settings.IsActive() || open_settings.RecNo() == 0) {
      own = OpenProjectCursor(module_, "GCOD11", "");
      if (!own) return false;
      settings = own.get();
    }
    std::string line = MainLine(settings->GetTextView("CODE"), settings->GetTextView("NAME"),
                                settings->GetTextView("JODALGUB"));
    TextFileWriter writer(fs_);
    Status status = writer.Create(directory_ / "MAIN.TXT");
    if (status.ok()) status = writer.WriteLine(line);
    if (status.ok()) status = writer.Finish();
    return status.ok() || FileFailed(status);
  }

  bool WriteCategoryText() {
    std::unique_ptr<xbase::Table> categories = OpenProjectCursor(module_, "EKOG10", "CODE");
    if (!categories) return false;
    StartStep("공종 저장중...", categories->PhysicalRecordCount());
    auto line = [](const xbase::Table& row) {
      return CategoryLine(row.GetTextView("CODE"), row.GetTextView("NAME"), row.GetFloat("SU"));
    };
    return WriteRows("GONGJONG.TXT", *categories, line, CategoryName);
  }

  // The staging table is reopened in record order: its rows come in the
  // order they were appended (category, then SEQ). When it cannot be opened
  // the open routine has told the user, and the export stops.
  bool WriteItemText() {
    StartStep("내역 변환중...", 0);
    if (!PrepareExportStaging(module_, kItemStaging, progress_)) return false;
    xbase::Table& rows = module_.Main("EMST12");
    rows.Close();
    if (!data::PrepareTable(module_, "EMST12.DBF", "F", "N")) return false;
    StartStep("내역 저장중...", rows.PhysicalRecordCount());
    auto line = [](const xbase::Table& row) { return ItemLine(ReadStagedRow(row)); };
    bool ok = WriteRows("MAINPART.TXT", rows, line, ItemName);
    rows.Close();
    return ok;
  }

  // A project without analyses (ECOD30 empty, or never made) writes neither
  // UNIT.TXT nor UNITPART.TXT.
  bool WriteAnalyses() {
    if (!ProjectTableExists(module_, "ECOD30")) return true;
    std::unique_ptr<xbase::Table> analyses = OpenProjectCursor(module_, "ECOD30", "CODE");
    if (!analyses) return false;
    if (analyses->IsEmpty()) return true;
    return WriteAnalysisListText(*analyses) && WriteAnalysisDetailText();
  }

  bool WriteAnalysisListText(xbase::Table& analyses) {
    StartStep("일위대가 목록 저장중...", analyses.PhysicalRecordCount());
    auto line = [](const xbase::Table& row) { return AnalysisLine(ReadHeading(row)); };
    return WriteRows("UNIT.TXT", analyses, line, AnalysisName);
  }

  bool WriteAnalysisDetailText() {
    StartStep("일위대가 내역 변환중...", 0);
    if (!PrepareExportStaging(module_, kComponentStaging, progress_)) return false;
    xbase::Table& rows = module_.Main("ECOD42");
    StartStep("일위대가 내역 저장중...", rows.PhysicalRecordCount());
    auto line = [](const xbase::Table& row) { return ComponentLine(ReadStagedRow(row)); };
    bool ok = WriteRows("UNITPART.TXT", rows, line, ComponentName);
    rows.Close();
    return ok;
  }

  data::DataModuleTav10& module_;
  std::filesystem::path directory_;
  data::ProgressTarget& progress_;
  xbase::FileSystem& fs_;
};

}  // namespace

bool ExportTextProject(data::DataModuleTav10& module, const std::filesystem::path& directory,
                       data::ProgressTarget& progress, xbase::FileSystem& fs) {
  return TextExport(module, directory, progress, fs).Run();
}

}  // namespace tavrel::textio
