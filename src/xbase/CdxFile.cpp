// CdxFile: the reader checks every offset and count before it trusts it; the
// writer bulk-loads each tree bottom-up from keys already in order.
#include "xbase/CdxFile.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

namespace tavrel::xbase {

namespace {

// Every node is 512 bytes and sits at a multiple of 512; the directory header occupies the start
// of the file, so offset 0 is never a node.
constexpr size_t kNodeSize = 512;
constexpr size_t kHeaderSize = 1024;
// A leaf begins with attributes, key count, left and right links at 4 and 8, free space at 12, the
// record mask at 14, the two key masks at 18 and 19, and the three bit widths and the entry size
// at 20 to 23, as the writer fills them.
constexpr size_t kLeafHeader = 24;
// An interior node has attributes, count and both links, then entries of key_length + 8 bytes: the
// key, a big-endian record number and a big-endian child offset.
constexpr size_t kInteriorHeader = 12;
constexpr size_t kInteriorSpace = kNodeSize - kInteriorHeader;  // 500
constexpr uint16_t kAttrRoot = 1;
constexpr uint16_t kAttrLeaf = 2;
// The left link of a level's first node and the right link of its last hold this value.
constexpr uint32_t kNoNode = 0xFFFFFFFFu;
// Tag names in the directory are cut or blank-padded to ten bytes.
constexpr size_t kDirectoryKeyLength = 10;

// Reads `width` bytes at `at` as little-endian: the bytes 34 12 with width 2 give 0x1234. The
// caller keeps `at + width` inside `b`.
uint32_t Le(std::string_view b, size_t at, int width) {
  uint32_t v = 0;
  for (int i = width - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
  return v;
}

uint32_t Be32(std::string_view b, size_t at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
  return v;
}

void PutLe(std::string& b, size_t at, uint64_t v, int width) {
  for (int i = 0; i < width; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

void PutBe32(std::string& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (24 - 8 * i)) & 0xFF);
}

// The bits `value` needs: 0 gives 0, 1 gives 1, 10 gives 4 and 255 gives 8.
int BitsFor(uint64_t value) {
  int bits = 0;
  while (value) ++bits, value >>= 1;
  return bits;
}

// Stops at the first NUL, then strips blanks (not NULs) at both ends: "  TAG \0xx" gives "TAG".
std::string TrimmedText(std::string_view bytes) {
  size_t end = bytes.find('\0');
  if (end == std::string_view::npos) end = bytes.size();
  std::string text(bytes.substr(0, end));
  while (!text.empty() && text.back() == ' ') text.pop_back();
  size_t start = 0;
  while (start < text.size() && text[start] == ' ') ++start;
  return text.substr(start);
}

Status Damaged(std::string_view name, const std::string& what) {
  return Status::Corruption(std::string(name) + ": " + what);
}

bool ValidNode(std::string_view bytes, uint32_t offset) {
  // The offset must be at least 512, a multiple of 512, and have all 512 of its bytes inside the
  // file.
  return offset >= kNodeSize && offset % kNodeSize == 0 && offset + kNodeSize <= bytes.size();
}

// Walks the leaves of the tree at `root` left to right, handing each leaf
// node's offset to `visit`.
template <typename Visit>
Status WalkLeaves(std::string_view bytes, uint32_t root, std::string_view name, size_t key_length,
                  Visit visit) {
  // No walk can reach more distinct leaves than the file has nodes, so seeing more means the right
  // links loop.
  size_t node_limit = bytes.size() / kNodeSize;
  uint32_t node = root;
  // The descent follows each interior node's first child to reach the leftmost leaf. The depth cap
  // stops a loop among interior nodes.
  for (size_t depth = 0;; ++depth) {
    if (!ValidNode(bytes, node)) return Damaged(name, "index node offset " + std::to_string(node) + " is out of range");
    if (depth > 64) return Damaged(name, "the index tree is deeper than any real one");
    uint16_t attributes = static_cast<uint16_t>(Le(bytes, node, 2));
    if (attributes & kAttrLeaf) break;
    uint16_t count = static_cast<uint16_t>(Le(bytes, node + 2, 2));
    if (count == 0) return Damaged(name, "an interior index node is empty");
    // With key length 240 an entry takes 248 bytes, so two entries at most fit in the 500 bytes.
    if (count * (key_length + 8) > kInteriorSpace) return Damaged(name, "an interior index node overflows");
    // The first entry's child offset follows the 12-byte header, the key and the 4-byte record
    // number.
    node = Be32(bytes, node + kInteriorHeader + key_length + 4);
  }
  std::unordered_set<uint32_t> seen;
  while (node != kNoNode) {
    if (!ValidNode(bytes, node)) return Damaged(name, "index node offset " + std::to_string(node) + " is out of range");
    if (!seen.insert(node).second || seen.size() > node_limit) {
      return Damaged(name, "index nodes link in a loop");
    }
    if (!(Le(bytes, node, 2) & kAttrLeaf)) return Damaged(name, "a leaf links to an interior node");
    TAVREL_RETURN_IF_ERROR(visit(node));
    // Follows the right link; kNoNode ends the walk.
    node = Le(bytes, node + 8, 4);
  }
  return Status::Ok();
}

// Decodes one leaf, appending its keys to `out`.
Status DecodeLeaf(std::string_view bytes, uint32_t node, size_t key_length, char pad,
                  std::string_view name, CdxTagKeys& out) {
  std::string_view n = bytes.substr(node, kNodeSize);
  size_t count = Le(n, 2, 2);
  int record_bits = static_cast<unsigned char>(n[20]);
  int dup_bits = static_cast<unsigned char>(n[21]);
  int trail_bits = static_cast<unsigned char>(n[22]);
  size_t entry_bytes = static_cast<unsigned char>(n[23]);
  // The checks keep every shift below 64 and every field inside the entry. The writer's layout for
  // key length 10 and records below 65536 is 16 record bits and 4 bits each for dup and trail: 24
  // bits in 3 bytes.
  if (entry_bytes == 0 || entry_bytes > 8 || record_bits + dup_bits + trail_bits > 64 ||
      static_cast<size_t>(record_bits + dup_bits + trail_bits) > entry_bytes * 8 || record_bits > 32 ||
      dup_bits > 16 || trail_bits > 16) {
    return Damaged(name, "an index leaf has impossible bit counts");
  }
  if (kLeafHeader + count * entry_bytes > kNodeSize) return Damaged(name, "an index leaf overflows");
  uint64_t record_mask = (uint64_t{1} << record_bits) - 1;
  uint64_t dup_mask = (uint64_t{1} << dup_bits) - 1;
  uint64_t trail_mask = (uint64_t{1} << trail_bits) - 1;
  // Entries grow from the front after the header, and key bytes are stored from the node's end
  // backwards. `key_end` moves down while `entries_end` stays fixed, and the check below keeps the
  // two areas from overlapping.
  size_t key_end = kNodeSize;
  size_t entries_end = kLeafHeader + count * entry_bytes;
  // Each leaf starts from an all-pad previous key. The writer never shares a prefix in a node's
  // first entry.
  std::string previous(key_length, pad);
  for (size_t i = 0; i < count; ++i) {
    uint64_t entry = 0;
    for (size_t b = 0; b < entry_bytes; ++b) {
      entry |= static_cast<uint64_t>(static_cast<unsigned char>(n[kLeafHeader + i * entry_bytes + b])) << (8 * b);
    }
    uint32_t record = static_cast<uint32_t>(entry & record_mask);
    size_t dup = (entry >> record_bits) & dup_mask;
    size_t trail = (entry >> (record_bits + dup_bits)) & trail_mask;
    // With key length 10, dup 3 and trail 4, three bytes are stored: the key is 3 bytes of the
    // previous key, those 3 bytes and 4 pad bytes.
    if (dup + trail > key_length) return Damaged(name, "an index key is longer than its tag allows");
    size_t stored = key_length - dup - trail;
    if (stored > key_end - entries_end) return Damaged(name, "index keys overlap their entries");
    key_end -= stored;
    std::string key = previous.substr(0, dup);
    key.append(n.substr(key_end, stored));
    key.append(trail, pad);
    // Key i fills bytes i*key_length to (i+1)*key_length of `keys` and goes with records[i].
    out.records.push_back(record);
    out.keys += key;
    previous = std::move(key);
  }
  return Status::Ok();
}

}  // namespace

Result<std::vector<CdxTagEntry>> ReadCdxDirectory(std::string_view bytes, std::string_view name) {
  // The file must hold the directory header and at least one node.
  if (bytes.size() < kHeaderSize + kNodeSize) return Damaged(name, "too short for a compound index");
  // The directory's root is at byte 0 and its key length is at byte 12, where WriteHeader puts
  // them for the header at offset 0.
  uint32_t root = Le(bytes, 0, 4);
  size_t key_length = Le(bytes, 12, 2);
  if (key_length == 0 || key_length > 240) return Damaged(name, "the tag directory has an impossible key length");
  CdxTagKeys names;
  TAVREL_RETURN_IF_ERROR(WalkLeaves(bytes, root, name, key_length, [&](uint32_t node) {
    // Directory keys are tag names padded with blanks. Each entry's record field holds the offset
    // of that tag's header.
    return DecodeLeaf(bytes, node, key_length, ' ', name, names);
  }));
  std::vector<CdxTagEntry> tags;
  for (size_t i = 0; i < names.records.size(); ++i) {
    CdxTagEntry tag;
    tag.header_offset = names.records[i];
    tag.definition.name = TrimmedText(std::string_view(names.keys).substr(i * key_length, key_length));
    uint32_t h = tag.header_offset;
    // The tag header must be aligned, must not be at offset 0, and must have all 1024 of its bytes
    // inside the file.
    if (h % kNodeSize != 0 || h < kNodeSize || h + kHeaderSize > bytes.size()) {
      return Damaged(name, "tag " + tag.definition.name + " has its header out of range");
    }
    // These are the offsets WriteHeader writes: key length at 12, options at 14, the descending
    // flag at 502, and at 510 the place of the FOR condition in the pool that starts at 512.
    tag.key_length = static_cast<uint16_t>(Le(bytes, h + 12, 2));
    uint8_t options = static_cast<uint8_t>(bytes[h + 14]);
    tag.definition.unique = options & 0x01;
    tag.definition.descending = Le(bytes, h + 502, 2) != 0;
    std::string_view pool = bytes.substr(h + 512, 512);
    size_t key_pool = Le(bytes, h + 510, 2);
    tag.definition.expression = TrimmedText(pool);
    // When the stored place is 0 or past the pool, the condition is taken to start right after the
    // expression's NUL.
    if (key_pool == 0 || key_pool > pool.size()) key_pool = pool.find('\0') + 1;
    // Options bit 0x08 marks a FOR condition; WriteCdx sets it only when the condition is not
    // empty.
    if ((options & 0x08) && key_pool < pool.size()) {
      tag.definition.for_condition = TrimmedText(pool.substr(key_pool));
    }
    tags.push_back(std::move(tag));
  }
  return tags;
}

Result<CdxTagKeys> ReadCdxTagKeys(std::string_view bytes, const CdxTagEntry& tag, char pad,
                                  std::string_view name) {
  // Every Corruption message from this tag names both the file and the tag.
  std::string where = std::string(name) + " tag " + tag.definition.name;
  if (tag.key_length == 0 || tag.key_length > 240) return Damaged(where, "impossible key length");
  CdxTagKeys keys;
  // The tag's root is the first four bytes of its header.
  uint32_t root = Le(bytes, tag.header_offset, 4);
  TAVREL_RETURN_IF_ERROR(WalkLeaves(bytes, root, where, tag.key_length, [&](uint32_t node) {
    return DecodeLeaf(bytes, node, tag.key_length, pad, where, keys);
  }));
  return keys;
}

namespace {

// Builds B-trees bottom-up into one growing file image.
class TreeWriter {
 public:
  // Nodes are addressed by file offsets rather than pointers, because each append may reallocate
  // `file`.
  explicit TreeWriter(std::string& file) : file_(file) {}

