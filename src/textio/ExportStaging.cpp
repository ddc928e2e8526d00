// ExportStaging: copy, number the patterns, give the rows their groups, then
// the "A" codes — each pass on the staging tables through their main and
// second handles, as the import reads them back.
#include "textio/ExportStaging.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "data/CodeLookup.h"
#include "data/FieldSetter.h"
#include "data/FileRoutines.h"
#include "data/WorkingSetPreparation.h"
#include "textio/ProjectCursor.h"
#include "textio/TextColumns.h"
#include "xbase/Blanks.h"

namespace tavrel::textio {

const StagingKind kItemStaging{"EMST10", "EMST12", "EMST13", "공종", "MAINPART.TXT", false};
const StagingKind kComponentStaging{"ECOD40", "ECOD42", "ECOD43", "일위대가", "UNITPART.TXT", true};

namespace {

constexpr std::string_view kNoPattern = "00000000";
// The files give a group number two digits.
constexpr int kMaxGroups = 99;
// Groups an "A" code can name: four slots of two digits (the fifth stays "00").
constexpr size_t kCodedGroupChars = 8;
// Distinct groups collected for one percentage row before the code is cut.
constexpr size_t kCollectedGroups = 9;

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}
bool IsBlank(std::string_view text) { return xbase::TrimBlanks(text).empty(); }

constexpr int kMarks = 8;  // JUK1 … JUK8
// The text fields a staging row takes over as they stand.
constexpr const char* kCopiedText[] = {"CODE", "CODE1", "NAME", "STAD", "UNIT", "QUAN", "REMARK",
                                       "JUK1", "JUK2", "JUK3", "JUK4", "JUK5", "JUK6", "JUK7", "JUK8"};
constexpr size_t kFirstMark = 7;  // where JUK1 stands in kCopiedText

// The n of a percentage row's code "PPS0000000n": characters 10 and 11 read as
// a number; 0 when they are no number from 1 to 8.
int PercentageSlot(std::string_view code1) {
  std::string_view digits = xbase::TrimBlanks(code1.substr(std::min<size_t>(9, code1.size()), 2));
  if (digits.empty()) return 0;
  int n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n >= 1 && n <= 8 ? n : 0;
}

// "A" and ten digits: the groups (at most four) followed by "00" slots.
std::string GroupCode(const std::vector<std::string>& groups) {
  std::string joined;
  for (const std::string& group : groups) joined += group;
  joined = joined.substr(0, kCodedGroupChars);
  if (joined.empty()) return {};
  return "A" + joined + std::string(10 - joined.size(), '0');
}

std::string TwoDigits(int number) { return (number < 10 ? "0" : "") + std::to_string(number); }

class Staging {
 public:
  Staging(data::DataModuleTav10& module, const StagingKind& kind, data::ProgressTarget& progress)
      : module_(module),
        kind_(kind),
        progress_(progress),
        rows_(module.Main(kind.staging)),
        second_(module.Second(kind.staging)),
        patterns_(module.Main(kind.patterns)) {}

  bool Run() {
    bool ok =
        OpenTables() && CopyRows() && NumberGroups() && GiveGroupNumbers() && WriteGroupCodes();
    second_.Close();
    patterns_.Close();
    return ok;
  }

 private:
  bool Fail(const Status& status) {
    module_.interaction().ShowMessage(status.ToString(), data::Cp949Text("저장"),
                                      data::Icon::kError);
    return false;
  }

  void StartBar(uint32_t maximum) {
    progress_.SetMaximum(static_cast<int>(maximum));
    progress_.SetPosition(0);
  }

  // A staging table that is already open is taken as it is, in index order.
  bool Prepare(xbase::Table& table, const std::string& file_name) {
    if (!table.IsActive()) return data::PrepareTable(module_, file_name, "F", "Y");
    Status status = table.SetOrder("CODE");
    return status.ok() || Fail(status);
  }

