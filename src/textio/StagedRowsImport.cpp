/*
 * Imports fixed-column text lines into a staging table, links its percentage rows to the rows they
 * apply to, then copies every staging row into the estimate's table. Run sets the order.
 * OpenStaging puts the staging table on the module's main handle and opens a second handle on the
 * same file in CODE order. ReadLines appends one row per line through AppendLine.
 * LinkPercentageRows walks the main handle and, for each percentage row, has MarkGroup set JUKn
 * through the second handle. CopyToTarget copies field by field, and both staging handles are
 * closed before Run reports anything.
 */
#include "textio/StagedRowsImport.h"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "data/CodeLookup.h"
#include "data/FieldSetter.h"
#include "data/FileRoutines.h"
#include "data/TableWalk.h"
#include "data/TextRules.h"
#include "data/WorkingSetPreparation.h"
#include "textio/TextColumns.h"
#include "textio/TextLineReader.h"
#include "xbase/Blanks.h"
#include "xbase/File.h"

namespace tavrel::textio {

namespace {

// Eight JUK fields hold a row's links, so only eight percentage rows of one code get a number;
// kSlots counts the two-character groups read from a percentage row's code after its first letter.
constexpr int kMaxPercentageRows = 8;  // JUK1 .. JUK8
constexpr int kSlots = 5;

std::string FileName(const char* table) { return std::string(table) + ".DBF"; }

// "Z" and a running number, eleven characters in all.
std::string GeneratedCode(int number) {
  // Example: 42 gives "Z0000000042".
  std::string digits = std::to_string(number);
  return "Z" + std::string(digits.size() < 10 ? 10 - digits.size() : 0, '0') + digits;
}

// The code column arrives trimmed, so a blank column is empty here; either form makes AppendLine
// generate a code.
bool IsCodeless(std::string_view code) { return code.empty() || code == "0000000000"; }

// A column that could not be read leaves the field as the new row had it.
void SetOptional(data::FieldSetter& row, const char* field, std::optional<double> value) {
  if (value) row.Number(field, *value);
}

// Sets one field of the current row and posts it.
Status SetAndPost(xbase::Table& table, std::string_view field, std::string_view value) {
  // A failed set or post cancels the edit, so the table is not left mid-edit with a half-written
  // row.
  TAVREL_RETURN_IF_ERROR(table.Edit());
  Status status = table.SetText(field, value);
  if (status.ok()) status = table.Post();
  if (!status.ok()) table.Cancel();
  return status;
}

// The fields a row takes over, from the staging row's field to the target's:
// the same names, the quantity also as the kept quantities, and the prices
// into every price column an analysis line has.
std::vector<std::pair<std::string, std::string>> CopiedFields(bool items) {
  std::vector<std::pair<std::string, std::string>> fields;
  for (const char* field : {"CODE", "SEQ", "CODE1", "NAME", "STAD", "UNIT", "QUAN", "REMARK", "SONJUK",
                            "SONSAVE", "JUKYULL"}) {
    fields.emplace_back(field, field);
  }
  // QUAN also fills SQUAN in both layouts and JUNQUAN for items.
  fields.emplace_back("QUAN", "SQUAN");
  for (int n = 1; n <= kMaxPercentageRows; ++n) {
    std::string field = "JUK" + std::to_string(n);
    fields.emplace_back(field, field);
  }
  if (items) {
    fields.emplace_back("QUAN", "JUNQUAN");
    for (const char* field : {"CST", "LABOR", "EXPEN", "JIGUPJAJE"}) fields.emplace_back(field, field);
  } else {
    // One staging CST or EXPEN fills seven analysis columns, and LABOR fills three.
    for (const char* column : {"1", "2", "3", "4", "5", "LOW", "HIGH"}) {
      fields.emplace_back("CST", std::string("CST") + column);
      fields.emplace_back("EXPEN", std::string("EXPEN") + column);
    }
    for (const char* column : {"1", "LOW", "HIGH"}) fields.emplace_back("LABOR", std::string("LABOR") + column);
  }
  return fields;
}

}  // namespace

// Item lines carry a twelve-character category code and the staging table is emptied first.
// Component lines carry an eleven-character analysis code and are added to what the table holds.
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

// Columns past the code are placed for a twelve-character code. With code_width 11 the shift is
// one, so column 13 is read from 12; columns up to 12 are read unshifted.
std::string_view StagedRowsImport::Column(std::string_view line, int first, int width) const {
  int shift = first > 12 ? 12 - layout_.code_width : 0;
  return textio::Column(line, first - shift, width);
}

// Linking and copying run only after every line was read. The staging handles close on every path
// before a message is shown; a read failure returns with no second message.
bool StagedRowsImport::Run(const std::filesystem::path& file) {
  progress_.SetLabel(data::Cp949Text(layout_.read_label));
  if (!OpenStaging()) return false;
  bool read = ReadLines(file);
  Status status = read ? LinkPercentageRows() : Status::Ok();
  if (read && status.ok()) status = CopyToTarget();
  CloseStaging();
  if (!read) return false;
  if (!status.ok()) {
    module_.interaction().ShowMessage(
        file.filename().string() + data::Cp949Text(" 자료를 저장하지 못했습니다.\r\r") + status.message(),
        data::Cp949Text("확인"), data::Icon::kError);
    return false;
  }
  // Percentage rows left unlinked do not fail the import: they are kept and listed one per line
  // after the copy succeeds.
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
    // When Zap fails, rows are deleted from the first one; the loop stops at the end, at record
    // number 0, or at the first failed delete.
    Status status = staging.First();
    while (status.ok() && staging.RecNo() != 0 && !staging.Eof()) status = staging.Delete();
    if (!status.ok()) return Fail(staging, status);
  }
  // The second handle, ordered by CODE, lets MarkGroup seek a code's rows while the main handle
  // keeps its own walk.
  xbase::Table& second = module_.Second(layout_.staging);
  std::filesystem::path path = staging.path();
  if (!data::OpenTable(second, path, "F", module_.interaction()) || !second.SetOrder("CODE").ok()) {
    progress_.Hide();
    staging.Close();
    return false;
  }
  return true;
}

