// CdxDamage: the tag is found through the engine's own directory reader, so
// the damage lands on the tag named whatever order the writer chose.
#include "support/CdxDamage.h"

#include <cstdint>
#include <stdexcept>

#include "xbase/CdxFile.h"

namespace tavrel::testing {

namespace {

constexpr size_t kNodeSize = 512;

uint32_t Le32(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// The offset of the header of tag `tag` in `cdx`.
size_t TagHeader(const std::string& cdx, std::string_view tag) {
  auto directory = xbase::ReadCdxDirectory(cdx, "test");
  if (directory.ok()) {
    for (const auto& entry : *directory) {
      if (entry.definition.name == tag) return entry.header_offset;
    }
  }
  throw std::invalid_argument("no tag " + std::string(tag) + " to damage");
}

// Inverts the byte `offset` bytes past the start of tag `tag`'s header (or,
// with `in_root`, of its root node).
std::function<std::string(const std::string&)> Invert(std::string tag, size_t offset,
                                                      bool in_root) {
  return [tag, offset, in_root](const std::string& cdx) {
    std::string bytes = cdx;
    size_t at = TagHeader(bytes, tag);
    if (in_root) at = Le32(bytes, at);
    bytes.at(at + offset) = static_cast<char>(~bytes.at(at + offset));
    return bytes;
  };
}

}  // namespace

std::vector<CdxDamage> CdxDamages(std::string_view tag) {
  std::string name(tag);
  return {
      {"the expression of tag " + name, Invert(name, 512, false)},
      {"the root offset of tag " + name, Invert(name, 1, false)},
      {"the entry size of tag " + name + "'s leaf", Invert(name, 23, true)},
      {"a key byte of tag " + name + "'s leaf", Invert(name, kNodeSize - 1, true)},
      {"the file cut in half",
       [](const std::string& cdx) { return cdx.substr(0, cdx.size() / 2); }},
      {"the file emptied", [](const std::string&) { return std::string(); }},
  };
}

}  // namespace tavrel::testing
