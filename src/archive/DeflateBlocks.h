// DeflateBlocks: where the blocks of a deflate stream begin and end, found by
// reading their headers and codes without producing the data. A stream that
// a whole-buffer compressor ended can so be made to go on: its last block's
// final mark cleared and an empty stored block put after it, the stream ends
// on a byte boundary where the next piece's blocks can follow.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavrel::archive {

struct FinalBlock {
  uint64_t header_bit = 0;  // where the last block's header begins, in bits from the start
  uint64_t end_bit = 0;     // where the stream ends
};

// The last block of the complete deflate stream `stream`; nothing when the
// stream is damaged, ends before its last block does or holds more after it
// than the padding of its last byte.
std::optional<FinalBlock> FindFinalBlock(std::string_view stream);

// `stream` (complete) made to go on: its final block no longer the last, and
// an empty stored block after it that ends on a byte boundary. Nothing when
// FindFinalBlock finds no last block.
std::optional<std::string> ContinueStream(std::string_view stream);

}  // namespace tavrel::archive