// Shows the write error with the file's name and closes both staging handles, so callers only
// return its false.
bool StagedRowsImport::Fail(const xbase::Table& table, const Status& status) {
  progress_.Hide();
  module_.interaction().ShowMessage(
      table.path().filename().string() + data::Cp949Text(" 파일에 자료를 쓸 수 없습니다.\r\r") + status.message(),
      data::Cp949Text("확인"), data::Icon::kError);
  module_.Second(layout_.staging).Close();
  module_.Main(layout_.staging).Close();
  return false;
}

bool StagedRowsImport::ReadLines(const std::filesystem::path& file) {
  std::optional<uintmax_t> size = FileSize(file);
  // One progress step per 158 bytes of file plus 100, so a file whose size is unknown still gets a
  // range; clamped to int.
  uintmax_t maximum = size ? *size / 158 + 100 : 100;
  progress_.SetMaximum(static_cast<int>(std::min<uintmax_t>(maximum, std::numeric_limits<int>::max())));
  progress_.SetPosition(0);
  xbase::Table& staging = module_.Main(layout_.staging);
  TextLineReader reader(file);
  std::string line;
  std::string previous_code;
  int seq = 0;
  bool first = true;
  Status status;
  while (status.ok() && reader.Next(line)) {
    progress_.Step();
    // A line without a code still takes its number in the run of rows it
    // interrupts; it neither restarts nor ends that run.
    if (line[0] == ' ') {
      ++seq;
      continue;
    }
    // A padded category code is restored: "010200000000" is cut at its first "00" pair after the
    // second character, giving "0102". An analysis code only loses its trailing blanks.
    std::string_view column = textio::Column(line, 1, layout_.code_width);
    std::string code = layout_.code_width == 12 ? RestoreCategoryCode(column) : std::string(xbase::TrimTrailingBlanks(column));
    // SEQ counts from 1 within each run of equal codes. Codes A, A, a codeless line, A, B give 1,
    // 2, (3), 4, 1.
    seq = (first || code != previous_code) ? 1 : seq + 1;
    first = false;
    previous_code = code;
    status = AppendLine(line, code, seq);
  }
  // Rows are committed once, after the last line; a failed append ends the loop and goes through
  // Fail.
  if (status.ok()) status = staging.Commit();
  if (!status.ok()) return Fail(staging, status);
  if (!ReportEarlyStop(reader, file, module_.interaction())) {
    progress_.Hide();
    return false;
  }
  return true;
}

