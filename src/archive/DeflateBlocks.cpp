// DeflateBlocks: a reader of bits, least significant first, and canonical
// Huffman codes decoded through a table of every pattern of their longest
// code's length.
#include "archive/DeflateBlocks.h"

#include <array>
#include <vector>

namespace tavrel::archive {

namespace {

constexpr int kMaxBits = 15;
constexpr size_t kLiteralCodes = 288;
constexpr size_t kDistanceCodes = 32;
constexpr int kEndOfBlock = 256;

class BitReader {
 public:
  explicit BitReader(std::string_view bytes) : bytes_(bytes) {}

  // The next `count` (at most 25) bits without taking them; past the end
  // they read as zeros, and Take then fails the walk.
  uint32_t Peek(int count) {
    if (filled_ < count) Refill();
    return static_cast<uint32_t>(buffer_ & ((uint64_t{1} << count) - 1));
  }
  // Takes `count` bits that a Peek of at least as many has brought in.
  void Skip(int count) {
    buffer_ >>= count;
    filled_ -= count;
    position_ += static_cast<uint64_t>(count);
  }
  uint32_t Take(int count) {
    uint32_t bits = Peek(count);
    Skip(count);
    return bits;
  }
  void SkipToByte() { Skip(static_cast<int>((8 - position_ % 8) % 8)); }
  void SkipBytes(uint64_t count) {
    SkipToByte();
    // Whole bytes are skipped by moving on, not by reading them.
    uint64_t byte = position_ / 8 + count;
    buffer_ = 0;
    filled_ = 0;
    next_byte_ = byte;
    position_ = byte * 8;
  }
  uint64_t position() const { return position_; }

  // Brings in whole bytes until at least 56 bits are held: eight at once
  // while the input has them (the bits past those counted are the next
  // bytes' own, so loading them again later changes nothing), one at a time
  // near its end.
  void Refill() {
    if (next_byte_ + 8 <= bytes_.size()) {
      uint64_t word = 0;
      for (int i = 7; i >= 0; --i) word = (word << 8) | static_cast<unsigned char>(bytes_[next_byte_ + static_cast<size_t>(i)]);
      buffer_ |= word << filled_;
      int taken = (63 - filled_) / 8;
      next_byte_ += static_cast<uint64_t>(taken);
      filled_ += 8 * taken;
      return;
    }
    while (filled_ <= 56) {
      uint64_t byte = next_byte_ < bytes_.size() ? static_cast<unsigned char>(bytes_[next_byte_]) : 0;
      ++next_byte_;
      buffer_ |= byte << filled_;
      filled_ += 8;
    }
  }
  bool overrun() const { return position_ > uint64_t{8} * bytes_.size(); }

 private:
  std::string_view bytes_;
  uint64_t buffer_ = 0;
  int filled_ = 0;
  uint64_t next_byte_ = 0;
  uint64_t position_ = 0;  // bits taken
};

// A canonical code as a table of every pattern as long as its longest code:
// the symbol and the length of the code the pattern starts with (0: none).
class Decoder {
 public:
  // False when the lengths make no code a stream can use (over-subscribed).
  bool Build(const uint8_t* lengths, size_t count) {
    std::array<int, kMaxBits + 1> counts{};
    for (size_t s = 0; s < count; ++s) ++counts[lengths[s]];
    counts[0] = 0;
    int left = 1;
    bits_ = 1;
    for (int bits = 1; bits <= kMaxBits; ++bits) {
      left = (left << 1) - counts[bits];
      if (left < 0) return false;
      if (counts[bits] > 0) bits_ = bits;
    }
    std::array<uint32_t, kMaxBits + 2> next{};
    uint32_t code = 0;
    for (int bits = 1; bits <= kMaxBits; ++bits) {
      code = (code + static_cast<uint32_t>(counts[bits - 1])) << 1;
      next[bits] = code;
    }
    table_.assign(size_t{1} << bits_, 0);
    for (size_t s = 0; s < count; ++s) {
      int bits = lengths[s];
      if (bits == 0) continue;
      uint32_t reversed = Reverse(next[bits]++, bits);
      for (uint32_t fill = reversed; fill < table_.size(); fill += uint32_t{1} << bits) {
        table_[fill] = static_cast<uint16_t>(s << 4 | static_cast<size_t>(bits));
      }
    }
    return true;
  }

  // The next symbol; -1 for a pattern no code starts.
  int Decode(BitReader& in) const {
    uint16_t entry = table_[in.Peek(bits_)];
    int bits = entry & 15;
    if (bits == 0) return -1;
    in.Skip(bits);
    return entry >> 4;
  }

 private:
  static uint32_t Reverse(uint32_t code, int bits) {
    uint32_t reversed = 0;
    for (int i = 0; i < bits; ++i) reversed = (reversed << 1) | ((code >> i) & 1);
    return reversed;
  }

