/*
 * Builds the files a print needs and reads back what the print recorded. FormFamily::Write turns a
 * test's main, field, variable and item descriptions into definition tables under the form
 * directory, converting text to CP949. Print writes them, opens a ReportFrame on the prefix, calls
 * before_run, clears the recorder, then checks the item table and runs. Texts, Find and Utf8 read
 * a recorded page back as UTF-8, and ScriptedReport answers table lookups and computed fields from
 * its maps. SetUp must run first: it writes the program directory, points the project at its work
 * and temp directories and prepares EKOG10 and EMST10.
 */
#include "FormFixture.h"

#include "data/MasterTemplates.h"
#include "data/WorkingSetPreparation.h"
#include "reports/FormLoader.h"
#include "reports/ItemColumns.h"
#include "xbase/Cp949.h"

namespace tavrel::reports {

namespace fs = std::filesystem;

std::string Box(int x, int y, int h, int w) { return BoxSizeText(x, y, h, w); }

DefinitionRecord Item::Record() const {
  ItemFont font;
  font.face = Utf8ToCp949(face);
  font.height = font_height;
  font.text_height = text_height;
  const FontStyle order[] = {kBold, kItalic, kUnderline, kStrikeOut};
  // The loop stops at the first NUL in styles, so it reads at most four flags, and only a 'Y' sets
  // the style at that position: "YNY" gives bold and underline.
  for (size_t k = 0; k < 4 && styles[k]; ++k) {
    if (styles[k] == 'Y') font.styles |= order[k];
  }
  return {{"AREA", area},         {"TYPE", type},
          {"CAPTION", Utf8ToCp949(caption)},
          {"BSIZE", Box(x, y, h, w)}, {"LINE", line},
          {"ALIGNMENT", align},   {"ITEMFONT", ItemFontText(font)},
          {"ITEMFIELDS", std::to_string(field)},
          {"PRNCHARNO", prncharno}, {"ITEMJOIN", join},
          {"ETCNO", etc_no},      {"PRTPASS", prt_pass},
          {"VALNAME", val_name},  {"CAL", cal},
          {"ROUNDCUT", round_cut}, {"ROUNDCUTNO", round_cut_no},
          {"VALADD", val_add}};
}

DefinitionRecord Field::Record() const {
  // A field with an empty table name gets "*" in WCHKFIELD; a field with a table leaves it empty.
  return {{"WSEQNO", std::to_string(seq)}, {"WCHKFIELD", table[0] ? "" : "*"}, {"WFIELDNAME", name},
          {"WTABLENAME", table},           {"WFIELDTYPE", type},            {"WJOINFIELD", join},
          {"WSEEKFIELD", seek}};
}

void FormFamily::Write(const fs::path& program_dir) const {
  fs::path dir = FormDirectory(program_dir);
  fs::create_directories(dir);
  std::vector<DefinitionRecord> forms;
  auto add_form = [&](const std::map<std::string, std::string>& values) {
    DefinitionRecord record;
    for (const auto& [column, value] : values) record.emplace_back(column, Utf8ToCp949(value));
    forms.push_back(record);
  };
  // The main form is written first, then each of more_forms in order, one row of the main table
  // each.
  add_form(main);
  for (const auto& form : more_forms) add_form(form);
  ASSERT_TRUE(WriteDefinitionTable(dir / DefinitionFileName(prefix, DefinitionKind::kMain), DefinitionKind::kMain, forms).ok());
  std::vector<DefinitionRecord> records;
  for (const Field& field : fields) records.push_back(field.Record());
  ASSERT_TRUE(WriteDefinitionTable(dir / DefinitionFileName(prefix, DefinitionKind::kFields), DefinitionKind::kFields, records).ok());
  records.clear();
  for (const auto& [seq, name] : variables) records.push_back({{"WSEQNO", std::to_string(seq)}, {"WFIELDVALN", name}});
  ASSERT_TRUE(WriteDefinitionTable(dir / DefinitionFileName(prefix, DefinitionKind::kVariables), DefinitionKind::kVariables, records).ok());
  // When write_items is false the item table is not written, so the form cannot be loaded when
  // this family is printed.
  if (!write_items) return;
  records.clear();
  for (const Item& item : items) records.push_back(item.Record());
  // The item table's file name is built from the main form's FORMNO value.
  ASSERT_TRUE(WriteDefinitionTable(dir / DefinitionFileName(prefix, DefinitionKind::kItems, main.at("FORMNO")),
                                   DefinitionKind::kItems, records).ok());
}

const xbase::Table* ScriptedReport::TableNamed(std::string_view name) const {
  auto found = tables.find(std::string(name));
  return found == tables.end() ? nullptr : found->second;
}

Result<ComputedField> ScriptedReport::Computed(std::string_view name) {
  auto text = texts.find(std::string(name));
  // A text wins over an amount of the same name; a name in neither map gives empty text, not an
  // error.
  if (text != texts.end()) return ComputedField::Text(Utf8ToCp949(text->second));
  auto amount = amounts.find(std::string(name));
  if (amount != amounts.end()) return ComputedField::Amount(amount->second);
  return ComputedField::Text({});
}

void FormFixture::SetUp() {
  ASSERT_TRUE(data::WriteProgramDirectory(program_.path()).ok());
  data::ProjectState& project = module_.project();
  project.project_code = "P1";
  project.project_name = data::Cp949Text("시험공사");
  project.work_dir = program_ / "_USER" / "P1";
  project.temp_dir = program_ / "_MASTER" / "_TMP" / "P1";
  fs::create_directories(project.work_dir);
  fs::create_directories(project.temp_dir);
  for (const char* name : {"EKOG10.DBF", "EMST10.DBF"}) ASSERT_TRUE(data::PrepareTable(module_, name, "F", "Y"));
}

bool FormFixture::Print(const FormFamily& family, ReportBody& report) {
  family.Write(program_.path());
  // A failed ASSERT inside Write only returns from Write, so Print checks for a fatal failure here
  // and prints nothing.
  if (::testing::Test::HasFatalFailure()) return false;
  ReportFrame frame(module_, report);
  if (!frame.Open(family.prefix)) return false;
  if (before_run) before_run(frame);
  // Clearing right before Run means Texts and Find see only this run's pages when a fixture prints
  // more than once.
  recorder_.Clear();
  // Because of &&, Run is never reached if the item table check fails.
  return frame.CheckItemTable() && frame.Run(recorder_, measure_);
}

std::vector<std::string> FormFixture::Texts(size_t page) const {
  std::vector<std::string> texts;
  // A page past the last one recorded gives an empty list.
  if (page >= recorder_.pages().size()) return texts;
  const RecordedPage& recorded = recorder_.pages()[page];
  for (const RecordedText& text : recorded.texts) texts.push_back(Cp949ToUtf8(recorded.Text(text)));
  return texts;
}

const RecordedText* FormFixture::Find(const std::string& utf8, size_t page) const {
  if (page >= recorder_.pages().size()) return nullptr;
  const RecordedPage& recorded = recorder_.pages()[page];
  for (const RecordedText& text : recorded.texts) {
    if (Cp949ToUtf8(recorded.Text(text)) == utf8) return &text;
  }
  return nullptr;
}

std::string FormFixture::Utf8(const RecordedText& text, size_t page) const {
  return Cp949ToUtf8(recorder_.pages()[page].Text(text));
}

}  // namespace tavrel::reports
