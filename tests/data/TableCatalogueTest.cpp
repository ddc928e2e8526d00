// Tests of the table catalogue and the master templates made from it.
#include "data/TableCatalogue.h"

#include <gtest/gtest.h>

#include <set>

#include "data/MasterTemplates.h"
#include "support/TempDir.h"
#include "xbase/Cp949.h"
#include "xbase/TagIndex.h"

namespace tavrel::data {
namespace {

using testing::TempDir;

// Every template in _MASTER/_STROOM must be empty, with the catalogue's fields in order by type,
// width and decimals. A DBT file must exist exactly when the table has memo fields.
TEST(TableCatalogue, TemplatesHoldExactlyTheCataloguedFields) {
  TempDir dir;
  ASSERT_TRUE(WriteProgramDirectory(dir.path()).ok());
  for (const char* sub : {"_MASTER/_MST", "_MASTER/_RPTFORM", "_MASTER/_TMP", "_USER"}) {
    EXPECT_TRUE(std::filesystem::is_directory(dir / sub)) << sub;
  }
  auto stroom = dir / "_MASTER" / "_STROOM";
  for (const TableSpec& spec : Catalogue()) {
    SCOPED_TRACE(spec.template_name);
    xbase::Table table;
    ASSERT_TRUE(table.Open(stroom / spec.template_name).ok());
    EXPECT_EQ(table.PhysicalRecordCount(), 0u);
    ASSERT_EQ(table.FieldCount(), static_cast<int>(spec.fields.size()));
    for (size_t i = 0; i < spec.fields.size(); ++i) {
      const xbase::FieldInfo& field = table.Field(static_cast<int>(i));
      EXPECT_EQ(field.name, spec.fields[i].name);
      EXPECT_EQ(field.type, spec.fields[i].type) << field.name;
      EXPECT_EQ(static_cast<int>(field.length), spec.fields[i].width) << field.name;
      EXPECT_EQ(field.decimals, spec.fields[i].decimals) << field.name;
    }
    EXPECT_EQ(std::filesystem::exists(stroom / (spec.template_name.substr(0, spec.template_name.size() - 3) + "DBT")),
              spec.HasMemo());
    // Tables other xBase programs must also read: dBASE III's limits.
    EXPECT_LE(spec.fields.size(), 128u);
    // Starts at 1 for the per-record deletion flag byte, then adds each field's width.
    size_t record_length = 1;
    for (const auto& field : spec.fields) record_length += static_cast<size_t>(field.width);
    EXPECT_LE(record_length, 4000u);
  }
  EXPECT_TRUE(std::filesystem::exists(stroom / "ECOD90.DBT"));
  // The settings table GCOD11.DBF has the template file ECOD11.DBF.
  EXPECT_TRUE(std::filesystem::exists(stroom / "ECOD11.DBF")) << "the project-settings template";
}

TEST(TableCatalogue, EveryCalculatedFieldIsOneAHandleTakes) {
  // The data module declares these on its handles without looking at the
  // outcome; a field a handle refused would read as empty everywhere.
  for (const TableSpec& spec : Catalogue()) {
    xbase::Table handle;
    // Each calculated field is added to a fresh handle, and any refusal is reported with its table
    // and field.
    for (const xbase::CalculatedField& field : spec.calculated) {
      EXPECT_TRUE(handle.AddCalculatedField(field).ok()) << spec.file_name << " " << field.name;
    }
  }
}

TEST(TableCatalogue, OnlyTheSmallCountsAreIntegerFields) {
  std::set<std::string> integers;
  for (const TableSpec& spec : Catalogue()) {
    auto header = xbase::MakeDbfHeader(spec.fields);
    ASSERT_TRUE(header.ok()) << spec.file_name << ": " << header.status().ToString();
    for (const auto& field : header->fields) {
      if (field.kind == xbase::FieldKind::kInteger) integers.insert(spec.file_name + "." + field.name);
    }
  }
  // MakeDbfHeader gives these ten fields the integer kind. Any other field changing kind fails
  // this check.
  EXPECT_EQ(integers, (std::set<std::string>{"ECOD40.DBF.SEQ", "ELST20.DBF.QUAN", "ELST30.DBF.QUAN",
                                             "ECODW0.DBF.SEQ", "ECODW0.DBF.OLDSEQ", "ETMPW0.DBF.SEQ",
                                             "ETMPW0.DBF.OLDSEQ", "EMST13.DBF.NO", "ECOD43.DBF.NO",
                                             "GCOD11.DBF.ILDEC"}));
}

TEST(TableCatalogue, FieldsHoldTheirLargestValues) {
  TempDir dir;
  ASSERT_TRUE(WriteMasterTemplates(dir.path()).ok());
  xbase::Table items;
  ASSERT_TRUE(items.Open(dir / "EMST10.DBF").ok());
  ASSERT_TRUE(items.Insert().ok());
  // The widest values must round-trip exactly: a 12-character code, SEQ 999999, a 30-byte CP949
  // name and ±9999999999999.99. 1234.5678 shows a fourth decimal is kept.
  EXPECT_TRUE(items.SetText("CODE", "010203040506").ok());
  EXPECT_EQ(items.GetText("CODE"), "010203040506");
  EXPECT_TRUE(items.SetFloat("SEQ", 999999).ok());
  std::string name = Utf8ToCp949("철근콘크리트용 이형봉강 가공조");  // 30 bytes
  EXPECT_TRUE(items.SetText("NAME", name).ok());
  EXPECT_EQ(items.GetText("NAME"), name);
  for (double price : {9999999999999.99, -9999999999999.99, 1234.5678}) {
    ASSERT_TRUE(items.SetFloat("CST", price).ok()) << price;
    EXPECT_EQ(items.GetFloat("CST"), price);
  }
  xbase::Table categories;
  ASSERT_TRUE(categories.Open(dir / "EKOG10.DBF").ok());
  ASSERT_TRUE(categories.Insert().ok());
  EXPECT_TRUE(categories.SetFloat("CST", 9999999999999.99).ok());
  EXPECT_EQ(categories.GetFloat("CST"), 9999999999999.99);
}

TEST(TableCatalogue, EveryTagCompilesAgainstItsTable) {
  for (const TableSpec& spec : Catalogue()) {
    auto header = xbase::MakeDbfHeader(spec.fields);
    ASSERT_TRUE(header.ok());
    for (const TagSpec& tag : spec.tags) {
      xbase::TagDefinition definition;
      definition.name = tag.name;
      definition.expression = tag.expression;
      // Each tag expression must compile against its own table's fields.
      auto compiled = xbase::TagIndex::Create(definition, header->fields);
      EXPECT_TRUE(compiled.ok()) << spec.file_name << " " << tag.name << ": " << compiled.status().ToString();
    }
  }
  // Lookup ignores case, and an unknown name gives nullptr.
  EXPECT_EQ(FindTableSpec("emst10.dbf")->tags.size(), 4u);
  EXPECT_EQ(FindTableSpec("GCOD11.DBF")->template_name, "ECOD11.DBF");
  EXPECT_EQ(FindTableSpec("NOPE.DBF"), nullptr);
}

}  // namespace
}  // namespace tavrel::data
