#include "archive/PieceTable.h"

#include <algorithm>

namespace tavrel::archive {

namespace {

// Pieces from 64 KiB to 4 MiB: the writer's 1 MiB sits well inside, and a
// reader never holds more than one such piece per member.
constexpr uint32_t kMinShift = 16;
constexpr uint32_t kMaxShift = 22;
// Deflate's stored blocks add 5 bytes per 64 KiB at worst; a piece stored
// larger than this cannot be one piece.
uint64_t MaxStoredSize(uint64_t piece_size) { return piece_size + piece_size / 1024 + 64; }

uint32_t GetLe32(std::string_view bytes, size_t at) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<size_t>(i)]);
  return value;
}

}  // namespace

uint64_t PieceTable::InflatedSize(size_t index, uint64_t member_size) const {
  uint64_t start = static_cast<uint64_t>(index) * piece_size();
  if (start >= member_size) return 0;
  return std::min(piece_size(), member_size - start);
}

std::string EncodePieceTable(const PieceTable& table) {
  std::string field;
  field.push_back(static_cast<char>(PieceTable::kVersion));
  field.push_back(static_cast<char>(table.piece_shift));
  for (uint32_t size : table.stored_sizes) {
    for (int i = 0; i < 4; ++i) field.push_back(static_cast<char>((size >> (8 * i)) & 0xFF));
  }
  return field;
}

std::optional<PieceTable> DecodePieceTable(std::string_view field, uint64_t member_size, uint64_t stored_size) {
  if (field.size() < 2 || (field.size() - 2) % 4 != 0) return std::nullopt;
  if (static_cast<uint8_t>(field[0]) != PieceTable::kVersion) return std::nullopt;
  PieceTable table;
  table.piece_shift = static_cast<uint8_t>(field[1]);
  if (table.piece_shift < kMinShift || table.piece_shift > kMaxShift) return std::nullopt;
  size_t count = (field.size() - 2) / 4;
  uint64_t expected = member_size == 0 ? 1 : (member_size + table.piece_size() - 1) / table.piece_size();
  if (count != expected) return std::nullopt;
  uint64_t total = 0;
  table.stored_sizes.reserve(count);
  for (size_t k = 0; k < count; ++k) {
    uint32_t size = GetLe32(field, 2 + 4 * k);
    if (size == 0 || size > MaxStoredSize(table.piece_size())) return std::nullopt;
    total += size;
    table.stored_sizes.push_back(size);
  }
  if (total != stored_size) return std::nullopt;
  return table;
}

}  // namespace tavrel::archive
