// FormTables: the field and variable-field setups are read whole first, so
// that items find their definitions without searching the tables once per
// item. Where a table repeats a sequence number, its first record counts, as
// a search of its index would find it.
#include "reports/FormTables.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "data/TableWalk.h"
#include "data/TextRules.h"
#include "reports/FormVariables.h"
#include "reports/ItemColumns.h"

namespace tavrel::reports {

namespace {

// Trims blanks at both ends; an all-blank text gives an empty string.
std::string Trimmed(std::string_view text) {
  size_t begin = text.find_first_not_of(' ');
  if (begin == std::string_view::npos) return {};
  return std::string(text.substr(begin, text.find_last_not_of(' ') - begin + 1));
}

std::string Field(const xbase::Table& table, std::string_view name) { return Trimmed(table.GetText(name)); }

// NaN or values beyond ±1e9 give 0; otherwise the value is rounded half away from zero.
int WholeField(const xbase::Table& table, std::string_view name) {
  double value = table.GetFloat(name);
  if (!(value > -1e9 && value < 1e9)) return 0;
  return static_cast<int>(value < 0 ? value - 0.5 : value + 0.5);
}

FieldDefinition ReadDefinition(const xbase::Table& table) {
  FieldDefinition definition;
  definition.seq_no = WholeField(table, "WSEQNO");
  definition.check_field = Field(table, "WCHKFIELD");
  definition.field_name = Field(table, "WFIELDNAME");
  definition.seek_table = Field(table, "WSEEKSTABL");
  definition.seek_field = Field(table, "WSEEKFIELD");
  definition.table_name = Field(table, "WTABLENAME");
  definition.join_field = Field(table, "WJOINFIELD");
  std::string type = Field(table, "WFIELDTYPE");
  // A blank WFIELDTYPE becomes ' ', so field_type always holds a character.
  definition.field_type = type.empty() ? ' ' : type[0];
  return definition;
}

char FirstChar(std::string_view text) { return text.empty() ? ' ' : text[0]; }

// Text columns are trimmed except CAPTION and CAL. PRINTNO, ETCNO and ITEMFIELDS become 0 when
// ReadWholeNumber gives no number.
PrintItem ReadItem(const xbase::Table& table) {
  PrintItem item;
  item.area = Field(table, "AREA");
  item.type = FirstChar(Field(table, "TYPE"));
  // ITEMJOIN "J", PRTPASS "Y" and VALADD "A" are the only values that turn their flags on.
  item.joined = Field(table, "ITEMJOIN") == "J";
  item.caption = table.GetText("CAPTION");  // inner blanks kept: "산  출  내  역  서"
  ReadBoxSize(table.GetTextView("BSIZE"), item);
  ReadLines(table.GetTextView("LINE"), item);
  item.justify = ReadAlignment(Field(table, "ALIGNMENT"));
  item.print_no = static_cast<int>(ReadWholeNumber(table.GetText("PRINTNO")).value_or(0));
  item.etc_no = static_cast<int>(ReadWholeNumber(table.GetText("ETCNO")).value_or(0));
  item.prt_pass = Field(table, "PRTPASS") == "Y";
  item.font = ReadItemFont(table.GetText("ITEMFONT"));
  ReadCharRange(table.GetText("PRNCHARNO"), item);
  item.val_name = Field(table, "VALNAME");
  item.round_cut = FirstChar(Field(table, "ROUNDCUT"));
  item.round_cut_no = Field(table, "ROUNDCUTNO");
  item.cal = table.GetText("CAL");
  item.item_fields = static_cast<int>(ReadWholeNumber(table.GetText("ITEMFIELDS")).value_or(0));
  item.val_add = Field(table, "VALADD") == "A";
  return item;
}

// A 'V' item becomes a calculated variable: its CAL text with blanks removed, rounded as ROUNDCUT
// and ROUNDCUTNO say, and accumulated when VALADD is set.
PrintVariable CalculatedVariable(const PrintItem& item, int index) {
  PrintVariable variable;
  variable.kind = 'C';
  variable.name = item.val_name;
  variable.item = index;
  variable.accumulates = item.val_add;
  variable.expression = data::RemoveBlanks(item.cal);
  // Only the counts are compared: "(A+B)*(C" has two '(' and one ')' and is unbalanced, while
  // ")A(" counts as balanced.
  variable.balanced = std::count(variable.expression.begin(), variable.expression.end(), '(') ==
                      std::count(variable.expression.begin(), variable.expression.end(), ')');
  variable.round_mode = item.round_cut;
  variable.round_position = RoundingPosition(item.round_cut_no);
  return variable;
}

// A field variable points at the item at index, whose field definition was found by seq_no.
PrintVariable FieldVariable(std::string name, int seq_no, int index) {
  PrintVariable variable;
  variable.kind = 'F';
  variable.name = std::move(name);
  variable.seq_no = seq_no;
  variable.item = index;
  return variable;
}

bool HasVariableNamed(const PrintForm& form, std::string_view name) {
  return std::any_of(form.variables.begin(), form.variables.end(),
                     [&](const PrintVariable& variable) { return variable.name == name; });
}

struct Setups {
  // Field definitions keyed by WSEQNO.
  std::map<int, FieldDefinition> fields;
  std::vector<std::pair<int, std::string>> variable_names;  // in WSEQNO order
  std::map<int, std::string> first_name;                    // by WSEQNO
};

Status ReadSetups(xbase::Table& fields, xbase::Table& variable_fields, Setups& setups) {
  TAVREL_RETURN_IF_ERROR(data::ForEachRecord(fields, [&] {
    FieldDefinition definition = ReadDefinition(fields);
    // emplace leaves an existing entry alone, so a repeated WSEQNO keeps its first record.
    setups.fields.emplace(definition.seq_no, std::move(definition));
    return Status::Ok();
  }));
  TAVREL_RETURN_IF_ERROR(data::ForEachRecord(variable_fields, [&] {
    setups.variable_names.emplace_back(WholeField(variable_fields, "WSEQNO"),
                                       Field(variable_fields, "WFIELDVALN"));
    return Status::Ok();
  }));
  // stable_sort keeps table order among equal WSEQNO values, so first_name below takes the
  // earliest name for each.
  std::stable_sort(setups.variable_names.begin(), setups.variable_names.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [seq_no, name] : setups.variable_names) setups.first_name.emplace(seq_no, name);
  return Status::Ok();
}

// A form over a limit is emptied and returned with an Ok status, so the caller can tell it apart
// from a read error.
FormReadOutcome TooLarge(PrintForm& form, FormLimit limit, size_t count) {
  form = PrintForm{};
  return FormReadOutcome{Status::Ok(), limit, count};
}

}  // namespace

FormReadOutcome ReadPrintForm(xbase::Table& fields, xbase::Table& variable_fields, xbase::Table& items,
                              PrintForm& form) {
  form = PrintForm{};
  Setups setups;
  Status status = ReadSetups(fields, variable_fields, setups);
  if (!status.ok()) return FormReadOutcome{status};
  // The item table is counted first, so a table over the limit is refused without its records
  // being read.
  auto item_count = items.VisibleRecordCount();
  if (!item_count.ok()) return FormReadOutcome{item_count.status()};
  if (*item_count > static_cast<uint32_t>(kMaxItems)) return TooLarge(form, FormLimit::kItems, *item_count);
  status = data::ForEachRecord(items, [&] {
    // The item's position in form.items, which its variable refers to.
    int index = static_cast<int>(form.items.size());
    PrintItem& item = form.items.emplace_back(ReadItem(items));
    if (item.type == 'F') {
      // ITEMFIELDS holds the WSEQNO of the item's field definition. A number with no definition
      // leaves the item without a field, and a definition with no variable name adds no variable.
      auto found = setups.fields.find(item.item_fields);
      if (found != setups.fields.end()) {
        item.field = found->second;
        auto name = setups.first_name.find(item.item_fields);
        if (name != setups.first_name.end()) form.variables.push_back(FieldVariable(name->second, item.item_fields, index));
      }
    } else if (item.type == 'V') {
      // Every 'V' item adds a variable, whether or not it has a name.
      form.variables.push_back(CalculatedVariable(item, index));
    }
    return Status::Ok();
  });
  if (!status.ok()) return FormReadOutcome{status};
  // A variable-field name that no item carries gets a hidden 'F' item at the end, so the variable
  // still has an item; names without a field definition are skipped.
  for (const auto& [seq_no, name] : setups.variable_names) {
    if (HasVariableNamed(form, name)) continue;
    auto found = setups.fields.find(seq_no);
    if (found == setups.fields.end()) continue;
    PrintItem& hidden = form.items.emplace_back();
    hidden.type = 'F';
    hidden.hidden = true;
    hidden.whole_text = true;
    hidden.field = found->second;
    form.variables.push_back(FieldVariable(name, seq_no, static_cast<int>(form.items.size() - 1)));
  }
  // Checked again because hidden items can push the count over: 249 read items plus one hidden
  // item make 250, and the form is refused.
  if (form.items.size() > static_cast<size_t>(kMaxItems)) return TooLarge(form, FormLimit::kItems, form.items.size());
  if (form.variables.size() > static_cast<size_t>(kMaxVariables)) {
    return TooLarge(form, FormLimit::kVariables, form.variables.size());
  }
  return FormReadOutcome{};
}

// Sorts item indices into band lists by AREA and measures the joined detail rows.
void WorkOutBands(PrintForm& form) {
  BandItems& bands = form.bands;
  bands = BandItems{};
  form.has_joined = false;
  form.joined_top = 0;
  int joined_bottom = 0;
  for (size_t i = 0; i < form.items.size(); ++i) {
    const PrintItem& item = form.items[i];
    // The walk stops at the first item with no area. Hidden items are appended with an empty area
    // after the read items, so they never reach a band.
    if (item.area.empty()) break;
    int index = static_cast<int>(i);
    const std::string& area = item.area;
    // An area not listed below puts the item in no band, but the walk goes on.
    if (area == "MT") bands.mt.push_back(index);
    else if (area == "ST") bands.st.push_back(index);
    else if (area == "DE") (item.InJoinedRow() ? bands.dj : bands.dm).push_back(index);
    else if (area == "SH") bands.sh.push_back(index);
    else if (area == "GH") bands.gh.push_back(index);
    else if (area == "FO") bands.fo.push_back(index);
    else if (area == "E1") bands.e1.push_back(index);
    else if (area == "E2") bands.e2.push_back(index);
    // A detail item whose field has join_field "J" widens the joined extent: items at y 10 with
    // height 5 and y 12 with height 8 give top 10, bottom 20 and joined_height 10.
    if (area == "DE" && item.field && item.field->join_field == "J") {
      if (!form.has_joined || item.y < form.joined_top) form.joined_top = item.y;
      joined_bottom = form.has_joined ? std::max(joined_bottom, item.y + item.h) : item.y + item.h;
      form.has_joined = true;
    }
  }
  // Without a joined item the height is 0, and joined_top stays 0.
  form.joined_height = form.has_joined ? joined_bottom - form.joined_top : 0;
  // Set when any variable is a calculated ('C') one.
  form.has_calculated = std::any_of(form.variables.begin(), form.variables.end(),
                                    [](const PrintVariable& variable) { return variable.kind == 'C'; });
}

}  // namespace tavrel::reports