  // The source cursor first: when it cannot be opened nothing has been
  // emptied yet, and the export stops there.
  bool OpenTables() {
    source_ = OpenProjectCursor(module_, kind_.source, "CODE");
    if (!source_) return false;
    second_.Close();
    if (!Prepare(rows_, std::string(kind_.staging) + ".DBF")) return false;
    Status ordered = second_.SetOrder("CODE");
    if (!ordered.ok()) return Fail(ordered);
    if (!data::OpenTable(second_, rows_.path(), "F", module_.interaction())) return false;
    if (!Prepare(patterns_, std::string(kind_.patterns) + ".DBF")) return false;
    Status status = rows_.Zap();
    if (status.ok()) status = patterns_.Zap();
    return status.ok() || Fail(status);
  }

  // --- Copying ------------------------------------------------------------------

  // A field of the source row and the staging row's field it goes to.
  struct FieldPair {
    int from = -1;
    int to = -1;
  };

  // Looked up once: the copy reads and writes some thirty fields a row.
  void FindCopiedFields() {
    const xbase::Table& from = *source_;
    for (size_t i = 0; i < std::size(kCopiedText); ++i) {
      copied_text_[i] = {from.FindField(kCopiedText[i]), rows_.FindField(kCopiedText[i])};
    }
    const char* const prices[3] = {"CST", "LABOR", "EXPEN"};
    const char* const bid_prices[3] = {"CST1", "LABOR1", "EXPEN1"};
    for (int k = 0; k < 3; ++k) {
      copied_prices_[k] = {from.FindField(kind_.components ? bid_prices[k] : prices[k]), rows_.FindField(prices[k])};
    }
    seq_ = {from.FindField("SEQ"), rows_.FindField("SEQ")};
    rate_ = {from.FindField("JUKYULL"), rows_.FindField("JUKYULL")};
    source_code_ = from.FindField("CODE");
    source_item_code_ = from.FindField("CODE1");
    source_supplied_ = from.FindField(kind_.components ? "GUB1" : "JIGUPJAJE");
  }

  // Character n is "1" when the row's JUKn holds a mark.
  std::string JukPattern() const {
    std::string pattern(kNoPattern);
    for (size_t n = 0; n < kMarks; ++n) {
      if (!IsBlank(source_->GetTextView(copied_text_[kFirstMark + n].from))) pattern[n] = '1';
    }
    return pattern;
  }

  // A value the staging row cannot hold fails the export: left out, it
  // would come back from the text files as 0.
  Status FillRow() {
    const xbase::Table& from = *source_;
    data::FieldSetter row(rows_);
    for (const FieldPair& field : copied_text_) row.Text(field.to, from.GetTextView(field.from));
    row.Number(seq_.to, from.GetFloat(seq_.from));
    for (const FieldPair& price : copied_prices_) row.Number(price.to, from.GetFloat(price.from));
    double rate = from.GetFloat(rate_.from);
    if (rate != 0) row.Number(rate_.to, rate / 100);
    if (StartsWith(from.GetTextView(source_item_code_), "PPS")) FillPercentageOptions(row);
    bool supplied = !IsBlank(from.GetTextView(source_supplied_));
    if (supplied) row.Text("JIGUPJAJE", AgencySuppliedMark());
    Status status = row.status();
    if (status.ok()) return status;
    return status.WithContext(std::string(kind_.source) + " " +
                              std::string(xbase::TrimTrailingBlanks(from.GetTextView(source_code_))) + " " +
                              std::string(xbase::TrimTrailingBlanks(from.GetTextView(source_item_code_))));
  }

