// TagIndex: one index tag held in memory — every record's key and the
// records in key order — kept right as records change, and shared by every
// handle on the table.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/KeyExpression.h"

namespace tavrel::xbase {

struct TagDefinition {
  std::string name;           // upper case, at most 10 characters
  std::string expression;
  std::string for_condition;  // empty: every record
  bool unique = false;        // only the first record of each key
  bool descending = false;
};

class TagIndex {
 public:
  // Compiles the definition against the table's fields; NotSupported when the
  // expression or condition is not understood.
  static Result<TagIndex> Create(TagDefinition definition, const std::vector<FieldInfo>& fields);

  const TagDefinition& definition() const { return definition_; }
  const std::string& name() const { return definition_.name; }
  const KeyExpression& expression() const { return expression_; }
  size_t key_length() const { return expression_.length(); }

  // Forgets every record.
  void Clear();
  // Sets the key of record `record_number` from its bytes; the record may be
  // new (the next number) or already known.
  void SetRecord(uint32_t record_number, std::string_view record);
  // Drops records after `count` (a table cut short).
  void Truncate(uint32_t count);
  // Takes the contents of `records` as the order when it is exactly the
  // order the keys give: every record the tag includes once, ascending by key
  // then record number, with `keys` (key_length() bytes a record) equal to
  // the records' keys. False, and nothing changed, otherwise. Not for unique
  // tags.
  bool AdoptOrder(std::vector<uint32_t>& records, std::string_view keys);
  // Takes `records` and their `keys` (key_length() bytes a record) as read
  // from an index file as the whole tag of a table of `record_count`
  // records, without evaluating a record: every record once, ascending by
  // key then record number. False, and the tag left empty, when they are
  // not that, and for tags with a condition or unique keys, whose records
  // the file cannot vouch for alone.
  bool AdoptFileKeys(std::vector<uint32_t>& records, std::string_view keys, uint32_t record_count);

  // --- The order (ascending by key, then by record number) ----------------
  size_t size() const;
  uint32_t RecordAt(size_t position) const;
  std::string_view KeyAt(size_t position) const { return KeyOf(RecordAt(position)); }
  // The key of a record in the table (even one the order leaves out).
  std::string_view KeyOf(uint32_t record_number) const;
  // Where the record stands in the order; size() when it has no place.
  size_t PositionOf(uint32_t record_number) const;
  // The first position whose key, cut to the length of `prefix`, is not less
  // than `prefix` (size() when there is none).
  size_t LowerBound(std::string_view prefix) const;
  // The first position whose key, cut to the length of `prefix`, is greater.
  size_t UpperBound(std::string_view prefix) const;
  // Every position's record at once (what RecordAt gives one by one).
  const std::vector<uint32_t>& Order() const {
    EnsureOrdered();
    return order_;
  }
  // Changes whenever the order changes, so a handle can keep its position.
  uint64_t version() const { return version_; }

 private:
  TagIndex(TagDefinition definition, KeyExpression expression, ForCondition condition);

  bool Less(uint32_t a, uint32_t b) const;
  // Sorts record numbers as Less orders them.
  void SortByKey(std::vector<uint32_t>& records) const;
  void EnsureOrdered() const;
  void RemoveFromOrder(uint32_t record_number);
  void AddPending(uint32_t record_number);
  // Takes `record_number` out of the pending records; false when it is not one.
  bool TakePending(uint32_t record_number);
  void ClearPending() const;
  bool IsIncluded(uint32_t record_number) const { return included_[record_number - 1] != 0; }

  TagDefinition definition_;
  KeyExpression expression_;
  ForCondition condition_;
  std::string keys_;              // key of record n at (n - 1) * key_length
  std::vector<uint8_t> included_; // whether record n has a place in the order
  uint32_t record_count_ = 0;
  mutable std::vector<uint32_t> order_;    // sorted record numbers
  mutable std::vector<uint32_t> pending_;  // included records not yet placed
  // Where record n stands in pending_, plus one (0: not pending), so that a
  // record given a new key right after it was appended is found at once.
  mutable std::vector<uint32_t> pending_place_;
  mutable bool needs_rebuild_ = false;     // unique tags rebuild after changes
  uint64_t version_ = 0;  // see NextVersion
  std::string scratch_;
};

}  // namespace tavrel::xbase