Status StagedRowsImport::AppendLine(std::string_view line, const std::string& code, int seq) {
  xbase::Table& staging = module_.Main(layout_.staging);
  TAVREL_RETURN_IF_ERROR(staging.AppendBlank());
  data::FieldSetter row(staging);
  row.Text("CODE", code);
  row.Integer("SEQ", seq);
  std::string_view item_code = xbase::TrimTrailingBlanks(Column(line, 13, 11));
  // generated_codes_ lasts for the whole import, so the first codeless line gets Z0000000001 and
  // the next Z0000000002.
  row.Text("CODE1", IsCodeless(item_code) ? GeneratedCode(++generated_codes_) : std::string(item_code));
  row.Text("NAME", Column(line, 24, 30));
  row.Text("STAD", Column(line, 54, 30));
  row.Text("UNIT", Column(line, 84, 6));
  row.Text("QUAN", data::RemoveBlanks(Column(line, 90, 10)));
  row.Number("CST", ReadAmount(Column(line, 100, 12)));
  row.Number("LABOR", ReadAmount(Column(line, 112, 12)));
  row.Number("EXPEN", ReadAmount(Column(line, 124, 12)));
  row.Text("REMARK", Column(line, 136, 12));
  row.Text("SOKSUNG", Column(line, 148, 2));
  SetOptional(row, "SONJUK", ReadOption(Column(line, 150, 1)));
  SetOptional(row, "SONSAVE", ReadOption(Column(line, 151, 1)));
  SetOptional(row, "JUKYULL", ReadRate(Column(line, 152, 6)));
  // Only a "1" in column 158 sets the supplied mark; any other byte leaves JIGUPJAJE as the new
  // row had it.
  if (Column(line, 158, 1) == "1") row.Text("JIGUPJAJE", AgencySuppliedMark());
  return row.status();
}

// Walks the main handle; the counter restarts whenever CODE changes, so numbers 1..8 are counted
// per run of equal codes in that walk's order.
Status StagedRowsImport::LinkPercentageRows() {
  xbase::Table& staging = module_.Main(layout_.staging);
  std::string current;
  int counter = 0;
  return data::ForEachRecord(staging, [&]() -> Status {
    std::string code(xbase::TrimTrailingBlanks(staging.GetTextView("CODE")));
    if (code != current) {
      current = code;
      counter = 0;
    }
    std::string item_code(xbase::TrimTrailingBlanks(staging.GetTextView("CODE1")));
    // A percentage row is one whose code starts with "A" and whose JUKYULL is non-zero; every
    // other row takes no number.
    if (item_code.empty() || item_code[0] != 'A' || staging.GetFloat("JUKYULL") == 0) return Status::Ok();
    int n = ++counter;
    // JUK1 .. JUK8 are all the links a row can carry: a ninth percentage row
    // keeps its code, marks nothing and is reported.
    if (n > kMaxPercentageRows) {
      unlinked_.push_back(code + " " + item_code);
      return Status::Ok();
    }
    for (int slot = 0; slot < kSlots; ++slot) {
      // Example: "A0102000000" gives slots "01", "02", "00", "00", "00". Groups 01 and 02 are
      // marked with n, and the three "00" slots are skipped.
      size_t at = 1 + 2 * static_cast<size_t>(slot);
      // A slot the code is too short for, or a blank one, is unused like "00":
      // an empty group would match every row without a group.
      std::string_view group = at < item_code.size() ? std::string_view(item_code).substr(at, 2) : "";
      if (group.size() < 2 || group == "00" || xbase::TrimBlanks(group).empty()) continue;
      TAVREL_RETURN_IF_ERROR(MarkGroup(code, group, n));
    }
    // The code is rewritten only after its groups were read from it; the third percentage row of a
    // code becomes "PPS00000003".
    return SetAndPost(staging, "CODE1", "PPS0000000" + std::to_string(n));
  });
}

