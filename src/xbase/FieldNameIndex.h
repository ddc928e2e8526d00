// FieldNameIndex: a table's field positions by name, without regard to ASCII
// case; asked for every field of every row an import or an export copies.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace tavrel::xbase {

class FieldNameIndex {
 public:
  // Field names are at most 11 bytes; a longer name is no field's.
  static constexpr size_t kMaxNameLength = 11;

  // `names` in field order; the first of two equal names wins.
  explicit FieldNameIndex(const std::vector<std::string_view>& names = {});

  // The field's position, or -1.
  int Find(std::string_view name) const;

 private:
  // A name in capitals, packed into two words so that comparing and hashing
  // it takes no loop over its bytes.
  struct Key {
    uint64_t low = 0;
    uint64_t high = 0;
    bool operator==(const Key&) const = default;
  };
  struct Slot {
    Key key;
    int position = -1;  // -1: empty
  };

  static bool Pack(std::string_view name, Key& key);
  size_t Home(const Key& key) const;

  std::vector<Slot> slots_;  // open addressing, a power of two long
};

}  // namespace tavrel::xbase