  // Writes the tree of `count` keys (`key(i)`, each `key_length` bytes, in
  // order, with `record(i)`); returns the root's offset.
  template <typename KeyAt, typename RecordAt>
  uint32_t Write(size_t count, const KeyAt& key, const RecordAt& record, size_t key_length, char pad) {
    // The layout is reset for each tree, so one writer can write trees with different key lengths,
    // as WriteCdx does.
    key_length_ = key_length;
    pad_ = pad;
    pad_word_ = 0x0101010101010101ull * static_cast<unsigned char>(pad);
    // Dup and trail can each reach key_length, so each field needs BitsFor(key_length) bits: 4
    // bits for key length 10.
    int key_bits = BitsFor(key_length);
    uint32_t largest = 1;
    for (size_t i = 0; i < count; ++i) largest = std::max(largest, record(i));
    int needed = BitsFor(largest) + 2 * key_bits;
    // The record field gets whatever the entry holds beyond the two key fields. For largest record
    // 100000 (17 bits) and key length 10, 25 bits round up to 4 bytes, leaving 24 record bits.
    entry_bytes_ = std::max<size_t>(3, static_cast<size_t>((needed + 7) / 8));
    key_bits_ = key_bits;
    record_bits_ = static_cast<int>(entry_bytes_ * 8) - 2 * key_bits;
    std::vector<Summary> level = WriteLeaves(count, key, record);
    while (level.size() > 1) level = WriteInterior(level);
    uint32_t root = level[0].offset;
    // The root bit is added to the existing attributes, so a tree that is a single leaf gets
    // attributes 3.
    uint16_t attributes = static_cast<uint16_t>(Le(file_, root, 2) | kAttrRoot);
    PutLe(file_, root, attributes, 2);
    return root;
  }

