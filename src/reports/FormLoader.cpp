// FormLoader: the main setup stays open while the window lives (the
// selector and the setup dialog read it); the other tables are opened only
// while a form loads, so edits to them take effect at the next print.
#include "reports/FormLoader.h"

#include <cstdio>

#include "data/FileRoutines.h"
#include "reports/FormTables.h"
#include "xbase/File.h"

namespace tavrel::reports {

namespace fs = std::filesystem;

namespace {

// Removes trailing then leading blanks; an all-blank text gives an empty string.
std::string Trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  size_t begin = text.find_first_not_of(' ');
  return begin == std::string::npos ? std::string() : text.substr(begin);
}

// A height field holds a whole number as text; anything else counts as 0.
int HeightField(const xbase::Table& table, std::string_view name) {
  // Example: "  42" gives 42 and "4a" gives 0. A seventh digit also gives 0, because value already
  // exceeds 99999, which keeps the int from overflowing.
  std::string text = Trimmed(table.GetText(name));
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9' || value > 99999) return 0;
    value = value * 10 + (c - '0');
  }
  return value;
}

int WholeField(const xbase::Table& table, std::string_view name) {
  // NaN and values outside ±1e9 give 0; the rest round half away from zero, so 2.5 gives 3 and
  // -2.5 gives -3.
  double value = table.GetFloat(name);
  if (!(value > -1e9 && value < 1e9)) return 0;
  return static_cast<int>(value < 0 ? value - 0.5 : value + 0.5);
}

}  // namespace

fs::path FormDirectory(const fs::path& program_dir) { return program_dir / "_MASTER" / "_RPTFORM"; }

FormLoader::FormLoader(fs::path program_dir, data::Interaction& interaction)
    : program_dir_(std::move(program_dir)), interaction_(interaction) {}

// Only the main setups stay open between calls, so they are the only tables closed here.
FormLoader::~FormLoader() {
  for (Slot& slot : slots_) {
    if (slot.main_setup) slot.main_setup->Close();
  }
}

// 2 selects the second slot; 1 or any other value selects the first.
void FormLoader::UseSlot(int slot) { current_ = slot == 2 ? 1 : 0; }

fs::path FormLoader::DefinitionPath(std::string_view suffix) const {
  // The file name is matched ignoring case; when nothing matches, the expected path is returned so
  // the existence checks report it as missing.
  fs::path wanted = FormDirectory(program_dir_) / (Current().prefix + "_" + std::string(suffix) + ".DBF");
  auto found = xbase::FileSystem::Default()->FindIgnoringCase(wanted);
  return found.ok() ? *found : wanted;
}

bool FormLoader::OpenMainSetup(std::string_view prefix) {
  Slot& slot = Current();
  // The slot's prefix and loaded form are reset before any check, so a failed open leaves no form
  // loaded.
  slot.prefix.assign(prefix);
  slot.form = PrintForm{};
  const std::pair<const char*, const char*> required[] = {
      {"F0", "프린트 Field SetUp File이 존재하지 않습니다."},
      {"FV", "프린트 변수-Field SetUp File이 존재하지 않습니다."},
      {"M0", "프린트 Main SetUp File이 존재하지 않습니다."},
  };
  for (const auto& [suffix, message] : required) {
    std::error_code error;
    // The checks run F0, FV, M0 and stop at the first missing table; a prefix that is not five
    // characters long fails the first check and reports the field setup as missing.
    if (prefix.size() != 5 || !fs::is_regular_file(DefinitionPath(suffix), error)) {
      interaction_.ShowMessage(data::Cp949Text(message), data::Cp949Text("확인"), data::Icon::kWarning);
      return false;
    }
  }
  auto table = std::make_unique<xbase::Table>();
  if (!data::OpenTable(*table, DefinitionPath("M0"), "F", interaction_)) return false;
  // Without its tag the table is walked in record order, which is how the
  // forms are written.
  (void)table->SetOrder("FORMNO");
  Status status = table->First();
  // Walks to the first record whose LASTPRINTF is "*", the mark RememberLastUsed leaves; a record
  // number of 0 ends the walk as end of file does.
  while (status.ok() && table->RecNo() != 0 && !table->Eof() && Trimmed(table->GetText("LASTPRINTF")) != "*") {
    status = table->Next();
  }
  // No mark, a failed step or end of file puts the cursor back on the first form.
  if (!status.ok() || table->Eof() || table->RecNo() == 0) (void)table->First();
  slot.main_setup = std::move(table);
  return true;
}

