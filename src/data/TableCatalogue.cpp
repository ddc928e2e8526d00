// TableCatalogue: widths are chosen so that every amount up to
// 9,999,999,999,999 and every unit price keeps four decimals (N(20,4)), codes
// and texts hold what the tables are defined to hold, and the small whole
// numbers stay integer fields (width 4 or less, no decimals).
#include "data/TableCatalogue.h"

#include "xbase/PosixFileSystem.h"

namespace tavrel::data {

namespace {

using xbase::CalculatedField;
using xbase::FieldKind;
using xbase::FieldSpec;

using Fields = std::vector<FieldSpec>;

// Character field: the width is the byte count of the text, and there are never decimals.
FieldSpec Text(const std::string& name, int width) { return {name, 'C', width, 0}; }
// Money: amounts and unit prices.
FieldSpec Money(const std::string& name) { return {name, 'N', 20, 4}; }
// Rates and factors, which need more decimals than money.
FieldSpec Rate(const std::string& name) { return {name, 'N', 20, 6}; }
// A small whole number, read as an integer.
FieldSpec Small(const std::string& name, int width = 4) { return {name, 'N', width, 0}; }
// A whole number read as a float (more than four digits).
FieldSpec Whole(const std::string& name, int width) { return {name, 'N', width, 0}; }
// Memo field: the 10 bytes in the record are the dBASE reference to text kept in the memo file,
// not the text itself; HasMemo looks for this 'M' type.
FieldSpec Memo(const std::string& name) { return {name, 'M', 10, 0}; }

// Calculated numbers take the money size N(20,4) and calculated texts no decimals; in this file
// they only ever go into TableSpec::calculated, apart from the stored fields.
CalculatedField CalcNumber(const std::string& name) { return {name, FieldKind::kNumber, 20, 4}; }
CalculatedField CalcText(const std::string& name, int width) { return {name, FieldKind::kText, width, 0}; }

// Appends `more` at the end in its own order; since a field's position in `fields` is its column
// position, every spec below reads top to bottom as its record layout.
void Add(Fields& fields, const Fields& more) { fields.insert(fields.end(), more.begin(), more.end()); }

// NAME1..NAMEn made by `make`.
Fields Numbered(const std::string& prefix, int count, FieldSpec (*make)(const std::string&)) {
  Fields fields;
  // Numbers start at 1 with no padding: Numbered("SCST", 7, Money) gives SCST1..SCST7, and a count
  // of 10 would give SCST10 right after SCST9.
  for (int n = 1; n <= count; ++n) fields.push_back(make(prefix + std::to_string(n)));
  return fields;
}

Fields TextNumbered(const std::string& prefix, int count, int width) {
  Fields fields;
  // Same numbering as Numbered, for text fields that all share one width.
  for (int n = 1; n <= count; ++n) fields.push_back(Text(prefix + std::to_string(n), width));
  return fields;
}

// The fifteen (and the unused) price columns of a priced row: candidates
// 1..5, lowest and highest, per cost class.
Fields PriceColumns() {
  Fields fields;
  // Cost classes come in the order CST, LABOR, EXPEN, and each gives its five numbered columns,
  // then LOW, then HIGH: 21 money columns in all, CST1 first and EXPENHIGH last.
  for (const char* cost : {"CST", "LABOR", "EXPEN"}) {
    Add(fields, Numbered(cost, 5, Money));
    fields.push_back(Money(std::string(cost) + "LOW"));
    fields.push_back(Money(std::string(cost) + "HIGH"));
  }
  return fields;
}

// SCST11..SCST73: digit 1..7, then digit 1..3.
Fields ScstGrid() {
  Fields fields;
  // The first digit runs slowest: SCST11, SCST12, SCST13, SCST21 and so on, 21 money columns; two
  // digits always follow SCST, so these never clash with the SCST1..SCST7 of Numbered.
  for (int first = 1; first <= 7; ++first) {
    for (int second = 1; second <= 3; ++second) {
      fields.push_back(Money("SCST" + std::to_string(first) + std::to_string(second)));
    }
  }
  return fields;
}

// Eight one-character text fields, JUK1..JUK8.
Fields RateFlags() { return TextNumbered("JUK", 8, 1); }

Fields ItemLines(int code_width) {
  // Shared head of the item-line tables; only CODE's width varies (12 or 11 here). SEQ is 6 wide
  // to match the STR(SEQ, 6, 0) of the tags built on these tables.
  Fields fields = {Text("CODE", code_width), Whole("SEQ", 6), Text("CODE1", 11), Text("NAME", 30),
                   Text("STAD", 30),         Text("UNIT", 6),  Text("QUAN", 10)};
  return fields;
}

TableSpec Gcod11() {
  // The only spec whose working file and template differ in name: GCOD11.DBF is prepared from
  // ECOD11.DBF.
  TableSpec t{"GCOD11.DBF", "ECOD11.DBF", {}, {}, {{"CODE", "CODE"}}, IndexBuild::kAlways};
  t.fields = {Text("CODE", 20),       Text("NAME", 80),       Text("JAGUB", 2),
              Text("JODALGUB", 10),   Small("ILDEC"),         Text("ILCUT", 10),
              Text("CSTJUK", 20),     Text("LABORJUK", 20),   Text("EXPENJUK", 20),
              Text("SILJUK", 20),     Text("CSTJUKNO", 4),    Text("LABORJUKNO", 4),
              Text("EXPENJUKNO", 4),  Text("SILJUKNO", 4),    Text("NEYUKSET", 20),
              Text("GUB2", 2)};
  return t;
}

TableSpec Ekog10() {
  TableSpec t{"EKOG10.DBF", "EKOG10.DBF", {}, {}, {{"CODE", "CODE"}}, IndexBuild::kAlways};
  t.fields = {Text("CODE", 12), Text("NAME", 30), Rate("SU"),      Money("CST"),   Money("LABOR"),
              Money("EXPEN"),   Text("GUBUN", 1), Text("SUBTOT", 1), Money("DCST"), Money("DLABOR"),
              Money("DEXPEN")};
  Add(t.fields, Numbered("SCST", 7, Money));
  Add(t.fields, {Whole("GUBUNNO", 10), Whole("CHASU", 10)});
  // HAB, DEF_CHK and BLOCK_CHK live in `calculated`, not among the stored columns.
  t.calculated = {CalcNumber("HAB"), CalcText("DEF_CHK", 2), CalcText("BLOCK_CHK", 2)};
  return t;
}

// Tags shared by EMST10 and ECOD40, built in this order. STR(SEQ, 6, 0) right-aligns SEQ in six
// characters, so the CODE tag orders the lines of one code by numeric sequence: SEQ 7 gives "
// 7", which sorts before "    12".
const std::vector<TagSpec> kLineTags = {{"CODE", "CODE+STR(SEQ, 6, 0)"},
                                        {"CODE1", "CODE+CODE1"},
                                        {"CODE2", "CODE"},
                                        {"CODE3", "CODE1+CODE"}};

TableSpec Emst10() {
  // Starts from ItemLines(12), so CODE is 12 wide; everything below is appended after QUAN in the
  // order written.
  TableSpec t{"EMST10.DBF", "EMST10.DBF", ItemLines(12), {}, kLineTags, IndexBuild::kWhenMissing};
  Add(t.fields, {Text("JUNQUAN", 10), Text("SQUAN", 10), Text("DQUAN", 10), Money("CST"),
                 Money("LABOR"), Money("EXPEN"), Text("REMARK", 12), Text("JIGUPJAJE", 10),
                 Text("GUB1", 1)});
  Add(t.fields, RateFlags());
  Add(t.fields, {Rate("SONJUK"), Rate("SONSAVE"), Rate("JUKYULL"), Text("SOGEMARK", 1),
                 Text("JOOCODE", 24), Text("SCODE", 1), Text("GUB2", 2)});
  Add(t.fields, Numbered("SCST", 7, Money));
  t.fields.push_back(Money("HALL"));
  Add(t.fields, TextNumbered("KCODE", 6, 11));
  Add(t.fields, Numbered("KSU", 6, Rate));
  Add(t.fields, {Money("DCST"), Money("DLABOR"), Money("DEXPEN"), Rate("NAKYULL"),
                 Whole("GUBNUM", 10), Whole("SEQJUN", 10)});
  t.calculated = {CalcText("DEF_REMARK", 6), CalcNumber("CSTAMT"), CalcNumber("LABAMT"),
                  CalcNumber("EXPAMT"),      CalcNumber("SUMDAN"), CalcNumber("SUMAMT")};
  return t;
}

TableSpec Ecod30() {
  TableSpec t{"ECOD30.DBF", "ECOD30.DBF", {}, {}, {{"CODE", "CODE"}}, IndexBuild::kAlways};
  t.fields = {Text("CODE", 11), Text("NAME", 30), Text("STAD", 30), Text("UNIT", 6), Text("REMARK", 12)};
  Add(t.fields, PriceColumns());
  Add(t.fields, {Text("GUB1", 1), Text("GEYO", 100), Text("JOOCODE", 24)});
  Add(t.fields, ScstGrid());
  Add(t.fields, {Text("GUB2", 2), Whole("GUBNUM", 10), Text("NECHK", 1), Text("SEEKNAME", 30),
                 Text("MULRYANG", 10)});
  t.calculated = {CalcText("DEF_CHK", 2)};
  return t;
}

TableSpec Ecod40() {
  TableSpec t{"ECOD40.DBF", "ECOD40.DBF", {}, {}, kLineTags, IndexBuild::kWhenMissing};
  // ECOD40 builds its first columns itself rather than from ItemLines: CODE is 11 wide, SEQ is a
  // 4-wide integer field, and SQUAN follows QUAN directly.
  t.fields = {Text("CODE", 11), Small("SEQ"),    Text("CODE1", 11), Text("NAME", 30),
              Text("STAD", 30), Text("UNIT", 6), Text("QUAN", 10),  Text("SQUAN", 10)};
  Add(t.fields, PriceColumns());
  Add(t.fields, {Text("REMARK", 12), Text("JIGUPJAJE", 10), Text("GUB1", 1)});
  Add(t.fields, RateFlags());
  Add(t.fields, {Rate("SONJUK"), Rate("SONSAVE"), Rate("JUKYULL"), Text("SOGEMARK", 1),
                 Text("SCODE", 1)});
  // Only SCST1..SCST3 here; the SCST11..SCST73 grid comes later, and the names stay distinct.
  Add(t.fields, Numbered("SCST", 3, Money));
  t.fields.push_back(Text("JOOCODE", 24));
  Add(t.fields, TextNumbered("KCODE", 6, 11));
  Add(t.fields, Numbered("KSU", 6, Rate));
  t.fields.push_back(Money("HALL"));
  Add(t.fields, ScstGrid());
  Add(t.fields, {Text("GUB2", 2), Whole("GUBNUM", 10), Money("SCSTLOW"), Money("SCSTHIGH")});
  t.calculated = {CalcNumber("DEF_CSTKUM"), CalcNumber("DEF_LABORKUM"), CalcNumber("DEF_EXPENKUM"),
                  CalcNumber("DEF_HABDAN"), CalcNumber("DEF_HABKUM")};
  return t;
}

TableSpec Ecod20() {
  // CODE followed by the 21 price columns and nothing else.
  TableSpec t{"ECOD20.DBF", "ECOD20.DBF", {Text("CODE", 11)}, {}, {{"CODE", "CODE"}},
              IndexBuild::kWhenMissing};
  Add(t.fields, PriceColumns());
  return t;
}

TableSpec Ecod90() {
  // The only table in the catalogue with a memo field, so the only one for which HasMemo is true.
  return {"ECOD90.DBF",
          "ECOD90.DBF",
          {Text("CODE", 11), Memo("SANSIK"), Money("CST"), Money("LABOR"), Money("EXPEN")},
          {},
          {{"CODE", "CODE"}},
          IndexBuild::kWhenMissing};
}

Fields SummaryFields() {
  // Shared by ECODW0 and ETMPW0, so their records are identical; SEQ is 3 wide to match the
  // STR(SEQ, 3, 0) tag both use.
  return {Small("SEQ", 3),   Small("OLDSEQ", 3), Text("CODE", 2),   Text("NAME", 40),
          Text("SANSIK", 60), Money("SANKUM"),    Text("REMARK", 30), Text("GUSB", 40),
          Text("PRINTNAME", 22)};
}

TableSpec Ecodw0() {
  TableSpec t{"ECODW0.DBF", "ECODW0.DBF", SummaryFields(), {}, {{"CODE", "STR(SEQ, 3, 0)"}},
              IndexBuild::kAlways};
  t.calculated = {CalcText("DEF_CODE", 4), CalcText("DEF_CHK", 2)};
  return t;
}

TableSpec Etmpw0() {
  // Same fields and tag as ECODW0, but with no calculated fields and kNever, so the template is
  // not indexed when prepared.
  return {"ETMPW0.DBF", "ETMPW0.DBF", SummaryFields(), {}, {{"CODE", "STR(SEQ, 3, 0)"}},
          IndexBuild::kNever};
}

Fields MaterialList() {
  // ELST20 and ELST30 both use this list unchanged; editing it changes both tables.
  return {Text("CODE", 11), Text("NAME", 30),   Text("STAD", 30),     Text("UNIT", 6),
          Small("QUAN"),    Money("CST"),       Money("LABOR"),       Money("EXPEN"),
          Text("REMARK", 12), Text("JIGUPJAJE", 10)};
}

TableSpec Elst20() {
  return {"ELST20.DBF", "ELST20.DBF", MaterialList(), {}, {{"CODE", "CODE"}}, IndexBuild::kAlways};
}

TableSpec Elst30() {
  return {"ELST30.DBF", "ELST30.DBF", MaterialList(), {}, {{"CODE", "CODE"}}, IndexBuild::kAlways};
}

TableSpec Scod80() {
  return {"SCOD80.DBF", "SCOD80.DBF", {Text("CODE", 1), Text("NAME", 40)}, {}, {{"CODE", "CODE"}},
          IndexBuild::kWhenMissing};
}

// Text-import staging of bill items (code width 12) or analysis lines (11).
TableSpec Staging(const std::string& file, int code_width, IndexBuild build) {
  // Only one tag, CODE+STR(SEQ, 6, 0), unlike the four of kLineTags; JUKCODE, 8 wide like the
  // eight JUK fields together, closes the record.
  TableSpec t{file, file, ItemLines(code_width), {}, {{"CODE", "CODE+STR(SEQ, 6, 0)"}}, build};
  Add(t.fields, {Money("CST"), Money("LABOR"), Money("EXPEN"), Text("REMARK", 12),
                 Text("SOKSUNG", 2), Rate("SONJUK"), Rate("SONSAVE"), Rate("JUKYULL"),
                 Text("JIGUPJAJE", 10), Text("GUB1", 1)});
  Add(t.fields, RateFlags());
  t.fields.push_back(Text("JUKCODE", 8));
  return t;
}

// Numbering of the distinct rate-flag patterns of a category or analysis.
TableSpec Patterns(const std::string& file, int code_width, IndexBuild build) {
  // The tag CODE+JUKCODE keys a row by code and pattern; NO is a small integer field.
  return {file, file, {Text("CODE", code_width), Text("JUKCODE", 8), Small("NO")}, {},
          {{"CODE", "CODE+JUKCODE"}}, build};
}

TableSpec Etmp24() {
  // No tags at all, and never indexed on preparation.
  TableSpec t{"ETMP24.DBF", "ETMP24.DBF", {}, {}, {}, IndexBuild::kNever};
  t.fields = {Text("CODE", 12),   Whole("SEQ", 6),      Text("NAME", 40),      Rate("SU"),
              Text("GUBUN", 1),   Text("SUBTOT", 1),    Money("CSTDAN"),      Money("CSTKUM"),
              Money("LABORDAN"), Money("LABORKUM"),     Money("EXPENDAN"),    Money("EXPENKUM"),
              Money("HAPDAN"),   Money("HAPKUM")};
  return t;
}

std::vector<TableSpec> MakeCatalogue() {
  // This order is the order Catalogue() returns and FindTableSpec searches: 17 tables, each with a
  // different file name.
  return {Gcod11(),
          Ekog10(),
          Emst10(),
          Staging("EMST12.DBF", 12, IndexBuild::kAlways),
          Patterns("EMST13.DBF", 12, IndexBuild::kAlways),
          Scod80(),
          Ecod20(),
          Ecod30(),
          Ecod40(),
          Ecod90(),
          Staging("ECOD42.DBF", 11, IndexBuild::kWhenMissing),
          Patterns("ECOD43.DBF", 11, IndexBuild::kWhenMissing),
          Ecodw0(),
          Elst20(),
          Elst30(),
          Etmp24(),
          Etmpw0()};
}

}  // namespace

bool TableSpec::HasMemo() const {
  for (const FieldSpec& field : fields) {
    // The first 'M' field ends the scan; a table with no fields has no memo.
    if (field.type == 'M') return true;
  }
  return false;
}

const std::vector<TableSpec>& Catalogue() {
  // A function-local static is built once, on the first call, and C++ makes that first
  // initialisation thread-safe; it is never changed afterwards, so the returned reference and
  // FindTableSpec's pointers stay valid until the program ends.
  static const std::vector<TableSpec> catalogue = MakeCatalogue();
  return catalogue;
}

const TableSpec* FindTableSpec(std::string_view file_name) {
  for (const TableSpec& table : Catalogue()) {
    // Linear search in catalogue order that ignores ASCII letter case, so "emst10.dbf" finds
    // EMST10.DBF; a name not in the catalogue gives nullptr.
    if (xbase::EqualsIgnoringAsciiCase(table.file_name, file_name)) return &table;
  }
  return nullptr;
}

}  // namespace tavrel::data