 private:
  // The level above keys each child by its last key and record.
  struct Summary {  // what the level above needs of a node
    uint32_t offset;
    std::string last_key;
    uint32_t last_record;
  };

  uint32_t NewNode() {
    uint32_t offset = static_cast<uint32_t>(file_.size());
    // Nodes start zeroed, so the attributes of interior nodes and any unused bytes stay 0.
    file_.append(kNodeSize, '\0');
    return offset;
  }

  // Links a level's nodes in order through their left (+4) and right (+8) links; readers follow
  // the right links.
  void Link(std::vector<Summary>& level) {
    for (size_t i = 0; i < level.size(); ++i) {
      uint32_t left = i == 0 ? kNoNode : level[i - 1].offset;
      uint32_t right = i + 1 == level.size() ? kNoNode : level[i + 1].offset;
      PutLe(file_, level[i].offset + 4, left, 4);
      PutLe(file_, level[i].offset + 8, right, 4);
    }
  }

  // Pad bytes at the end of `key`, eight at a time where they can be.
  size_t Trailing(std::string_view key) const {
    size_t trail = 0;
    while (trail + 8 <= key.size()) {
      uint64_t word;
      std::memcpy(&word, key.data() + key.size() - trail - 8, 8);
      if (word != pad_word_) break;
      trail += 8;
    }
    while (trail < key.size() && key[key.size() - 1 - trail] == pad_) ++trail;
    return trail;
  }