bool FormLoader::IsMainSetupOpen() const {
  return Current().main_setup && Current().main_setup->IsActive();
}

std::vector<FormChoice> FormLoader::Forms() {
  std::vector<FormChoice> forms;
  if (!IsMainSetupOpen()) return forms;
  xbase::Table& table = *Current().main_setup;
  // The bookmark lets the listing walk the whole table and still leave the form in use in place;
  // an empty bookmark is not restored.
  std::string bookmark = table.GetBookmark();
  Status status = table.First();
  while (status.ok() && table.RecNo() != 0 && !table.Eof()) {
    forms.push_back(FormChoice{Trimmed(table.GetText("FORMNO")), Trimmed(table.GetText("FORMNAME"))});
    status = table.Next();
  }
  if (!bookmark.empty()) (void)table.GotoBookmark(bookmark);
  return forms;
}

bool FormLoader::SelectForm(std::string_view form_no) {
  if (!IsMainSetupOpen()) return false;
  xbase::Table& table = *Current().main_setup;
  std::string bookmark = table.GetBookmark();
  Status status = table.First();
  while (status.ok() && table.RecNo() != 0 && !table.Eof()) {
    // A match on trimmed FORMNO leaves the cursor on that record, which makes it the form in use;
    // without a match the previous position is restored.
    if (Trimmed(table.GetText("FORMNO")) == form_no) return true;
    status = table.Next();
  }
  if (!bookmark.empty()) (void)table.GotoBookmark(bookmark);
  return false;
}

FormSetup FormLoader::Setup() const {
  FormSetup setup;
  // When no main setup is open, FormSetup's defaults are returned.
  if (!IsMainSetupOpen()) return setup;
  const xbase::Table& table = *Current().main_setup;
  setup.form_no = Trimmed(table.GetText("FORMNO"));
  setup.form_name = Trimmed(table.GetText("FORMNAME"));
  setup.paper_type = Trimmed(table.GetText("PAPERTYPE"));
  setup.mtitle_height = HeightField(table, "MTITLEHEIG");
  setup.stitle_height = HeightField(table, "STITLEHEIG");
  setup.detail_height = HeightField(table, "DETAILHEIG");
  setup.stotal_height = HeightField(table, "STOTALHEIG");
  setup.gtotal_height = HeightField(table, "GTOTALHEIG");
  setup.footer_height = HeightField(table, "FOOTERHEIG");
  setup.paper_left = WholeField(table, "PAPERLEFTM");
  setup.paper_top = WholeField(table, "PAPERTOPMA");
  setup.paper_height = WholeField(table, "PAPERHEIGH");
  // fill_last is set only for a trimmed "Y"; a blank or any other value leaves it false.
  setup.fill_last = Trimmed(table.GetText("FORMLASTLI")) == "Y";
  setup.line_count = WholeField(table, "LINECOUNT");
  return setup;
}

fs::path FormLoader::ItemTablePath() const {
  std::string form_no = Setup().form_no;
  // FORMNO is one character; anything else names no item table.
  if (form_no.size() != 1 || form_no[0] == '/' || form_no[0] == '.') return {};
  return DefinitionPath("S" + form_no);
}

bool FormLoader::HasItemTable() const {
  fs::path path = ItemTablePath();
  std::error_code error;
  // An empty path means no item table; a failed existence check also counts as no table, since its
  // error code is not looked at.
  return !path.empty() && fs::is_regular_file(path, error);
}

bool FormLoader::LoadItems() {
  PrintForm& form = Current().form;
  // The form is emptied first, so any failure below leaves it empty.
  form = PrintForm{};
  if (!IsMainSetupOpen()) return false;
  fs::path item_path = ItemTablePath();
  // A form number that names no item table falls back to the family's plain "_S" table.
  if (item_path.empty()) item_path = DefinitionPath("S");
  xbase::Table fields, variable_fields, items;
  // && stops at the first table that cannot be opened; OpenTable has been given interaction_ and
  // says the failure itself, so nothing more is shown here.
  bool opened = data::OpenTable(fields, DefinitionPath("F0"), "F", interaction_) &&
                data::OpenTable(variable_fields, DefinitionPath("FV"), "F", interaction_) &&
                data::OpenTable(items, item_path, "F", interaction_);
  if (!opened) return false;
  FormReadOutcome outcome = ReadPrintForm(fields, variable_fields, items, form);
  // A read error is shown with the reader's message; a form over a limit comes back with an Ok
  // status, is reported below, and has already been emptied.
  if (!outcome.status.ok()) {
    interaction_.ShowMessage(data::Cp949Text("프린트폼을 읽을 수 없습니다.\r\r") + outcome.status.message(),
                             data::Cp949Text("확인"), data::Icon::kError);
    return false;
  }
  if (outcome.exceeded == FormLimit::kItems) {
    ReportTooLarge("항목", "항목이", outcome.count, kMaxItems);
    return false;
  }
  if (outcome.exceeded == FormLimit::kVariables) {
    ReportTooLarge("변수", "변수가", outcome.count, kMaxVariables);
    return false;
  }
  return true;
}

