// PieceInflation: a member written in pieces inflated a whole piece at a
// time, each after the last 32 KiB of the piece before it, which its
// back-references may reach into. Whole-buffer inflating is several times
// faster than a stream that must stop and resume at every call.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "archive/PieceTable.h"

struct libdeflate_decompressor;

namespace tavrel::archive {

class PieceInflater {
 public:
  PieceInflater(PieceTable table, uint64_t member_size);
  ~PieceInflater();
  PieceInflater(const PieceInflater&) = delete;
  PieceInflater& operator=(const PieceInflater&) = delete;

  // False when no decompressor could be had (out of memory).
  bool ready() const { return decompressor_ != nullptr; }
  bool done() const { return next_ >= table_.stored_sizes.size(); }
  // The stored size of the piece Inflate takes next.
  uint32_t next_stored_size() const { return table_.stored_sizes[next_]; }

  // Replaces `out` with the next piece inflated from its stored bytes: kDone,
  // or kArchiveDamaged when they do not make exactly that piece (a piece
  // but the last must end on a byte boundary with the stream going on, the
  // last must end the stream) — the data disagrees with its table.
  int Inflate(std::string_view stored, std::vector<char>& out);

 private:
  PieceTable table_;
  uint64_t member_size_ = 0;
  size_t next_ = 0;
  libdeflate_decompressor* decompressor_ = nullptr;
  std::vector<char> dictionary_;  // the last bytes inflated, up to 32 KiB
  std::string input_;             // the dictionary as a stored block, the piece, an end
};

}  // namespace tavrel::archive
