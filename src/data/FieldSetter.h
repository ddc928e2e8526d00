// FieldSetter: writing a run of fields into the row being edited with one
// check at the end — the first failure is kept and the sets after it are
// skipped, so a row is never posted with some of its fields silently left out.
#pragma once

#include <string_view>

#include "xbase/Status.h"
#include "xbase/Table.h"

namespace tavrel::data {

class FieldSetter {
 public:
  // `row` must be in the edit or insert state and outlive the setter.
  explicit FieldSetter(xbase::Table& row) : row_(row) {}

  void Text(std::string_view field, std::string_view value) {
    if (status_.ok()) status_ = row_.SetText(field, value);
  }
  void Text(int field, std::string_view value) {
    if (status_.ok()) status_ = row_.SetText(field, value);
  }
  void Number(std::string_view field, double value) {
    if (status_.ok()) status_ = row_.SetFloat(field, value);
  }
  void Number(int field, double value) {
    if (status_.ok()) status_ = row_.SetFloat(field, value);
  }
  void Integer(std::string_view field, int64_t value) {
    if (status_.ok()) status_ = row_.SetInteger(field, value);
  }
  // Copies field `from` of `source` into field `to`, as text.
  void Copy(const xbase::Table& source, std::string_view from, std::string_view to) {
    if (status_.ok()) status_ = row_.SetText(to, source.GetText(from));
  }

  // The first failure, or OK.
  const Status& status() const { return status_; }

 private:
  xbase::Table& row_;
  Status status_;
};

}  // namespace tavrel::data
