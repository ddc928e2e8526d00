// Ordering: the sequence in which one handle walks a table — record-number
// order, or a tag's key order, possibly limited to the keys that begin with a
// scope prefix (a master-detail link). It names candidate records; the handle
// skips the deleted ones.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "xbase/TagIndex.h"

namespace tavrel::xbase {

class Ordering {
 public:
  // Record order over `record_count` records (a function, as the count grows).
  void UseRecordOrder() { tag_ = nullptr; }
  void UseTag(const TagIndex* tag) { tag_ = tag; }
  const TagIndex* tag() const { return tag_; }

  void SetScope(std::string prefix) { scope_ = std::move(prefix), scoped_ = true; }
  void ClearScope() { scope_.clear(), scoped_ = false; }
  bool scoped() const { return scoped_; }

  // 0 when there is no such record.
  uint32_t First(uint32_t record_count) const;
  uint32_t Last(uint32_t record_count) const;
  uint32_t Next(uint32_t record, uint32_t record_count) const;
  uint32_t Prior(uint32_t record, uint32_t record_count) const;
  // Records in order whose keys begin with `key`, from the first onwards:
  // the first one, then Next while MatchesKey.
  uint32_t FirstWithKey(std::string_view key) const;
  bool MatchesKey(uint32_t record, std::string_view key) const;
  // Whether the record belongs to the walk at all (in scope, and in the tag).
  bool Contains(uint32_t record, uint32_t record_count) const;

 private:
  struct Range {
    size_t begin;
    size_t end;
  };
  Range ScopeRange() const;
  // Where `record` stands among the tag's positions: its own position, or
  // where it would be (with present false).
  size_t Locate(uint32_t record, bool* present) const;
  // Converts between walk order and the tag's ascending positions.
  size_t Physical(size_t logical, const Range& range) const;
  size_t Logical(size_t physical, const Range& range) const;

  const TagIndex* tag_ = nullptr;
  std::string scope_;
  bool scoped_ = false;
  // The last position found, valid while the tag's version is unchanged.
  mutable uint64_t cached_version_ = UINT64_MAX;
  mutable uint32_t cached_record_ = 0;
  mutable size_t cached_position_ = 0;
};

}  // namespace tavrel::xbase
