// Ordering: positions in a tag are found by binary search on (key, record)
// and remembered, so walking forward costs one step per record.
#include "xbase/Ordering.h"

#include <cstring>

namespace tavrel::xbase {

// An unscoped walk spans every position of the tag; a scoped one spans only the positions from the
// scope's lower bound up to its upper bound.
Ordering::Range Ordering::ScopeRange() const {
  if (!scoped_) return {0, tag_->size()};
  return {tag_->LowerBound(scope_), tag_->UpperBound(scope_)};
}

// Descending walks start from the range's high end: with range [3, 8), logical 0 is position 7
// when descending and 3 when ascending.
size_t Ordering::Physical(size_t logical, const Range& range) const {
  return tag_->definition().descending ? range.end - 1 - logical : range.begin + logical;
}

size_t Ordering::Logical(size_t physical, const Range& range) const {
  return tag_->definition().descending ? range.end - 1 - physical : physical - range.begin;
}

size_t Ordering::Locate(uint32_t record, bool* present) const {
  // A hit needs the same record and an unchanged tag version, as any change to the tag may move
  // positions.
  if (cached_version_ == tag_->version() && cached_record_ == record) {
    *present = true;
    return cached_position_;
  }
  // A position at or past the tag's size means the tag does not hold the record.
  size_t position = tag_->PositionOf(record);
  *present = position < tag_->size();
  if (!*present) {
    // Not in the tag (a condition leaves it out): stand where its key would.
    std::string key(tag_->KeyOf(record));
    // This position is returned without being remembered, so the cache only ever names records the
    // tag holds.
    position = tag_->UpperBound(key);
    return position;
  }
  cached_version_ = tag_->version();
  cached_record_ = record;
  cached_position_ = position;
  return position;
}

uint32_t Ordering::First(uint32_t record_count) const {
  // Without a tag the walk is record numbers 1..record_count, and 0 when there are none.
  if (!tag_) return record_count > 0 ? 1 : 0;
  Range range = ScopeRange();
  if (range.begin >= range.end) return 0;
  return tag_->RecordAt(Physical(0, range));
}

uint32_t Ordering::Last(uint32_t record_count) const {
  if (!tag_) return record_count;
  Range range = ScopeRange();
  if (range.begin >= range.end) return 0;
  return tag_->RecordAt(Physical(range.end - range.begin - 1, range));
}

uint32_t Ordering::Next(uint32_t record, uint32_t record_count) const {
  if (!tag_) return record < record_count ? record + 1 : 0;
  Range range = ScopeRange();
  bool present = false;
  size_t position = Locate(record, &present);
  size_t next;
  if (tag_->definition().descending) {
    // Descending walks move to lower positions, and there is none below the range's first.
    if (position <= range.begin) return 0;
    next = position - 1;
  } else {
    // For an absent record the UpperBound position already names the entry after its key, so it is
    // not stepped past; a record before the scope lands on range.begin.
    next = present ? position + 1 : position;
    if (next < range.begin) next = range.begin;
  }
  if (next < range.begin || next >= range.end) return 0;
  uint32_t found = tag_->RecordAt(next);
  // Remembering the record just reached lets the next call find its position without a search.
  cached_version_ = tag_->version();
  cached_record_ = found;
  cached_position_ = next;
  return found;
}

uint32_t Ordering::Prior(uint32_t record, uint32_t record_count) const {
  // Record order steps back one, clamped so a record past the end goes to record_count; record 1
  // or 0 has no prior.
  if (!tag_) return record > 1 ? std::min(record - 1, record_count) : 0;
  Range range = ScopeRange();
  bool present = false;
  size_t position = Locate(record, &present);
  size_t prior;
  if (tag_->definition().descending) {
    prior = present ? position + 1 : position;
  } else {
    if (position <= range.begin) return 0;
    prior = position - 1;
  }
  if (prior < range.begin || prior >= range.end) return 0;
  uint32_t found = tag_->RecordAt(prior);
  cached_version_ = tag_->version();
  cached_record_ = found;
  cached_position_ = prior;
  return found;
}

uint32_t Ordering::FirstWithKey(std::string_view key) const {
  if (!tag_) return 0;
  Range range = ScopeRange();
  size_t low = std::max(range.begin, tag_->LowerBound(key));
  size_t high = std::min(range.end, tag_->UpperBound(key));
  if (low >= high) return 0;
  // Descending walks meet the matching keys from the high end, so the first of them sits at high -
  // 1.
  return tag_->RecordAt(tag_->definition().descending ? high - 1 : low);
}

bool Ordering::MatchesKey(uint32_t record, std::string_view key) const {
  if (!tag_ || record == 0) return false;
  std::string_view stored = tag_->KeyOf(record);
  // Only the shorter length is compared, so a stored key shorter than `key` matches when it is a
  // prefix of it.
  size_t length = std::min(key.size(), stored.size());
  return std::memcmp(stored.data(), key.data(), length) == 0;
}

bool Ordering::Contains(uint32_t record, uint32_t record_count) const {
  // Record numbers start at 1, so 0 and any record beyond record_count never belong to a walk.
  if (record == 0 || record > record_count) return false;
  if (!tag_) return true;
  bool present = false;
  size_t position = Locate(record, &present);
  if (!present) return false;
  Range range = ScopeRange();
  return position >= range.begin && position < range.end;
}

}  // namespace tavrel::xbase
