// CdxFile: compound index files in the published FoxPro layout — a tag
// directory and, per tag, a B-tree of 512-byte compact nodes. Reads what other
// engines wrote and writes what they can read. docs/formats/cdx.md describes
// the bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/Result.h"
#include "xbase/TagIndex.h"

namespace tavrel::xbase {

// A tag as the directory of a compound index names it.
struct CdxTagEntry {
  TagDefinition definition;
  uint32_t header_offset = 0;
  uint16_t key_length = 0;
};

// The keys of one tag in the order the file holds them.
struct CdxTagKeys {
  std::vector<uint32_t> records;
  std::string keys;  // key_length bytes per record, trailing bytes restored with the pad
};

// Reads the directory of the compound index `bytes`. Corruption (naming
// `name`) when the file or its directory is damaged.
Result<std::vector<CdxTagEntry>> ReadCdxDirectory(std::string_view bytes, std::string_view name);

// Reads every key of one tag by walking its leaves left to right. `pad` is the
// byte that trailing compression removed (blank for text keys). Corruption
// for nodes out of range, loops between nodes and counts that overflow a node.
Result<CdxTagKeys> ReadCdxTagKeys(std::string_view bytes, const CdxTagEntry& tag, char pad,
                                  std::string_view name);

// Lays out a whole compound index holding `tags` in the given order.
std::string WriteCdx(const std::vector<const TagIndex*>& tags);

// Whether a tag header can keep the definition's key expression and FOR
// condition (each ended by a NUL, 511 bytes for both): InvalidArgument
// naming the tag when it cannot, as the file would keep them cut.
Status CheckFitsTagHeader(const TagDefinition& definition);

}  // namespace tavrel::xbase
