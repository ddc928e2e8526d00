// PieceTable: where the pieces of a member this library deflated begin in
// its stored data. Each piece but the last ends on a byte boundary with the
// stream going on, so a reader that knows the pieces' stored sizes can
// inflate them one at a time, each as a whole, from the piece before it.
//
// The table travels as an extra field of the member's central directory
// entry; other archive programs skip extra fields they do not know, and an
// archive without it is read as a plain stream.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrel::archive {

struct PieceTable {
  // The extra field's header id: outside the range PKWARE keeps for itself.
  static constexpr uint16_t kFieldId = 0x7450;
  static constexpr uint8_t kVersion = 1;

  uint32_t piece_shift = 0;           // each piece but the last inflates to 1 << piece_shift bytes
  std::vector<uint32_t> stored_sizes;  // in member order

  uint64_t piece_size() const { return uint64_t{1} << piece_shift; }
  // The inflated size of piece `index` of a member of `member_size` bytes.
  uint64_t InflatedSize(size_t index, uint64_t member_size) const;
};

// The extra field's data (without its id and length).
std::string EncodePieceTable(const PieceTable& table);

// The table in `field`, when it is one and agrees with the member it comes
// with: as many pieces as the member's size makes, their stored sizes
// adding up to the member's stored size, none larger than a piece can grow
// to. Anything else is no table, and the member is read as a plain stream.
std::optional<PieceTable> DecodePieceTable(std::string_view field, uint64_t member_size, uint64_t stored_size);

}  // namespace tavrel::archive