  // Bytes `a` and `b` share at their start, eight at a time where they can.
  static size_t Shared(std::string_view a, std::string_view b) {
    size_t same = 0;
    while (same + 8 <= a.size()) {
      uint64_t x;
      uint64_t y;
      std::memcpy(&x, a.data() + same, 8);
      std::memcpy(&y, b.data() + same, 8);
      if (x != y) break;
      same += 8;
    }
    while (same < a.size() && a[same] == b[same]) ++same;
    return same;
  }

  template <typename KeyAt, typename RecordAt>
  std::vector<Summary> WriteLeaves(size_t total, const KeyAt& key_at, const RecordAt& record_at) {
    std::vector<Summary> level;
    size_t i = 0;
    uint32_t last_record = 0;
    do {
      uint32_t node = NewNode();
      size_t count = 0;
      size_t key_end = kNodeSize;
      std::string_view previous;
      while (i < total) {
        std::string_view key = key_at(i);
        uint32_t record = record_at(i);
        // A node's first key shares nothing, so each leaf decodes on its own.
        size_t dup = count > 0 ? Shared(key, previous) : 0;
        // Capping trail keeps dup + trail within the key. Two all-blank keys give dup 10 and trail
        // 0, so nothing is stored.
        size_t trail = std::min(Trailing(key), key_length_ - dup);
        size_t stored = key_length_ - dup - trail;
        // When the next entry and its stored bytes would reach the key area, the node is closed
        // and the key starts the next one.
        if (kLeafHeader + (count + 1) * entry_bytes_ + stored > key_end) break;
        key_end -= stored;
        std::memcpy(&file_[node + key_end], key.data() + dup, stored);
        // The record number sits in the low bits, then dup, then trail, in the widths written into
        // bytes 20 to 22.
        uint64_t entry = record | (static_cast<uint64_t>(dup) << record_bits_) |
                         (static_cast<uint64_t>(trail) << (record_bits_ + key_bits_));
        PutLe(file_, node + kLeafHeader + count * entry_bytes_, entry, static_cast<int>(entry_bytes_));
        previous = key;
        last_record = record;
        ++count;
        ++i;
      }
      PutLe(file_, node, kAttrLeaf, 2);
      PutLe(file_, node + 2, count, 2);
      // The free space is the gap between the last entry and the lowest key byte.
      PutLe(file_, node + 12, key_end - kLeafHeader - count * entry_bytes_, 2);
      PutLe(file_, node + 14, (uint64_t{1} << record_bits_) - 1, 4);
      file_[node + 18] = static_cast<char>((1u << key_bits_) - 1);
      file_[node + 19] = static_cast<char>((1u << key_bits_) - 1);
      file_[node + 20] = static_cast<char>(record_bits_);
      file_[node + 21] = static_cast<char>(key_bits_);
      file_[node + 22] = static_cast<char>(key_bits_);
      file_[node + 23] = static_cast<char>(entry_bytes_);
      // An empty leaf is summarized with an all-pad key and record 0.
      std::string last = count ? std::string(previous) : std::string(key_length_, pad_);
      level.push_back({node, last, count ? last_record : 0});
    } while (i < total);
    Link(level);
    return level;
  }