  int bits_ = 1;
  std::vector<uint16_t> table_;
};

int LengthExtraBits(int symbol) {
  if (symbol < 265 || symbol == 285) return 0;
  return (symbol - 261) / 4;
}

int DistanceExtraBits(int symbol) { return symbol < 4 ? 0 : symbol / 2 - 1; }

// Takes the codes of one block up to its end code.
bool SkipCodes(BitReader& in, const Decoder& literals, const Decoder& distances) {
  while (!in.overrun()) {
    int symbol = literals.Decode(in);
    if (symbol < 0 || symbol > 285) return false;
    if (symbol == kEndOfBlock) return true;
    if (symbol < kEndOfBlock) continue;
    in.Take(LengthExtraBits(symbol));
    int distance = distances.Decode(in);
    if (distance < 0 || distance > 29) return false;
    in.Take(DistanceExtraBits(distance));
  }
  return false;
}

bool FixedDecoders(Decoder& literals, Decoder& distances) {
  std::array<uint8_t, kLiteralCodes> lengths{};
  for (size_t s = 0; s < kLiteralCodes; ++s) lengths[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
  std::array<uint8_t, kDistanceCodes> distance_lengths;
  distance_lengths.fill(5);
  return literals.Build(lengths.data(), lengths.size()) &&
         distances.Build(distance_lengths.data(), distance_lengths.size());
}

bool DynamicDecoders(BitReader& in, Decoder& literals, Decoder& distances) {
  size_t literal_count = in.Take(5) + 257;
  size_t distance_count = in.Take(5) + 1;
  size_t length_count = in.Take(4) + 4;
  if (literal_count > 286 || distance_count > 30) return false;
  static constexpr uint8_t kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
  std::array<uint8_t, 19> length_lengths{};
  for (size_t i = 0; i < length_count; ++i) length_lengths[kOrder[i]] = static_cast<uint8_t>(in.Take(3));
  Decoder lengths_code;
  if (!lengths_code.Build(length_lengths.data(), length_lengths.size())) return false;
  std::array<uint8_t, kLiteralCodes + kDistanceCodes> lengths{};
  size_t total = literal_count + distance_count;
  for (size_t i = 0; i < total;) {
    int symbol = lengths_code.Decode(in);
    if (symbol < 0 || in.overrun()) return false;
    if (symbol < 16) {
      lengths[i++] = static_cast<uint8_t>(symbol);
      continue;
    }
    uint8_t value = 0;
    size_t repeat = 0;
    if (symbol == 16) {
      if (i == 0) return false;
      value = lengths[i - 1];
      repeat = 3 + in.Take(2);
    } else {
      repeat = symbol == 17 ? 3 + in.Take(3) : 11 + in.Take(7);
    }
    if (i + repeat > total) return false;
    for (size_t r = 0; r < repeat; ++r) lengths[i++] = value;
  }
  if (lengths[kEndOfBlock] == 0) return false;
  return literals.Build(lengths.data(), literal_count) &&
         distances.Build(lengths.data() + literal_count, distance_count);
}

}  // namespace

std::optional<FinalBlock> FindFinalBlock(std::string_view stream) {
  BitReader in(stream);
  Decoder literals;
  Decoder distances;
  while (true) {
    uint64_t header = in.position();
    bool final_block = in.Take(1) != 0;
    uint32_t type = in.Take(2);
    if (type == 0) {
      in.SkipToByte();
      uint32_t length = in.Take(16);
      uint32_t complement = in.Take(16);
      if ((length ^ 0xFFFF) != complement) return std::nullopt;
      in.SkipBytes(length);
    } else if (type == 1 || type == 2) {
      bool built = type == 1 ? FixedDecoders(literals, distances) : DynamicDecoders(in, literals, distances);
      if (!built || !SkipCodes(in, literals, distances)) return std::nullopt;
    } else {
      return std::nullopt;
    }
    if (in.overrun()) return std::nullopt;
    if (final_block) {
      // Only the padding of the last byte may follow.
      if ((in.position() + 7) / 8 != stream.size()) return std::nullopt;
      return FinalBlock{header, in.position()};
    }
  }
}

std::optional<std::string> ContinueStream(std::string_view stream) {
  std::optional<FinalBlock> last = FindFinalBlock(stream);
  if (!last) return std::nullopt;
  std::string out(stream.substr(0, static_cast<size_t>((last->end_bit + 7) / 8)));
  out[static_cast<size_t>(last->header_bit / 8)] &= static_cast<char>(~(1u << (last->header_bit % 8)));
  // The empty stored block's three header bits (not final, stored) are
  // zeros: clear whatever padding follows the last code, then the block
  // takes the rest of that byte (and the next, if three bits do not fit)
  // before its lengths 0 and 0xFFFF.
  size_t end_byte = static_cast<size_t>(last->end_bit / 8);
  int used = static_cast<int>(last->end_bit % 8);
  if (used > 0) out[end_byte] &= static_cast<char>((1u << used) - 1);
  if (used > 5) out.push_back('\0');
  if (used == 0) out.push_back('\0');
  out.append("\x00\x00\xFF\xFF", 4);
  return out;
}

}  // namespace tavrel::archive