// Seeks the whole code on the CODE-ordered second handle and walks forward while CODE stays equal.
// Each row whose trimmed SOKSUNG equals the group gets JUKn set to the digit n. A code not found
// marks nothing.
Status StagedRowsImport::MarkGroup(const std::string& code, std::string_view group, int n) {
  xbase::Table& rows = module_.Second(layout_.staging);
  Result<bool> found = data::FindWholeCode(rows, code);
  if (!found.ok()) return found.status();
  if (!*found) return Status::Ok();
  std::string field = "JUK" + std::to_string(n);
  while (!rows.Eof() && rows.RecNo() != 0 && xbase::TrimTrailingBlanks(rows.GetTextView("CODE")) == code) {
    if (xbase::TrimTrailingBlanks(rows.GetTextView("SOKSUNG")) == xbase::TrimTrailingBlanks(group)) {
      TAVREL_RETURN_IF_ERROR(SetAndPost(rows, field, std::to_string(n)));
    }
    TAVREL_RETURN_IF_ERROR(rows.Next());
  }
  return Status::Ok();
}

Status StagedRowsImport::CopyToTarget() {
  xbase::Table& staging = module_.Main(layout_.staging);
  progress_.SetLabel(data::Cp949Text(layout_.copy_label));
  Result<uint32_t> count = staging.VisibleRecordCount();
  // An unknown count leaves the progress maximum at 0 rather than failing the copy.
  progress_.SetMaximum(count.ok() ? static_cast<int>(*count) : 0);
  progress_.SetPosition(0);
  xbase::Table& target = module_.Main(layout_.target);
  // The target is prepared only when its main handle is not already open.
  if (!target.IsActive() && !data::PrepareTable(module_, FileName(layout_.target), "F", "Y")) {
    // The preparation has shown why.
    return Status::IoError(FileName(layout_.target) + " cannot be prepared");
  }
  // The edit rules stay detached for every append and are attached again even when the copy fails.
  change_handlers_(false);
  // Looked up once a copy: some forty fields a row.
  copied_.clear();
  // Positions are looked up by name once. A name the target lacks gets a negative position, and
  // the copy fails on the first row with that name in the message.
  for (const auto& [from, to] : CopiedFields(layout_.code_width == 12)) {
    copied_.push_back({staging.FindField(from), target.FindField(to), to});
  }
  // Every row is copied or the import fails: a bill missing some of its rows
  // would be saved over the user's text files without a word.
  Status status = data::ForEachRecord(staging, [&]() -> Status {
    TAVREL_RETURN_IF_ERROR(target.AppendBlank());
    progress_.Step();
    return CopyRow(staging, target);
  });
  // The target is closed whether or not the commit ran or succeeded.
  if (status.ok()) status = target.Commit();
  target.Close();
  change_handlers_(true);
  return status;
}

Status StagedRowsImport::CopyRow(xbase::Table& staging, xbase::Table& target) {
  Status status;
  for (const CopiedField& field : copied_) {
    status = field.to >= 0 ? target.CopyField(staging, field.from, field.to)
                           : Status::InvalidArgument("no field " + field.to_name);
    if (!status.ok()) return status;
  }
  data::FieldSetter row(target);
  // Components supplied by the agency are marked in GUB1.
  if (layout_.code_width != 12 && staging.GetTextView("JIGUPJAJE") == AgencySuppliedMark()) row.Text("GUB1", "2");
  // No percentage row is its own base.
  std::string_view item_code = staging.GetTextView("CODE1");
  // Applies when ItemCodeClass gives 6 and the eleventh character is 1..8, as in the PPS codes
  // LinkPercentageRows writes. The JUK field of that digit is blanked, since MarkGroup marks the
  // percentage row too when its SOKSUNG matches one of its groups.
  if (data::ItemCodeClass(item_code) == 6 && item_code.size() >= 11 && item_code[10] >= '1' &&
      item_code[10] <= '8') {
    row.Text(std::string("JUK") + item_code[10], "");
  }
  return row.status();
}

// Closes the second handle before the main one, the reverse of the order they were opened in.
void StagedRowsImport::CloseStaging() {
  module_.Second(layout_.staging).Close();
  module_.Main(layout_.staging).Close();
}

}  // namespace tavrel::textio
