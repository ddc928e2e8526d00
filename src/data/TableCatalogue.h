// TableCatalogue: the one definition of every table of a project — file,
// fields, calculated fields and index tags. The master templates are
// generated from it, and the working set is prepared by it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "xbase/DbfHeader.h"
#include "xbase/Table.h"

namespace tavrel::data {

// When preparing a table rebuilds its tags.
enum class IndexBuild {
  kAlways,         // small tables: packed and indexed on every preparation
  kWhenMissing,    // large tables: only when the index file is missing
  kNever,          // templates of work tables that are indexed where they are used
};

struct TagSpec {
  std::string name;
  std::string expression;
};

struct TableSpec {
  std::string file_name;      // in the working directory, upper case ("EMST10.DBF")
  std::string template_name;  // in the master directory (ECOD11.DBF for GCOD11.DBF)
  std::vector<xbase::FieldSpec> fields;
  std::vector<xbase::CalculatedField> calculated;
  std::vector<TagSpec> tags;  // in the order they are built
  IndexBuild index_build = IndexBuild::kAlways;

  bool HasMemo() const;
};

// Every table, in a fixed order.
const std::vector<TableSpec>& Catalogue();

// The table whose working file name is `file_name` (any letter case), or
// nullptr.
const TableSpec* FindTableSpec(std::string_view file_name);

}  // namespace tavrel::data
