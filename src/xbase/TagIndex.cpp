// TagIndex: keys live in one flat array indexed by record number, the order is
// a sorted array of record numbers. New records wait in a pending list and are
// merged in one sort when the order is next needed, so bulk appends stay
// O(n log n); a single change moves the order array by memmove.
#include "xbase/TagIndex.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tavrel::xbase {

namespace {

// Versions are unique across all tags, so a tag replaced in place never
// repeats a version a handle has cached.
uint64_t NextVersion() {
  static uint64_t counter = 0;
  return ++counter;
}

}  // namespace

TagIndex::TagIndex(TagDefinition definition, KeyExpression expression, ForCondition condition)
    : definition_(std::move(definition)), expression_(std::move(expression)),
      condition_(std::move(condition)) {}

Result<TagIndex> TagIndex::Create(TagDefinition definition, const std::vector<FieldInfo>& fields) {
  auto expression = KeyExpression::Compile(definition.expression, fields);
  if (!expression.ok()) return expression.status();
  auto condition = ForCondition::Compile(definition.for_condition);
  if (!condition.ok()) return condition.status();
  for (char& c : definition.name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return TagIndex(std::move(definition), std::move(*expression), std::move(*condition));
}

void TagIndex::Clear() {
  keys_.clear();
  included_.clear();
  order_.clear();
  ClearPending();
  record_count_ = 0;
  needs_rebuild_ = false;
  version_ = NextVersion();
}

std::string_view TagIndex::KeyOf(uint32_t record_number) const {
  if (record_number == 0 || record_number > record_count_) return {};
  return std::string_view(keys_).substr((record_number - 1) * key_length(), key_length());
}

bool TagIndex::Less(uint32_t a, uint32_t b) const {
  int c = std::memcmp(keys_.data() + (a - 1) * key_length(), keys_.data() + (b - 1) * key_length(),
                      key_length());
  return c < 0 || (c == 0 && a < b);
}

void TagIndex::SortByKey(std::vector<uint32_t>& records) const {
  // The first sixteen key bytes travel with the record number as two
  // big-endian numbers, so that most comparisons neither reach into the key
  // array (which rarely fits a cache) nor call memcmp. Comparing those
  // numbers orders the bytes as memcmp does.
  struct Entry {
    uint64_t high;
    uint64_t low;
    uint32_t record;
  };
  const size_t length = key_length();
  auto head = [length](const unsigned char* key, size_t from) {
    uint64_t value = 0;
    for (size_t j = from; j < from + 8; ++j) value = value << 8 | (j < length ? key[j] : 0);
    return value;
  };
  std::vector<Entry> entries(records.size());
  for (size_t i = 0; i < records.size(); ++i) {
    const auto* key = reinterpret_cast<const unsigned char*>(keys_.data()) + (records[i] - 1) * length;
    entries[i] = {head(key, 0), head(key, 8), records[i]};
  }
  std::sort(entries.begin(), entries.end(), [this, length](const Entry& a, const Entry& b) {
    if (a.high != b.high) return a.high < b.high;
    if (a.low != b.low) return a.low < b.low;
    if (length > 16) {
      int c = std::memcmp(keys_.data() + (a.record - 1) * length + 16,
                          keys_.data() + (b.record - 1) * length + 16, length - 16);
      if (c != 0) return c < 0;
    }
    return a.record < b.record;
  });
  for (size_t i = 0; i < records.size(); ++i) records[i] = entries[i].record;
}

void TagIndex::EnsureOrdered() const {
  if (needs_rebuild_) {
    order_.clear();
    ClearPending();
    for (uint32_t n = 1; n <= record_count_; ++n) {
      if (IsIncluded(n)) order_.push_back(n);
    }
    SortByKey(order_);
    if (definition_.unique) {
      // The first record of each key stands for all of them.
      auto same_key = [this](uint32_t a, uint32_t b) { return KeyOf(a) == KeyOf(b); };
      order_.erase(std::unique(order_.begin(), order_.end(), same_key), order_.end());
    }
    needs_rebuild_ = false;
    return;
  }
  if (pending_.empty()) return;
  auto less = [this](uint32_t a, uint32_t b) { return Less(a, b); };
  SortByKey(pending_);
  size_t middle = order_.size();
  order_.insert(order_.end(), pending_.begin(), pending_.end());
  std::inplace_merge(order_.begin(), order_.begin() + static_cast<long>(middle), order_.end(), less);
  ClearPending();
}

void TagIndex::AddPending(uint32_t record_number) {
  if (pending_place_.size() < record_number) pending_place_.resize(std::max<size_t>(record_number, record_count_), 0);
  pending_.push_back(record_number);
  pending_place_[record_number - 1] = static_cast<uint32_t>(pending_.size());
}

bool TagIndex::TakePending(uint32_t record_number) {
  if (record_number > pending_place_.size() || pending_place_[record_number - 1] == 0) return false;
  // The last pending record takes the place of the one that goes: the
  // pending records are sorted when they are placed, so their order is free.
  size_t at = pending_place_[record_number - 1] - 1;
  uint32_t last = pending_.back();
  pending_[at] = last;
  pending_place_[last - 1] = static_cast<uint32_t>(at + 1);
  pending_.pop_back();
  pending_place_[record_number - 1] = 0;
  return true;
}

void TagIndex::ClearPending() const {
  for (uint32_t record : pending_) pending_place_[record - 1] = 0;
  pending_.clear();
}

void TagIndex::RemoveFromOrder(uint32_t record_number) {
  if (TakePending(record_number)) return;
  auto less = [this](uint32_t a, uint32_t b) { return Less(a, b); };
  auto found = std::lower_bound(order_.begin(), order_.end(), record_number, less);
  if (found != order_.end() && *found == record_number) order_.erase(found);
}

void TagIndex::SetRecord(uint32_t record_number, std::string_view record) {
  if (record_number == 0 || record_number > record_count_ + 1) return;
  expression_.Evaluate(record, scratch_);
  bool include = condition_.Admits(record);
  bool is_new = record_number == record_count_ + 1;
  if (!is_new) {
    bool same_key = KeyOf(record_number) == scratch_;
    if (same_key && IsIncluded(record_number) == include) return;
  }
  version_ = NextVersion();
  if (definition_.unique) needs_rebuild_ = true;
  if (!is_new && !needs_rebuild_ && IsIncluded(record_number)) RemoveFromOrder(record_number);
  if (is_new) {
    keys_.append(scratch_);
    included_.push_back(0);
    ++record_count_;
  } else {
    std::memcpy(keys_.data() + (record_number - 1) * key_length(), scratch_.data(), key_length());
  }
  included_[record_number - 1] = include ? 1 : 0;
  if (!include || needs_rebuild_) return;
  // Appending in order (the usual case for imports) needs no sort at all.
  if (pending_.empty() && (order_.empty() || Less(order_.back(), record_number))) {
    order_.push_back(record_number);
  } else {
    // Records given their keys out of order (a bulk append in another order
    // than this tag's) are merged in runs. A pending record is found at
    // once, so a run can grow with the order: with an eighth of it, the
    // merges of a bulk append cost a few passes over the order in all.
    size_t run = std::max<size_t>(64, order_.size() / 8);
    if (!is_new && pending_.size() >= run) EnsureOrdered();
    AddPending(record_number);
  }
}

void TagIndex::Truncate(uint32_t count) {
  if (count >= record_count_) return;
  keys_.resize(count * key_length());
  included_.resize(count);
  record_count_ = count;
  needs_rebuild_ = true;
  version_ = NextVersion();
}

bool TagIndex::AdoptOrder(std::vector<uint32_t>& records, std::string_view keys) {
  size_t length = key_length();
  if (definition_.unique || keys.size() != records.size() * length) return false;
  size_t included = static_cast<size_t>(std::count(included_.begin(), included_.end(), uint8_t{1}));
  if (records.size() != included) return false;
  // Strictly ascending (key, record) pairs cannot name a record twice, so
  // with the count right they are every included record, in sorted order.
  for (size_t p = 0; p < records.size(); ++p) {
    uint32_t record = records[p];
    if (record == 0 || record > record_count_ || !IsIncluded(record)) return false;
    if (std::memcmp(keys.data() + p * length, keys_.data() + (record - 1) * length, length) != 0) return false;
    if (p > 0 && !Less(records[p - 1], record)) return false;
  }
  order_.swap(records);
  ClearPending();
  needs_rebuild_ = false;
  return true;
}

bool TagIndex::AdoptFileKeys(std::vector<uint32_t>& records, std::string_view keys, uint32_t record_count) {
  Clear();
  size_t length = key_length();
  if (definition_.unique || !definition_.for_condition.empty()) return false;
  if (records.size() != record_count || keys.size() != records.size() * length) return false;
  keys_.resize(records.size() * length);
  included_.assign(record_count, 0);
  for (size_t p = 0; p < records.size(); ++p) {
    uint32_t record = records[p];
    bool fits = record != 0 && record <= record_count && !included_[record - 1];
    if (fits && p > 0) {
      int c = std::memcmp(keys.data() + (p - 1) * length, keys.data() + p * length, length);
      fits = c < 0 || (c == 0 && records[p - 1] < record);
    }
    if (!fits) {
      Clear();
      return false;
    }
    included_[record - 1] = 1;
    std::memcpy(keys_.data() + (record - 1) * length, keys.data() + p * length, length);
  }
  record_count_ = record_count;
  order_.swap(records);
  return true;
}

size_t TagIndex::size() const {
  EnsureOrdered();
  return order_.size();
}

uint32_t TagIndex::RecordAt(size_t position) const {
  EnsureOrdered();
  return position < order_.size() ? order_[position] : 0;
}

size_t TagIndex::PositionOf(uint32_t record_number) const {
  EnsureOrdered();
  if (record_number == 0 || record_number > record_count_) return order_.size();
  auto less = [this](uint32_t a, uint32_t b) { return Less(a, b); };
  auto found = std::lower_bound(order_.begin(), order_.end(), record_number, less);
  if (found != order_.end() && *found == record_number) return static_cast<size_t>(found - order_.begin());
  return order_.size();
}

size_t TagIndex::LowerBound(std::string_view prefix) const {
  EnsureOrdered();
  size_t length = std::min(prefix.size(), key_length());
  auto found = std::lower_bound(order_.begin(), order_.end(), prefix, [&](uint32_t r, std::string_view p) {
    return std::memcmp(KeyOf(r).data(), p.data(), length) < 0;
  });
  return static_cast<size_t>(found - order_.begin());
}

size_t TagIndex::UpperBound(std::string_view prefix) const {
  EnsureOrdered();
  size_t length = std::min(prefix.size(), key_length());
  auto found = std::upper_bound(order_.begin(), order_.end(), prefix, [&](std::string_view p, uint32_t r) {
    return std::memcmp(p.data(), KeyOf(r).data(), length) < 0;
  });
  return static_cast<size_t>(found - order_.begin());
}

}  // namespace tavrel::xbase
