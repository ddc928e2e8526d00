#include "textio/StagedRowsImport.h"

#include "data/CodeLookup.h"
#include "data/FileRoutines.h"
#include "data/TextRules.h"
#include "data/WorkingSetPreparation.h"
#include "textio/TextColumns.h"
#include "textio/TextLineReader.h"
#include "xbase/Blanks.h"
#include "xbase/File.h"

namespace tavrel::textio {

namespace {

constexpr int kMaxPercentageRows = 8;  // JUK1 .. JUK8
constexpr int kSlots = 5;

std::string FileName(const char* table) { return std::string(table) + ".DBF"; }

// "Z" and a running number, eleven characters in all.
std::string GeneratedCode(int number) {
  std::string digits = std::to_string(number);
  return "Z" + std::string(digits.size() < 10 ? 10 - digits.size() : 0, '0') + digits;
}

bool IsCodeless(std::string_view code) { return code.empty() || code == "0000000000"; }

void SetOptional(xbase::Table& table, const char* field, std::optional<double> value) {
  if (value) (void)table.SetFloat(field, *value);
}

}  // namespace

const StagedLayout& ItemLayout() {
  static const StagedLayout layout{"EMST12", "EMST10", 12, true, "내역 변환중...", "내역 저장중..."};
  return layout;
}

const StagedLayout& ComponentLayout() {
  static const StagedLayout layout{"ECOD42", "ECOD40", 11, false, "일위대가 내역 변환중...",
                                   "일위대가 내역 저장중..."};
  return layout;
}

StagedRowsImport::StagedRowsImport(data::DataModuleTav10& module, data::ProgressTarget& progress,
                                   std::function<void(bool)> change_handlers, const StagedLayout& layout)
    : module_(module), progress_(progress), change_handlers_(std::move(change_handlers)), layout_(layout) {}

std::string_view StagedRowsImport::Column(std::string_view line, int first, int width) const {
  int shift = first > 12 ? 12 - layout_.code_width : 0;
  return textio::Column(line, first - shift, width);
}

bool StagedRowsImport::Run(const std::filesystem::path& file) {
  progress_.SetLabel(data::Cp949Text(layout_.read_label));
  if (!OpenStaging()) return false;
  ReadLines(file);
  LinkPercentageRows();
  CopyToTarget();
  CloseStaging();
  if (!unlinked_.empty()) {
    std::string list;
    for (const std::string& row : unlinked_) list += "\r" + row;
    module_.interaction().ShowMessage(
        data::Cp949Text("한 공종(일위대가)에 할증 항목이 8개를 넘어 다음 항목은 연결하지 못했습니다.") +
            list,
        data::Cp949Text("확인"), data::Icon::kWarning);
  }
  return true;
}

bool StagedRowsImport::OpenStaging() {
  std::string file_name = FileName(layout_.staging);
  if (!data::PrepareTable(module_, file_name, "F", "Y")) return false;
  xbase::Table& staging = module_.Main(layout_.staging);
  // Emptied before the second cursor opens: an empty table is what the
  // import starts from either way, and zapping needs the file to itself.
  if (layout_.empty_staging && !staging.Zap().ok()) {
    for (Status s = staging.First(); s.ok() && staging.RecNo() != 0 && !staging.Eof(); s = staging.Delete()) {
    }
  }
  xbase::Table& second = module_.Second(layout_.staging);
  std::filesystem::path path = staging.path();
  if (!data::OpenTable(second, path, "F", module_.interaction()) || !second.SetOrder("CODE").ok()) {
    progress_.Hide();
    staging.Close();
    return false;
  }
  return true;
}

void StagedRowsImport::ReadLines(const std::filesystem::path& file) {
  std::optional<uintmax_t> size = FileSize(file);
  progress_.SetMaximum(size ? static_cast<int>(*size / 158 + 100) : 100);
  progress_.SetPosition(0);
  TextLineReader reader(file);
  std::string line;
  std::string previous_code;
  int seq = 0;
  bool first = true;
  while (reader.Next(line)) {
    progress_.Step();
    // A line without a code still takes its number in the run of rows it
    // interrupts; it neither restarts nor ends that run.
    if (line[0] == ' ') {
      ++seq;
      continue;
    }
    std::string_view column = textio::Column(line, 1, layout_.code_width);
    std::string code = layout_.code_width == 12 ? RestoreCategoryCode(column) : std::string(xbase::TrimTrailingBlanks(column));
    seq = (first || code != previous_code) ? 1 : seq + 1;
    first = false;
    previous_code = code;
    AppendLine(line, code, seq);
  }
  (void)module_.Main(layout_.staging).Commit();
}

void StagedRowsImport::AppendLine(std::string_view line, const std::string& code, int seq) {
  xbase::Table& staging = module_.Main(layout_.staging);
  if (!staging.AppendBlank().ok()) return;
  (void)staging.SetText("CODE", code);
  (void)staging.SetInteger("SEQ", seq);
  std::string_view item_code = xbase::TrimTrailingBlanks(Column(line, 13, 11));
  (void)staging.SetText("CODE1", IsCodeless(item_code) ? GeneratedCode(++generated_codes_) : std::string(item_code));
  (void)staging.SetText("NAME", Column(line, 24, 30));
  (void)staging.SetText("STAD", Column(line, 54, 30));
  (void)staging.SetText("UNIT", Column(line, 84, 6));
  (void)staging.SetText("QUAN", data::RemoveBlanks(Column(line, 90, 10)));
  (void)staging.SetFloat("CST", ReadAmount(Column(line, 100, 12)));
  (void)staging.SetFloat("LABOR", ReadAmount(Column(line, 112, 12)));
  (void)staging.SetFloat("EXPEN", ReadAmount(Column(line, 124, 12)));
  (void)staging.SetText("REMARK", Column(line, 136, 12));
  (void)staging.SetText("SOKSUNG", Column(line, 148, 2));
  SetOptional(staging, "SONJUK", ReadOption(Column(line, 150, 1)));
  SetOptional(staging, "SONSAVE", ReadOption(Column(line, 151, 1)));
  SetOptional(staging, "JUKYULL", ReadRate(Column(line, 152, 6)));
  if (Column(line, 158, 1) == "1") (void)staging.SetText("JIGUPJAJE", AgencySuppliedMark());
}

void StagedRowsImport::LinkPercentageRows() {
  xbase::Table& staging = module_.Main(layout_.staging);
  std::string current;
  int counter = 0;
  for (Status s = staging.First(); s.ok() && staging.RecNo() != 0 && !staging.Eof(); s = staging.Next()) {
    std::string code(xbase::TrimTrailingBlanks(staging.GetTextView("CODE")));
    if (code != current) {
      current = code;
      counter = 0;
    }
    std::string item_code(xbase::TrimTrailingBlanks(staging.GetTextView("CODE1")));
    if (item_code.empty() || item_code[0] != 'A' || staging.GetFloat("JUKYULL") == 0) continue;
    int n = ++counter;
    // JUK1 .. JUK8 are all the links a row can carry: a ninth percentage row
    // keeps its code, marks nothing and is reported.
    if (n > kMaxPercentageRows) {
      unlinked_.push_back(code + " " + item_code);
      continue;
    }
    for (int slot = 0; slot < kSlots; ++slot) {
      size_t at = 1 + 2 * static_cast<size_t>(slot);
      // A slot the code is too short for, or a blank one, is unused like "00":
      // an empty group would match every row without a group.
      std::string_view group = at < item_code.size() ? std::string_view(item_code).substr(at, 2) : "";
      if (group.size() < 2 || group == "00" || xbase::TrimBlanks(group).empty()) continue;
      MarkGroup(code, group, n);
    }
    if (staging.Edit().ok() && staging.SetText("CODE1", "PPS0000000" + std::to_string(n)).ok()) {
      (void)staging.Post();
    } else {
      staging.Cancel();
    }
  }
}

void StagedRowsImport::MarkGroup(const std::string& code, std::string_view group, int n) {
  xbase::Table& rows = module_.Second(layout_.staging);
  Result<bool> found = data::FindWholeCode(rows, code);
  if (!found.ok() || !*found) return;
  std::string field = "JUK" + std::to_string(n);
  for (; !rows.Eof() && rows.RecNo() != 0 && xbase::TrimTrailingBlanks(rows.GetTextView("CODE")) == code;) {
    if (xbase::TrimTrailingBlanks(rows.GetTextView("SOKSUNG")) == xbase::TrimTrailingBlanks(group)) {
      if (rows.Edit().ok() && rows.SetText(field, std::to_string(n)).ok()) {
        (void)rows.Post();
      } else {
        rows.Cancel();
      }
    }
    if (!rows.Next().ok()) break;
  }
}

void StagedRowsImport::CopyToTarget() {
  xbase::Table& staging = module_.Main(layout_.staging);
  progress_.SetLabel(data::Cp949Text(layout_.copy_label));
  Result<uint32_t> count = staging.VisibleRecordCount();
  progress_.SetMaximum(count.ok() ? static_cast<int>(*count) : 0);
  progress_.SetPosition(0);
  change_handlers_(false);
  xbase::Table& target = module_.Main(layout_.target);
  if (target.IsActive() || data::PrepareTable(module_, FileName(layout_.target), "F", "Y")) {
    for (Status s = staging.First(); s.ok() && staging.RecNo() != 0 && !staging.Eof(); s = staging.Next()) {
      // A row that cannot be written ends the copy; what was copied stays.
      if (!target.AppendBlank().ok()) break;
      CopyRow(staging, target);
      progress_.Step();
    }
    (void)target.Commit();
    target.Close();
  }
  change_handlers_(true);
}

void StagedRowsImport::CopyRow(xbase::Table& staging, xbase::Table& target) {
  auto copy = [&](const char* from, const char* to) { (void)target.SetText(to, staging.GetText(from)); };
  for (const char* field : {"CODE", "SEQ", "CODE1", "NAME", "STAD", "UNIT", "QUAN", "REMARK", "SONJUK",
                            "SONSAVE", "JUKYULL"}) {
    copy(field, field);
  }
  copy("QUAN", "SQUAN");
  for (int n = 1; n <= kMaxPercentageRows; ++n) {
    std::string field = "JUK" + std::to_string(n);
    copy(field.c_str(), field.c_str());
  }
  bool items = layout_.code_width == 12;
  if (items) {
    copy("QUAN", "JUNQUAN");
    for (const char* field : {"CST", "LABOR", "EXPEN", "JIGUPJAJE"}) copy(field, field);
  } else {
    for (const char* column : {"1", "2", "3", "4", "5", "LOW", "HIGH"}) {
      copy("CST", (std::string("CST") + column).c_str());
      copy("EXPEN", (std::string("EXPEN") + column).c_str());
    }
    for (const char* column : {"1", "LOW", "HIGH"}) copy("LABOR", (std::string("LABOR") + column).c_str());
    // Components supplied by the agency are marked in GUB1.
    if (staging.GetTextView("JIGUPJAJE") == AgencySuppliedMark()) (void)target.SetText("GUB1", "2");
  }
  // No percentage row is its own base.
  std::string_view item_code = staging.GetTextView("CODE1");
  if (data::ItemCodeClass(item_code) == 6 && item_code.size() >= 11 && item_code[10] >= '1' &&
      item_code[10] <= '8') {
    (void)target.SetText(std::string("JUK") + item_code[10], "");
  }
}

void StagedRowsImport::CloseStaging() {
  module_.Second(layout_.staging).Close();
  module_.Main(layout_.staging).Close();
}

}  // namespace tavrel::textio
