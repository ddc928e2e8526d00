// FieldOverflows: the values a long command computed but could not store
// because they do not fit their number fields, gathered while it runs and
// reported to the user once at its end. Without this an amount too large for
// its field would leave the old amount in place without a word.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "data/Interaction.h"
#include "xbase/Status.h"
#include "xbase/Table.h"

namespace tavrel::data {

class FieldOverflows {
 public:
  struct Entry {
    std::string table;  // file base name in capitals ("EKOG10")
    std::string row;    // the row's codes, code page 949 ("0101 3 A1")
    std::string field;
    double value = 0;
    uint32_t record = 0;
  };

  // Sets number field `index` of the row being edited in `row` to `value`.
  // A value the field cannot hold leaves the field as it was and is noted
  // here (once per table, record and field; the last value wins); the result
  // is then OK. Any other failure is returned as it comes.
  Status SetNumber(xbase::Table& row, int index, double value);

  bool empty() const { return entries_.empty(); }
  const std::vector<Entry>& entries() const { return entries_; }

  // The message that names every value noted (the first few dozen, then how
  // many more), code page 949.
  std::string Message() const;

  // Shows Message() once through `interaction` when anything was noted and
  // forgets the notes. True when there was nothing to report.
  bool ReportAndClear(Interaction& interaction);

 private:
  void Note(const xbase::Table& row, int index, double value);

  std::vector<Entry> entries_;
  std::map<std::string, size_t> index_;  // table, field and record → entry
};

// True when `value` can be stored in field `index` of `table` (always for
// fields that are not numbers).
bool FieldCanHold(const xbase::Table& table, int index, double value);

}  // namespace tavrel::data
