// RecordJson: table records as the JSON objects of tavrel-cli's output.
#pragma once

#include <cstdio>
#include <string_view>

#include "cli/JsonWriter.h"
#include "xbase/Table.h"

namespace tavrel::cli {

// Writes the current record as one object: field name → value; text as UTF-8
// without trailing blanks, numbers as numbers, logicals as booleans, dates as
// "YYYYMMDD", memos as strings. Calculated fields only with
// `with_calculated`. A damaged memo is an error.
Status WriteRecordJson(const xbase::Table& table, JsonWriter& json, bool with_calculated = false);

// Writes one line per record from the current one to the end of the current
// order; with a `key_prefix`, only while the records' keys begin with it.
Status WriteRecordLines(xbase::Table& table, std::string_view key_prefix, std::FILE* out,
                        bool with_calculated = false);

}  // namespace tavrel::cli