  std::vector<Summary> WriteInterior(const std::vector<Summary>& children) {
    // Key length 10 gives 500 / 18 = 27 children per node. The floor of two makes each level
    // smaller than the one below it.
    size_t per_node = std::max<size_t>(2, kInteriorSpace / (key_length_ + 8));
    std::vector<Summary> level;
    for (size_t first = 0; first < children.size(); first += per_node) {
      size_t count = std::min(per_node, children.size() - first);
      uint32_t node = NewNode();
      PutLe(file_, node + 2, count, 2);
      for (size_t k = 0; k < count; ++k) {
        const Summary& child = children[first + k];
        size_t at = node + kInteriorHeader + k * (key_length_ + 8);
        std::memcpy(&file_[at], child.last_key.data(), key_length_);
        PutBe32(file_, at + key_length_, child.last_record);
        PutBe32(file_, at + key_length_ + 4, child.offset);
      }
      // A node takes its last child's summary, so each interior key is the largest key under that
      // child.
      const Summary& last = children[first + count - 1];
      level.push_back({node, last.last_key, last.last_record});
    }
    Link(level);
    return level;
  }

  std::string& file_;
  size_t key_length_ = 0;
  char pad_ = ' ';
  uint64_t pad_word_ = 0;
  size_t entry_bytes_ = 3;
  int record_bits_ = 16;
  int key_bits_ = 4;
};

// Fills the 1024-byte header at `at` in the layout ReadCdxDirectory reads. The pool at 512 holds
// the expression and then the condition, each ended by a NUL that the zeroed header already holds.
void WriteHeader(std::string& file, size_t at, uint32_t root, size_t key_length, uint8_t options,
                 bool descending, const std::string& expression, const std::string& condition) {
  PutLe(file, at, root, 4);
  PutLe(file, at + 12, key_length, 2);
  file[at + 14] = static_cast<char>(options);
  file[at + 15] = 1;  // signature
  PutLe(file, at + 502, descending ? 1 : 0, 2);
  // The condition starts right after the expression's NUL: for expression "NAME" that is pool byte
  // 5, file byte at + 517.
  size_t key_pool = expression.size() + 1;
  size_t for_pool = condition.size() + 1;
  PutLe(file, at + 504, key_pool + condition.size(), 2);
  PutLe(file, at + 506, for_pool, 2);
  PutLe(file, at + 510, key_pool, 2);
  std::memcpy(&file[at + 512], expression.data(), std::min<size_t>(expression.size(), 510));
  if (!condition.empty() && key_pool + condition.size() < 511) {
    std::memcpy(&file[at + 512 + key_pool], condition.data(), condition.size());
  }
}

}  // namespace

// An expression of 300 bytes and a condition of 210 need 301 + 211 = 512 bytes, more than 511, and
// are refused.
Status CheckFitsTagHeader(const TagDefinition& definition) {
  size_t expression = definition.expression.size() + 1;
  size_t condition = definition.for_condition.empty() ? 0 : definition.for_condition.size() + 1;
  if (expression + condition <= 511) return Status::Ok();
  return Status::InvalidArgument("tag " + definition.name +
                                 ": the key expression and its condition are longer than an index keeps (509 bytes)");
}

std::string WriteCdx(const std::vector<const TagIndex*>& tags) {
  // The directory header at offset 0 is filled last, once the directory tree exists.
  std::string file(kHeaderSize, '\0');
  std::vector<std::pair<std::string, uint32_t>> directory;
  TreeWriter tree(file);
  for (const TagIndex* tag : tags) {
    // Each tag's header is appended before its tree, so the header's offset is known before the
    // tree is written.
    uint32_t header = static_cast<uint32_t>(file.size());
    file.append(kHeaderSize, '\0');
    // The order is read straight, without the checks of RecordAt and KeyAt
    // for every key.
    const std::vector<uint32_t>& order = tag->Order();
    // Position p passes record number order[p] and that record's key.
    uint32_t root = tree.Write(
        order.size(), [&](size_t p) { return tag->KeyOf(order[p]); }, [&](size_t p) { return order[p]; },
        tag->key_length(), tag->expression().pad());
    const TagDefinition& d = tag->definition();
    // 0x01 marks a unique tag and 0x08 a FOR condition; ReadCdxDirectory reads both bits back.
    uint8_t options = 0x60 | (d.unique ? 0x01 : 0) | (d.for_condition.empty() ? 0 : 0x08);
    WriteHeader(file, header, root, tag->key_length(), options, d.descending, d.expression,
                d.for_condition);
    std::string name = d.name.substr(0, kDirectoryKeyLength);
    name.resize(kDirectoryKeyLength, ' ');
    directory.emplace_back(name, header);
  }
  // A tree is built from keys already in order, so the entries are sorted by padded name, then by
  // offset.
  std::sort(directory.begin(), directory.end());
  std::string names;
  std::vector<uint32_t> offsets;
  for (const auto& [name, offset] : directory) {
    names += name;
    offsets.push_back(offset);
  }
  uint32_t root = tree.Write(
      offsets.size(), [&](size_t p) { return std::string_view(names).substr(p * kDirectoryKeyLength, kDirectoryKeyLength); },
      [&](size_t p) { return offsets[p]; }, kDirectoryKeyLength, ' ');
  // The directory's header has an empty expression and no condition.
  WriteHeader(file, 0, root, kDirectoryKeyLength, 0xE0, false, "", "");
  return file;
}

}  // namespace tavrel::xbase
