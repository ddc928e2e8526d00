// Tests of the compound index file: our writer checked by an independent walk
// of the raw nodes, files another engine wrote, and damaged files.
#include "xbase/CdxFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "support/OrderListing.h"
#include "support/TempDir.h"
#include "xbase/Cp949.h"
#include "xbase/DbfHeader.h"

namespace tavrel::xbase {
namespace {

// Reads width bytes at `at` low byte first, walking from the highest byte down: bytes 34 12 with
// width 2 give 0x1234. Nothing is bounds-checked.
uint32_t Le(const std::string& b, size_t at, int width) {
  uint32_t v = 0;
  for (int i = width - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
  return v;
}

// Four bytes, high byte first; interior nodes store record numbers and child offsets this way.
uint32_t Be(const std::string& b, size_t at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
  return v;
}

// A second reading of the published layout, written for the test alone: it
// checks every node's header fields and returns the keys of one tree in leaf
// order.
struct RawEntry {
  // The full key, rebuilt with the bytes shared with the previous key and the trailing pad
  // restored.
  std::string key;
  uint32_t record;
};

// Reads one 512-byte leaf: entry count at 2, free space at 12, record mask at 14, duplicate and
// trail masks at 18 and 19, the three bit counts at 20 to 22, the entry size at 23 and the packed
// entries from 24; key bytes are stored from the end of the node downward. Appends the leaf's
// entries to out.
void CheckLeaf(const std::string& file, uint32_t node, size_t key_length, char pad,
               std::vector<RawEntry>& out) {
  size_t count = Le(file, node + 2, 2);
  size_t free_space = Le(file, node + 12, 2);
  uint32_t record_mask = Le(file, node + 14, 4);
  unsigned dup_mask = static_cast<unsigned char>(file[node + 18]);
  unsigned trail_mask = static_cast<unsigned char>(file[node + 19]);
  int record_bits = file[node + 20];
  int dup_bits = file[node + 21];
  int trail_bits = file[node + 22];
  size_t entry_bytes = static_cast<unsigned char>(file[node + 23]);
  // Each mask must be all ones over its bit count, for example 12 record bits give 0xFFF.
  EXPECT_EQ(record_mask, (1ull << record_bits) - 1);
  EXPECT_EQ(dup_mask, (1u << dup_bits) - 1);
  EXPECT_EQ(trail_mask, (1u << trail_bits) - 1);
  // The three bit fields must fill an entry exactly, for example 16+4+4 bits for a 3-byte entry.
  EXPECT_EQ(static_cast<size_t>(record_bits + dup_bits + trail_bits), entry_bytes * 8);
  // Key bytes are taken from the top of the node, so key_end starts at 512 and drops by each key's
  // stored length.
  size_t key_end = 512;
  std::string previous;
  for (size_t i = 0; i < count; ++i) {
    uint64_t e = 0;
    // An entry's bytes are assembled low byte first into e.
    for (size_t b = 0; b < entry_bytes; ++b) {
      e |= static_cast<uint64_t>(static_cast<unsigned char>(file[node + 24 + i * entry_bytes + b])) << (8 * b);
    }
    // From the low end: the record number, then the count of bytes shared with the previous key,
    // then the count of trailing pad bytes.
    size_t dup = (e >> record_bits) & dup_mask;
    size_t trail = (e >> (record_bits + dup_bits)) & trail_mask;
    if (i == 0) {
      EXPECT_EQ(dup, 0u) << "the first key of a leaf stands alone";
    }
    // For a 10-byte key with 3 shared and 4 trailing bytes, only 3 bytes are stored in the node.
    size_t stored = key_length - dup - trail;
    key_end -= stored;
    // The shared prefix comes from the previous entry's key, which is why the first entry of a
    // leaf must share nothing.
    std::string key = previous.substr(0, dup) + file.substr(node + key_end, stored) + std::string(trail, pad);
    out.push_back({key, static_cast<uint32_t>(e & record_mask)});
    previous = key;
  }
  // The free space must be exactly the gap between the end of the entry table and the lowest key
  // byte.
  EXPECT_EQ(free_space, key_end - 24 - count * entry_bytes) << "the free-space field is exact";
}

// In a node's first two bytes, value 1 marks the root and value 2 a leaf. The walk goes down one
// level at a time until the first node of a level is a leaf, then reads that level's leaves left
// to right, giving the tree's entries in leaf order.
std::vector<RawEntry> WalkTree(const std::string& file, uint32_t root, size_t key_length, char pad) {
  std::vector<RawEntry> entries;
  // Check the interior levels top-down: each key is the last key of its child.
  std::vector<uint32_t> level = {root};
  EXPECT_EQ(Le(file, root, 2) & 1, 1u) << "the root carries the root bit";
  while (!(Le(file, level[0], 2) & 2)) {
    std::vector<uint32_t> below;
    for (uint32_t node : level) {
      size_t count = Le(file, node + 2, 2);
      for (size_t i = 0; i < count; ++i) {
        // Interior entries start at 12: the key, then the record number and the child offset, both
        // big-endian.
        size_t at = node + 12 + i * (key_length + 8);
        uint32_t child = Be(file, at + key_length + 4);
        // below collects children across all nodes of the level, so the left-sibling link is also
        // checked across parent boundaries.
        if (!below.empty()) {
          EXPECT_EQ(Le(file, child + 4, 4), below.back()) << "left sibling link";
        }
        below.push_back(child);
        std::vector<RawEntry> child_keys;
        // Only leaf children are compared with their parent: the parent's key and record must
        // equal the last entry of the leaf.
        if (Le(file, child, 2) & 2) {
          CheckLeaf(file, child, key_length, pad, child_keys);
          EXPECT_FALSE(child_keys.empty());
          // Skips the comparison so back() is never called on an empty list.
          if (child_keys.empty()) continue;
          EXPECT_EQ(file.substr(at, key_length), child_keys.back().key);
          EXPECT_EQ(Be(file, at + key_length), child_keys.back().record);
        }
      }
    }
    level = below;
  }
  for (size_t i = 0; i < level.size(); ++i) {
    // The right-sibling link at 8 leads to the next leaf, and the last leaf must hold 0xFFFFFFFF.
    uint32_t right = Le(file, level[i] + 8, 4);
    EXPECT_EQ(right, i + 1 < level.size() ? level[i + 1] : 0xFFFFFFFFu) << "right sibling link";
    CheckLeaf(file, level[i], key_length, pad, entries);
  }
  return entries;
}

// Only the name and expression are set; the other members keep their defaults.
TagDefinition Tag(const char* name, const char* expression) {
  TagDefinition tag;
  tag.name = name;
  tag.expression = expression;
  return tag;
}

// The field offsets come from MakeDbfHeader; Record relies on one leading byte before the fields.
std::vector<FieldInfo> ItemFields() {
  auto header = MakeDbfHeader({{"CODE", 'C', 12, 0}, {"SEQ", 'N', 6, 0}, {"CODE1", 'C', 11, 0}});
  return header->fields;
}

std::string Record(const std::vector<FieldInfo>& fields, const std::string& code, int seq,
                   const std::string& code1) {
  // A blank record of 30 bytes: one leading byte plus the three field widths. code and code1 go
  // left-aligned, seq right-aligned in six characters, so 42 gives four spaces and "42". No value
  // is checked against its field width.
  std::string record(1 + 12 + 6 + 11, ' ');
  record.replace(fields[0].offset, code.size(), code);
  std::string s = std::to_string(seq);
  record.replace(fields[1].offset + 6 - s.size(), s.size(), s);
  record.replace(fields[2].offset, code1.size(), code1);
  return record;
}

TEST(CdxFile, WritesTheLayoutOtherEnginesRead) {
  auto fields = ItemFields();
  auto code = TagIndex::Create(Tag("CODE", "CODE+STR(SEQ, 6, 0)"), fields);
  auto code3 = TagIndex::Create(Tag("CODE3", "CODE1+CODE"), fields);
  ASSERT_TRUE(code.ok() && code3.ok());
  std::string korean = Utf8ToCp949("철근");
  // Every seventh record uses a Korean code in CP949, so keys hold bytes above 0x7F; the small
  // moduli give many equal keys and long shared prefixes.
  for (uint32_t n = 1; n <= 3000; ++n) {
    std::string record = Record(fields, (n % 7 ? "01" : korean) + std::to_string(n % 13), static_cast<int>(n % 50),
                                "K" + std::to_string(n % 97));
    code->SetRecord(n, record);
    code3->SetRecord(n, record);
  }
  // The output must consist of whole 512-byte nodes.
  std::string file = WriteCdx({&*code, &*code3});
  ASSERT_EQ(file.size() % 512, 0u);

  // The directory: a compact index whose keys are the tag names.
  EXPECT_EQ(Le(file, 12, 2), 10u);
  EXPECT_EQ(static_cast<unsigned char>(file[15]), 1u);
  // The directory's root offset is at byte 0; its keys are tag names padded to 10 bytes, and each
  // entry's record field holds the offset of that tag's header.
  auto directory = WalkTree(file, Le(file, 0, 4), 10, ' ');
  ASSERT_EQ(directory.size(), 2u);
  EXPECT_EQ(directory[0].key, "CODE      ");
  EXPECT_EQ(directory[1].key, "CODE3     ");

  for (const auto& [entry, tag] : {std::pair{directory[0], &*code}, std::pair{directory[1], &*code3}}) {
    uint32_t header = entry.record;
    // A tag header keeps its root at 0 and its key length at 12; the expression text starts 512
    // bytes in and ends at a zero byte, where the string built from c_str() stops.
    EXPECT_EQ(Le(file, header + 12, 2), tag->key_length());
    EXPECT_EQ(static_cast<unsigned char>(file[header + 14]) & 0x60, 0x60);
    EXPECT_EQ(std::string(file.c_str() + header + 512), tag->definition().expression);
    auto keys = WalkTree(file, Le(file, header, 4), tag->key_length(), ' ');
    ASSERT_EQ(keys.size(), 3000u);
    for (size_t p = 0; p < keys.size(); ++p) {
      // The raw walk must find each record and key at the same position as the tag in memory.
      ASSERT_EQ(keys[p].record, tag->RecordAt(p)) << p;
      ASSERT_EQ(keys[p].key, tag->KeyAt(p)) << p;
      if (p > 0) {
        // std::string compares bytes as unsigned, so a CP949 key sorts after the ASCII ones.
        ASSERT_LE(keys[p - 1].key, keys[p].key) << "keys are sorted";
      }
    }
  }

  // And our own reader agrees.
  auto read = ReadCdxDirectory(file, "T.CDX");
  ASSERT_TRUE(read.ok()) << read.status().ToString();
  ASSERT_EQ(read->size(), 2u);
  EXPECT_EQ((*read)[1].definition.expression, "CODE1+CODE");
  // The second tag's keys, read back with space padding; all 3000 records must come back.
  auto keys = ReadCdxTagKeys(file, (*read)[1], ' ', "T.CDX");
  ASSERT_TRUE(keys.ok());
  EXPECT_EQ(keys->records.size(), 3000u);
}

TEST(CdxFile, WritesAnEmptyTag) {
  auto tag = TagIndex::Create(Tag("CODE", "CODE"), ItemFields());
  ASSERT_TRUE(tag.ok());
  // A tag with no records must still give a directory entry and a key list that reads as empty.
  std::string file = WriteCdx({&*tag});
  auto read = ReadCdxDirectory(file, "E.CDX");
  ASSERT_TRUE(read.ok());
  auto keys = ReadCdxTagKeys(file, (*read)[0], ' ', "E.CDX");
  ASSERT_TRUE(keys.ok());
  EXPECT_TRUE(keys->records.empty());
}

TEST(CdxFile, ReadsIndexesAnotherEngineWrote) {
  // Each index file comes with a listing that maps tag name to the record order the other engine
  // produced; the tag count and each tag's records must match it.
  for (const auto& [cdx, listing] : {std::pair{"EMST10.CDX", "order.txt"}, std::pair{"KOTEST.CDX", "kotest-order.txt"}}) {
    std::string dir = std::string(TAVREL_FIXTURES_DIR) + "/foreign-xbase/";
    std::string file = testing::ReadFile(dir + cdx);
    auto expected = testing::ReadOrderListing(dir + listing, /*live_only=*/false);
    auto tags = ReadCdxDirectory(file, cdx);
    ASSERT_TRUE(tags.ok()) << tags.status().ToString();
    ASSERT_EQ(tags->size(), expected.size()) << cdx;
    for (const CdxTagEntry& tag : *tags) {
      auto keys = ReadCdxTagKeys(file, tag, ' ', cdx);
      ASSERT_TRUE(keys.ok()) << keys.status().ToString();
      EXPECT_EQ(keys->records, expected[tag.definition.name]) << cdx << " " << tag.definition.name;
    }
  }
}

struct Damage {
  const char* what;
  size_t offset;  // from the first leaf of the tag
  std::string bytes;
};

TEST(CdxFile, DamagedFilesAreErrorsNotCrashes) {
  std::string good = testing::ReadFile(std::string(TAVREL_FIXTURES_DIR) + "/foreign-xbase/EMST10.CDX");
  auto tags = ReadCdxDirectory(good, "EMST10.CDX");
  ASSERT_TRUE(tags.ok());
  // A tag header's first four bytes are its root's offset.
  uint32_t root = Le(good, (*tags)[0].header_offset, 4);  // an interior node
  // Reads the child of the root's first entry as WalkTree does, with 18 in place of the key
  // length, which gives the first leaf.
  uint32_t leaf = Be(good, root + 12 + 18 + 4);
  // The leaf's own offset in host byte order; written over its right-sibling link at leaf+8 it
  // makes the leaf point at itself.
  std::string self(4, '\0');
  std::memcpy(self.data(), &leaf, 4);
  // Each case overwrites a few bytes of a copy of the good file and must give kCorruption with a
  // message naming the file.
  const Damage cases[] = {
      {"root out of range", (*tags)[0].header_offset, std::string("\x00\x00\x00\x7F", 4)},
      {"root not on a node boundary", (*tags)[0].header_offset, std::string("\x01\x0E\x00\x00", 4)},
      {"leaf linked to itself", leaf + 8, self},
      {"leaf count overflows", leaf + 2, std::string("\xFF\x01", 2)},
      {"impossible bit counts", leaf + 20, std::string("\x30\x30\x30\x03", 4)},
      {"interior count overflows", root + 2, std::string("\xFF\x00", 2)},
      {"interior node empty", root + 2, std::string("\x00\x00", 2)},
  };
  for (const Damage& c : cases) {
    std::string bad = good;
    bad.replace(c.offset, c.bytes.size(), c.bytes);
    auto keys = ReadCdxTagKeys(bad, (*tags)[0], ' ', "EMST10.CDX");
    EXPECT_TRUE(keys.status().IsCorruption()) << c.what;
    EXPECT_NE(keys.status().message().find("EMST10.CDX"), std::string::npos) << c.what;
  }
  // Truncated copies: if the directory still reads, its tags are read only to show nothing
  // crashes, whatever status comes back; otherwise the directory read must report corruption.
  for (size_t cut : {0u, 100u, 1024u, 1500u}) {
    auto directory = ReadCdxDirectory(good.substr(0, cut), "EMST10.CDX");
    if (directory.ok()) {
      for (const CdxTagEntry& tag : *directory) (void)ReadCdxTagKeys(good.substr(0, cut), tag, ' ', "X");
    } else {
      EXPECT_TRUE(directory.status().IsCorruption()) << cut;
    }
  }
}

}  // namespace
}  // namespace tavrel::xbase
