// DefinitionTables: column widths are ours to choose; the positions inside
// the packed columns (BSIZE, ITEMFONT, PRNCHARNO, LINE) are fixed and
// written by ItemColumns.
#include "reports/DefinitionTables.h"

#include <cstdlib>

#include "xbase/DbfFile.h"
#include "xbase/Table.h"

namespace tavrel::reports {

namespace {

// Helpers for a text ('C') or numeric ('N') column with no decimal places.
xbase::FieldSpec Text(const char* name, int width) { return {name, 'C', width, 0}; }
xbase::FieldSpec Number(const char* name, int width) { return {name, 'N', width, 0}; }

// Three form columns, then a height (width 4) and a font (width 41) column for each of the eight
// bands, then six paper columns: 3 + 16 + 6 = 25 columns.
std::vector<xbase::FieldSpec> MainLayout() {
  std::vector<xbase::FieldSpec> fields = {Text("FORMNO", 1), Text("FORMNAME", 30), Text("PAPERTYPE", 1)};
  for (const char* band : {"MTITLE", "STITLE", "DETAIL", "ETC1", "ETC2", "STOTAL", "GTOTAL", "FOOTER"}) {
    std::string prefix(band);
    // ETC1HEIGHT, ETC2HEIGHT are spelled out; the others end in HEIG.
    std::string height = prefix.rfind("ETC", 0) == 0 ? prefix + "HEIGHT" : prefix + "HEIG";
    fields.push_back({height, 'C', 4, 0});
    fields.push_back({prefix + "FONT", 'C', 41, 0});
  }
  for (auto spec : {Number("PAPERLEFTM", 5), Number("PAPERTOPMA", 5), Number("PAPERHEIGH", 5),
                    Text("FORMLASTLI", 1), Text("LASTPRINTF", 1), Number("LINECOUNT", 5)}) {
    fields.push_back(spec);
  }
  return fields;
}

// The item columns in table order; BSIZE, LINE, ITEMFONT and PRNCHARNO hold packed text that
// ItemColumns reads.
std::vector<xbase::FieldSpec> ItemLayout() {
  return {Text("AREA", 2),      Text("TYPE", 1),      Text("ITEMJOIN", 1),   Text("CAPTION", 100),
          Text("BSIZE", 16),    Text("LINE", 4),      Text("ALIGNMENT", 1),  Number("PRINTNO", 4),
          Text("ETCNO", 1),     Text("PRTPASS", 1),   Text("ITEMFONT", 41),  Text("PRNCHARNO", 6),
          Text("VALNAME", 2),   Text("ROUNDCUT", 1),  Text("ROUNDCUTNO", 1), Text("CAL", 200),
          Number("ITEMFIELDS", 4), Text("VALADD", 1)};
}

std::vector<xbase::FieldSpec> FieldLayout() {
  return {Number("WSEQNO", 4),     Text("WCHKFIELD", 1),  Text("WFIELDNAME", 20), Text("WSEEKSTABL", 10),
          Text("WSEEKFIELD", 10),  Text("WTABLENAME", 10), Text("WJOINFIELD", 1), Text("WFIELDTYPE", 1)};
}

// Fills one column of the record being appended. A text column takes the value unchanged; a
// numeric column whose value is all blank is left blank.
Status SetColumn(xbase::Table& table, const std::string& column, const std::string& value) {
  int index = table.FindField(column);
  if (index < 0) return Status::InvalidArgument("no column " + column);
  if (table.Field(index).kind == xbase::FieldKind::kText) return table.SetText(index, value);
  if (value.find_first_not_of(' ') == std::string::npos) return Status::Ok();
  char* end = nullptr;
  // strtod skips leading blanks but must consume the rest: "12.5" is stored, while "12a" or "12 "
  // is rejected as no number.
  double number = std::strtod(value.c_str(), &end);
  if (end == value.c_str() || *end != '\0') return Status::InvalidArgument(column + ": not a number: " + value);
  return table.SetFloat(index, number);
}

}  // namespace

// Each layout is built once, on the first call, and shared by reference afterwards.
const std::vector<xbase::FieldSpec>& DefinitionLayout(DefinitionKind kind) {
  static const std::vector<xbase::FieldSpec> main = MainLayout();
  static const std::vector<xbase::FieldSpec> items = ItemLayout();
  static const std::vector<xbase::FieldSpec> fields = FieldLayout();
  static const std::vector<xbase::FieldSpec> variables = {Number("WSEQNO", 4), Text("WFIELDVALN", 2)};
  switch (kind) {
    case DefinitionKind::kMain: return main;
    case DefinitionKind::kItems: return items;
    case DefinitionKind::kFields: return fields;
    // Any kind other than the first three gets the variable-field layout.
    default: return variables;
  }
}

// Only the item tables use form_no; the other kinds ignore it.
std::string DefinitionFileName(std::string_view prefix, DefinitionKind kind, std::string_view form_no) {
  std::string name(prefix);
  switch (kind) {
    case DefinitionKind::kMain: return name + "_M0.DBF";
    case DefinitionKind::kItems: return name + "_S" + std::string(form_no) + ".DBF";
    case DefinitionKind::kFields: return name + "_F0.DBF";
    default: return name + "_FV.DBF";
  }
}

Status WriteDefinitionTable(const std::filesystem::path& path, DefinitionKind kind,
                            const std::vector<DefinitionRecord>& records) {
  // Create writes an empty table with the kind's layout, replacing any file at path; it is then
  // opened exclusively for writing.
  TAVREL_RETURN_IF_ERROR(xbase::DbfFile::Create(*xbase::FileSystem::Default(), path, DefinitionLayout(kind)));
  xbase::Table table;
  TAVREL_RETURN_IF_ERROR(table.Open(path, xbase::ShareMode::kExclusive));
  for (const DefinitionRecord& record : records) {
    // One blank record per DefinitionRecord, so columns the record does not name stay blank until
    // Post adds it.
    TAVREL_RETURN_IF_ERROR(table.AppendBlank());
    for (const auto& [column, value] : record) {
      Status status = SetColumn(table, column, value);
      if (!status.ok()) {
        // The half-filled record is dropped before returning, and the error is given the file's
        // name.
        table.Cancel();
        return status.WithContext(path.filename().string());
      }
    }
    TAVREL_RETURN_IF_ERROR(table.Post());
  }
  // Records are committed before the tags are made, so each index is built over every written
  // record; the second commit saves the tags. Item setups get no tag.
  TAVREL_RETURN_IF_ERROR(table.Commit());
  if (kind == DefinitionKind::kMain) TAVREL_RETURN_IF_ERROR(table.CreateTag("FORMNO", "FORMNO"));
  if (kind == DefinitionKind::kFields || kind == DefinitionKind::kVariables) {
    TAVREL_RETURN_IF_ERROR(table.CreateTag("SEQNO", "WSEQNO"));
  }
  TAVREL_RETURN_IF_ERROR(table.Commit());
  table.Close();
  return Status::Ok();
}

}  // namespace tavrel::reports