  // The options are kept as 1..4 and 1..3; any other value leaves them empty.
  void FillPercentageOptions(data::FieldSetter& row) {
    row.Text("GUB1", "T");
    double sonjuk = source_->GetFloat("SONJUK");
    double sonsave = source_->GetFloat("SONSAVE");
    if (sonjuk == 0 || sonjuk == 1 || sonjuk == 2 || sonjuk == 3) row.Number("SONJUK", sonjuk + 1);
    if (sonsave == 0 || sonsave == 1 || sonsave == 2) row.Number("SONSAVE", sonsave + 1);
  }

  // Rows come in category order, so the patterns seen so far are only those
  // of the current category.
  Status NotePattern(const std::string& pattern) {
    std::string_view owner = xbase::TrimTrailingBlanks(source_->GetTextView(source_code_));
    if (owner != pattern_owner_) {
      pattern_owner_ = owner;
      owner_patterns_.clear();
    }
    if (pattern == kNoPattern || !owner_patterns_.insert(pattern).second) return Status::Ok();
    TAVREL_RETURN_IF_ERROR(patterns_.AppendBlank());
    data::FieldSetter row(patterns_);
    row.Text("CODE", owner);
    row.Text("JUKCODE", pattern);
    TAVREL_RETURN_IF_ERROR(row.status());
    return patterns_.Post();
  }

  Status CopyRow() {
    TAVREL_RETURN_IF_ERROR(rows_.AppendBlank());
    std::string pattern = JukPattern();
    Status status = FillRow();
    if (status.ok()) status = NotePattern(pattern);
    if (status.ok()) status = rows_.SetText("JUKCODE", pattern);
    if (!status.ok()) {
      rows_.Cancel();
      return status;
    }
    return rows_.Post();
  }

  bool CopyRows() {
    FindCopiedFields();
    StartBar(source_->PhysicalRecordCount());
    Status status = source_->First();
    while (status.ok() && !source_->Eof() && source_->RecNo() != 0) {
      progress_.Step();
      if (!StartsWith(source_->GetTextView(source_item_code_), "ZZTM")) status = CopyRow();
      if (status.ok()) status = source_->Next();
    }
    if (status.ok()) status = rows_.Commit();
    if (status.ok()) status = patterns_.Commit();
    source_.reset();
    return status.ok() || Fail(status);
  }

  // --- Groups -------------------------------------------------------------------

  bool TooManyGroups(const std::string& owner) {
    std::string text =
        data::Cp949Text(kind_.owner) + " " + owner + "\r\r" +
        data::Cp949Text("요율 적용 묶음(같은 JUK 표시의 행들)이 99개를 넘습니다.\r") +
        kind_.text_file + data::Cp949Text(" 의 묶음번호는 두 자리라서 저장할 수 없습니다.");
    module_.interaction().ShowMessage(text, data::Cp949Text("저장"), data::Icon::kError);
    return false;
  }

  // NO 1, 2, 3 … per category (or analysis), in pattern order.
  bool NumberGroups() {
    std::string owner;
    int number = 0;
    Status status = patterns_.First();
    while (status.ok() && !patterns_.Eof() && patterns_.RecNo() != 0) {
      std::string code(xbase::TrimTrailingBlanks(patterns_.GetTextView("CODE")));
      number = code == owner ? number + 1 : 1;
      owner = code;
      if (number > kMaxGroups) return TooManyGroups(owner);
      status = patterns_.Edit();
      if (status.ok()) status = patterns_.SetInteger("NO", number);
      if (status.ok()) status = patterns_.Post();
      if (status.ok()) status = patterns_.Next();
    }
    return status.ok() || Fail(status);
  }

  // Walks the staging rows of `owner` on the second handle.
  template <typename Visit>
  Status ForRowsOf(const std::string& owner, Visit visit) {
    Result<bool> found = second_.Seek(data::WholeCodeKey(second_, owner));
    if (!found.ok()) return found.status();
    Status status;
    while (status.ok() && *found && !second_.Eof() && second_.RecNo() != 0 &&
           xbase::TrimTrailingBlanks(second_.GetTextView("CODE")) == owner) {
      status = visit();
      if (status.ok()) status = second_.Next();
    }
    return status;
  }

