// FormSource: a section is a table; its first line names the columns, each
// further line is a record with its cells between "|". Blanks around a cell
// go; a cell between backquotes keeps them. "@default NAME=value ..." gives
// the cells a record leaves empty.
#include "FormSource.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include "reports/ItemColumns.h"
#include "xbase/Cp949.h"

namespace tavrel::masterdata {

namespace {

using reports::DefinitionRecord;

// Cuts spaces, tabs and carriage returns from both ends; a view of nothing but blanks gives an
// empty view, and the result points into the same characters as `text`.
std::string_view Trim(std::string_view text) {
  size_t begin = text.find_first_not_of(" \t\r");
  if (begin == std::string_view::npos) return {};
  return text.substr(begin, text.find_last_not_of(" \t\r") - begin + 1);
}

// Every '|' starts a new cell, so "|a|" gives three cells: "", "a", "". Trimming comes before the
// backquotes are removed, so "` x `" keeps its blanks as " x ".
std::vector<std::string> Cells(std::string_view line) {
  std::vector<std::string> cells;
  size_t start = 0;
  while (true) {
    size_t bar = line.find('|', start);
    std::string_view cell = Trim(line.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
    if (cell.size() >= 2 && cell.front() == '`' && cell.back() == '`') cell = cell.substr(1, cell.size() - 2);
    cells.emplace_back(cell);
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  return cells;
}

Status LineError(int line, const std::string& what) {
  return Status::InvalidArgument("line " + std::to_string(line) + ": " + what);
}

// The font and box columns an author writes, folded into the packed ones.
Status FoldItemColumns(std::map<std::string, std::string>& cells, int line) {
  // A missing or empty column takes `fallback`. Otherwise the whole text must parse, so "12px"
  // fails. SIZE is doubled before rounding: "10.5" becomes 21, then a height of -21.
  auto number = [&](const char* name, int fallback, int& out) {
    auto found = cells.find(name);
    if (found == cells.end() || found->second.empty()) {
      out = fallback;
      return true;
    }
    char* end = nullptr;
    double value = std::strtod(found->second.c_str(), &end);
    if (*end != '\0') return false;
    out = static_cast<int>(std::lround(value * (std::string(name) == "SIZE" ? 2 : 1)));
    return true;
  };
  int x, y, h, w, size, text_height, color;
  if (!number("X", 0, x) || !number("Y", 0, y) || !number("H", 0, h) || !number("W", 0, w) ||
      !number("SIZE", 0, size) || !number("TEXTH", 0, text_height) || !number("COLOR", 0, color)) {
    return LineError(line, "a box or font column is no number");
  }
  // A BSIZE or ITEMFONT the author wrote wins over the parts, but the parts are still erased
  // below.
  if (!cells.count("BSIZE")) cells["BSIZE"] = reports::BoxSizeText(x, y, h, w);
  if (!cells.count("ITEMFONT")) {
    reports::ItemFont font;
    // operator[] inserts an empty FONT, STYLE or PITCH where none was written; the erase loop
    // below removes them again.
    font.face = cells["FONT"];
    font.height = -size;  // SIZE is in points; the height is in pixels at 96 dpi
    font.text_height = text_height;
    font.color = static_cast<uint32_t>(color);
    const std::string& style = cells["STYLE"];
    if (style.find('B') != std::string::npos) font.styles |= reports::kBold;
    if (style.find('I') != std::string::npos) font.styles |= reports::kItalic;
    if (style.find('U') != std::string::npos) font.styles |= reports::kUnderline;
    if (style.find('S') != std::string::npos) font.styles |= reports::kStrikeOut;
    const std::string& pitch = cells["PITCH"];
    font.pitch = pitch == "V" ? reports::Pitch::kVariable : pitch == "F" ? reports::Pitch::kFixed : reports::Pitch::kDefault;
    cells["ITEMFONT"] = reports::ItemFontText(font);
  }
  for (const char* folded : {"X", "Y", "H", "W", "FONT", "SIZE", "TEXTH", "STYLE", "COLOR", "PITCH"}) cells.erase(folded);
  return Status::Ok();
}

// One section being read.
struct Section {
  std::string name;
  std::vector<std::string> columns;
  std::map<std::string, std::string> defaults;
};

Status AddRecord(FormSource& source, const Section& section, const std::vector<std::string>& cells, int line) {
  // A record must give exactly one cell per column; empty cells between bars still count.
  if (cells.size() != section.columns.size()) {
    return LineError(line, std::to_string(cells.size()) + " cells under " + std::to_string(section.columns.size()) +
                               " columns");
  }
  // A record starts from the section's defaults. A non-empty cell replaces the default; an empty
  // cell only sets the column when it has no default. With @default UNIT=m, an empty UNIT cell
  // stays "m".
  std::map<std::string, std::string> values = section.defaults;
  for (size_t i = 0; i < cells.size(); ++i) {
    if (!cells[i].empty() || !values.count(section.columns[i])) values[section.columns[i]] = Utf8ToCp949(cells[i]);
  }
  // name[0] is safe because IsSectionName only admits two-letter names.
  bool items = section.name[0] == 'S';
  if (items) TAVREL_RETURN_IF_ERROR(FoldItemColumns(values, line));
  // The record is built from the map, so its pairs follow the column names' sorted order, not the
  // order of the header line.
  DefinitionRecord record(values.begin(), values.end());
  // The second letter of an item section is its FORMNO, so [S1] records go to items["1"].
  if (section.name == "M0") source.main.push_back(record);
  else if (section.name == "F0") source.fields.push_back(record);
  else if (section.name == "FV") source.variables.push_back(record);
  else source.items[section.name.substr(1)].push_back(record);
  return Status::Ok();
}

// Words are split at whitespace, so a default value cannot hold a blank. "NAME=" sets an empty
// default, and a later word for the same name replaces an earlier one.
Status ReadDefaults(Section& section, std::string_view rest, int line) {
  std::istringstream words{std::string(rest)};
  std::string word;
  while (words >> word) {
    size_t equals = word.find('=');
    if (equals == std::string::npos || equals == 0) return LineError(line, "@default wants NAME=value");
    section.defaults[word.substr(0, equals)] = Utf8ToCp949(word.substr(equals + 1));
  }
  return Status::Ok();
}

// Sections are limited to M0, F0, FV and S followed by one character above a space.
bool IsSectionName(const std::string& name) {
  return name == "M0" || name == "F0" || name == "FV" || (name.size() == 2 && name[0] == 'S' && name[1] > ' ');
}

}  // namespace

Result<FormSource> ParseFormSource(std::string_view prefix, std::string_view text) {
  // The prefix is checked before any line is read, so a wrong-length name fails even for empty
  // text.
  if (prefix.size() != 5) return Status::InvalidArgument("a family's prefix has five letters: " + std::string(prefix));
  FormSource source;
  source.prefix.assign(prefix);
  std::optional<Section> section;
  std::istringstream lines{std::string(text)};
  std::string raw;
  for (int number = 1; std::getline(lines, raw); ++number) {
    // Lines are numbered before blanks and '#' comments are skipped, so error messages give the
    // true line in the file.
    std::string_view line = Trim(raw);
    if (line.empty() || line[0] == '#') continue;
    if (line.front() == '[' && line.back() == ']') {
      std::string name(Trim(line.substr(1, line.size() - 2)));
      if (!IsSectionName(name)) return LineError(number, "no table [" + name + "]");
      // A new header clears the columns and the defaults of the previous section.
      section = Section{name, {}, {}};
    } else if (!section) {
      return LineError(number, "text before the first [table]");
    } else if (line.rfind("@default", 0) == 0) {
      TAVREL_RETURN_IF_ERROR(ReadDefaults(*section, line.substr(8), number));
    } else if (section->columns.empty()) {
      section->columns = Cells(line);
    } else {
      TAVREL_RETURN_IF_ERROR(AddRecord(source, *section, Cells(line), number));
    }
  }
  // Sections may repeat or be absent, but a family must yield at least one M0 record.
  if (source.main.empty()) return Status::InvalidArgument(std::string(prefix) + ": no [M0] forms");
  return source;
}

Result<FormSource> ReadFormSource(const std::filesystem::path& path) {
  // The file is read whole and in binary mode, so carriage returns reach Trim, which removes them.
  std::ifstream in(path, std::ios::binary);
  if (!in) return Status::IoError(path.string() + ": cannot be read");
  std::ostringstream text;
  text << in.rdbuf();
  auto source = ParseFormSource(path.stem().string(), text.str());
  // An error gets the file name as its context, and its message already names the line.
  if (!source.ok()) return source.status().WithContext(path.filename().string());
  return source;
}

Status WriteFormTables(const FormSource& source, const std::filesystem::path& directory) {
  using reports::DefinitionFileName;
  using reports::DefinitionKind;
  // Each table's file name comes from the prefix, its kind and FORMNO; the three single tables
  // pass an empty FORMNO.
  auto write = [&](DefinitionKind kind, const std::vector<DefinitionRecord>& records, const std::string& form_no) {
    return reports::WriteDefinitionTable(directory / DefinitionFileName(source.prefix, kind, form_no), kind, records);
  };
  // The main, field and variable tables are written even when they have no records; writing stops
  // at the first failure.
  TAVREL_RETURN_IF_ERROR(write(DefinitionKind::kMain, source.main, ""));
  TAVREL_RETURN_IF_ERROR(write(DefinitionKind::kFields, source.fields, ""));
  TAVREL_RETURN_IF_ERROR(write(DefinitionKind::kVariables, source.variables, ""));
  // There is one item table per FORMNO, written in sorted key order.
  for (const auto& [form_no, items] : source.items) TAVREL_RETURN_IF_ERROR(write(DefinitionKind::kItems, items, form_no));
  return Status::Ok();
}

}  // namespace tavrel::masterdata
