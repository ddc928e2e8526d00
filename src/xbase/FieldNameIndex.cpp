// FieldNameIndex: open addressing over packed names, at most half full, so a
// lookup is a pack, a multiply and one or two comparisons of two words.
#include "xbase/FieldNameIndex.h"

#include <bit>
#include <cstring>

namespace tavrel::xbase {

FieldNameIndex::FieldNameIndex(const std::vector<std::string_view>& names) {
  slots_.resize(std::bit_ceil(names.size() * 2 + 2));
  for (size_t i = 0; i < names.size(); ++i) {
    Key key;
    if (!Pack(names[i], key)) continue;
    size_t at = Home(key);
    while (slots_[at].position >= 0 && !(slots_[at].key == key)) at = (at + 1) & (slots_.size() - 1);
    if (slots_[at].position < 0) slots_[at] = Slot{key, static_cast<int>(i)};
  }
}

int FieldNameIndex::Find(std::string_view name) const {
  Key key;
  if (!Pack(name, key)) return -1;
  for (size_t at = Home(key);; at = (at + 1) & (slots_.size() - 1)) {
    const Slot& slot = slots_[at];
    if (slot.position < 0) return -1;
    if (slot.key == key) return slot.position;
  }
}

bool FieldNameIndex::Pack(std::string_view name, Key& key) {
  if (name.size() > kMaxNameLength) return false;
  char bytes[16] = {};
  for (size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    // A zero byte would read as the end of a shorter name.
    if (c == '\0') return false;
    bytes[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
  }
  std::memcpy(&key.low, bytes, 8);
  std::memcpy(&key.high, bytes + 8, 8);
  return true;
}

size_t FieldNameIndex::Home(const Key& key) const {
  uint64_t mixed = (key.low ^ (key.high * 0x9E3779B97F4A7C15ull)) * 0xC2B2AE3D27D4EB4Full;
  return static_cast<size_t>(mixed >> 32) & (slots_.size() - 1);
}

}  // namespace tavrel::xbase