void FormLoader::ReportTooLarge(std::string_view what, std::string_view subject, size_t count, int limit) {
  FormSetup setup = Setup();
  char numbers[64];
  std::snprintf(numbers, sizeof numbers, "%zu", count);
  // Example: family "ETRGA", form "1" named "내역서" with 300 items shows "프린트폼 ETRGA-1 (내역서)의 항목이 너무
  // 많아 출력할 수 없습니다." followed by "항목 300개 (최대 249개)".
  std::string text = data::Cp949Text("프린트폼 ") + Current().prefix + "-" + setup.form_no + " (" +
                     setup.form_name + data::Cp949Text(")의 ") + data::Cp949Text(subject) +
                     data::Cp949Text(" 너무 많아 출력할 수 없습니다.\r\r") + data::Cp949Text(what) + " " + numbers;
  // The buffer is reused for the limit because the count has already been copied into text.
  std::snprintf(numbers, sizeof numbers, "%d", limit);
  text += data::Cp949Text("개 (최대 ") + numbers + data::Cp949Text("개)");
  interaction_.ShowMessage(text, data::Cp949Text("확인"), data::Icon::kWarning);
}

bool FormLoader::PrepareForPrinting() {
  if (!LoadItems()) return false;
  // Bands are worked out only after a successful load, since WorkOutBands reads the loaded items.
  WorkOutBands(Current().form);
  return true;
}

void FormLoader::RememberLastUsed() {
  for (Slot& slot : slots_) {
    if (!slot.main_setup || !slot.main_setup->IsActive()) continue;
    xbase::Table& table = *slot.main_setup;
    // The record in use is marked first; when the edit fails nothing is changed, and when the set
    // fails the edit is cancelled.
    if (table.RecNo() != 0 && table.Edit().ok()) {
      if (table.SetText("LASTPRINTF", "*").ok()) {
        (void)table.Post();
      } else {
        table.Cancel();
      }
    }
    // Only the first mark in FORMNO order counts; marks after it may stay.
    while (table.RecNo() != 0 && table.Prior().ok() && !table.Bof()) {
      if (Trimmed(table.GetText("LASTPRINTF")) != "*") continue;
      if (table.Edit().ok() && table.SetText("LASTPRINTF", "").ok()) {
        (void)table.Post();
      } else {
        table.Cancel();
      }
    }
    // A read-only program directory keeps its marks; nothing else depends on them.
    table.Close();
    // After this, IsMainSetupOpen is false for every slot until OpenMainSetup runs again.
    slot.main_setup.reset();
  }
}

bool FormLoader::StoreSetup(int top_margin, int left_margin, int height, int line_count) {
  if (!IsMainSetupOpen()) return false;
  xbase::Table& table = *Current().main_setup;
  // Each step runs only if the one before succeeded; Commit writes the posted record to the file.
  Status status = table.Edit();
  if (status.ok()) status = table.SetInteger("PAPERTOPMA", top_margin);
  if (status.ok()) status = table.SetInteger("PAPERLEFTM", left_margin);
  if (status.ok()) status = table.SetInteger("PAPERHEIGH", height);
  if (status.ok()) status = table.SetInteger("LINECOUNT", line_count);
  if (status.ok()) status = table.Post();
  if (status.ok()) status = table.Commit();
  if (status.ok()) return true;
  // After any failure the pending edit is cancelled before the message is shown.
  table.Cancel();
  interaction_.ShowMessage(data::Cp949Text("프린트폼 설정을 저장하지 못했습니다.\r\r") + status.message(),
                           data::Cp949Text("확인"), data::Icon::kError);
  return false;
}

}  // namespace tavrel::reports