  Status GiveGroupNumber() {
    std::string owner(xbase::TrimTrailingBlanks(patterns_.GetTextView("CODE")));
    std::string pattern(patterns_.GetTextView("JUKCODE"));
    std::string group = TwoDigits(static_cast<int>(patterns_.GetInteger("NO")));
    return ForRowsOf(owner, [&]() -> Status {
      if (second_.GetTextView("JUKCODE") != pattern) return Status::Ok();
      TAVREL_RETURN_IF_ERROR(second_.Edit());
      TAVREL_RETURN_IF_ERROR(second_.SetText("SOKSUNG", group));
      return second_.Post();
    });
  }

  bool GiveGroupNumbers() {
    StartBar(patterns_.PhysicalRecordCount());
    Status status = patterns_.First();
    while (status.ok() && !patterns_.Eof() && patterns_.RecNo() != 0) {
      status = GiveGroupNumber();
      progress_.Step();
      if (status.ok()) status = patterns_.Next();
    }
    return status.ok() || Fail(status);
  }

  // --- "A" codes ------------------------------------------------------------------

  // The groups of the rows marked in JUKn, in the order they first appear.
  Result<std::vector<std::string>> BaseGroups(const std::string& owner, int n) {
    std::string mark = "JUK" + std::to_string(n);
    std::vector<std::string> groups;
    Status status = ForRowsOf(owner, [&]() -> Status {
      std::string group(xbase::TrimTrailingBlanks(second_.GetTextView("SOKSUNG")));
      if (IsBlank(second_.GetTextView(mark)) || group.empty() ||
          groups.size() >= kCollectedGroups) {
        return Status::Ok();
      }
      for (const std::string& known : groups) {
        if (known == group) return Status::Ok();
      }
      groups.push_back(group);
      return Status::Ok();
    });
    if (!status.ok()) return status;
    return groups;
  }

  // A percentage row that marks no row keeps its own code.
  Status WriteGroupCode() {
    int n = PercentageSlot(rows_.GetTextView("CODE1"));
    if (rows_.GetTextView("GUB1") != "T" || n == 0) return Status::Ok();
    auto groups = BaseGroups(std::string(xbase::TrimTrailingBlanks(rows_.GetTextView("CODE"))), n);
    if (!groups.ok()) return groups.status();
    std::string code = GroupCode(*groups);
    if (code.empty()) return Status::Ok();
    TAVREL_RETURN_IF_ERROR(rows_.Edit());
    TAVREL_RETURN_IF_ERROR(rows_.SetText("CODE1", code));
    return rows_.Post();
  }

  bool WriteGroupCodes() {
    StartBar(rows_.PhysicalRecordCount());
    Status status = rows_.First();
    while (status.ok() && !rows_.Eof() && rows_.RecNo() != 0) {
      status = WriteGroupCode();
      progress_.Step();
      if (status.ok()) status = rows_.Next();
    }
    if (status.ok()) status = rows_.Commit();
    return status.ok() || Fail(status);
  }

  data::DataModuleTav10& module_;
  const StagingKind& kind_;
  data::ProgressTarget& progress_;
  xbase::Table& rows_;
  xbase::Table& second_;
  xbase::Table& patterns_;
  std::unique_ptr<xbase::Table> source_;
  FieldPair copied_text_[std::size(kCopiedText)];
  FieldPair copied_prices_[3];
  FieldPair seq_;
  FieldPair rate_;
  int source_code_ = -1;
  int source_item_code_ = -1;
  int source_supplied_ = -1;
  std::string pattern_owner_;
  std::set<std::string> owner_patterns_;
};

}  // namespace

bool PrepareExportStaging(data::DataModuleTav10& module, const StagingKind& kind,
                          data::ProgressTarget& progress) {
  return Staging(module, kind, progress).Run();
}

}  // namespace tavrel::textio
