#include "archive/PieceInflation.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "archive/ArchiveResult.h"

namespace tavrel::archive {

namespace {

constexpr size_t kDictionary = size_t{32} << 10;  // what deflate can look back
// A stored block that is not the last: its header bits and padding, LEN and NLEN.
constexpr size_t kStoredHeader = 5;
// An empty fixed-code block that is the last: BFINAL 1, BTYPE 01, end code.
constexpr char kEndBlock[2] = {0x03, 0x00};

}  // namespace

PieceInflater::PieceInflater(PieceTable table, uint64_t member_size)
    : table_(std::move(table)), member_size_(member_size), decompressor_(libdeflate_alloc_decompressor()) {}

PieceInflater::~PieceInflater() {
  if (decompressor_) libdeflate_free_decompressor(decompressor_);
}

// The piece's back-references may reach the dictionary, so the dictionary
// goes first, as a stored block the decompressor copies to the output's
// start; a piece the writer did not end gets an empty last block.
int PieceInflater::Inflate(std::string_view stored, std::vector<char>& out) {
  if (done() || stored.size() != table_.stored_sizes[next_]) return kArchiveDamaged;
  bool last = next_ + 1 == table_.stored_sizes.size();
  size_t dictionary = dictionary_.size();
  input_.clear();
  if (dictionary > 0) {
    uint16_t length = static_cast<uint16_t>(dictionary);
    char header[kStoredHeader] = {0, static_cast<char>(length & 0xFF), static_cast<char>(length >> 8),
                                  static_cast<char>(~length & 0xFF), static_cast<char>((~length >> 8) & 0xFF)};
    input_.append(header, kStoredHeader);
    input_.append(dictionary_.data(), dictionary_.size());
  }
  input_.append(stored);
  if (!last) input_.append(kEndBlock, sizeof kEndBlock);

  size_t expected = static_cast<size_t>(table_.InflatedSize(next_, member_size_));
  out.resize(dictionary + expected);
  size_t used = 0;
  size_t produced = 0;
  libdeflate_result result = libdeflate_deflate_decompress_ex(decompressor_, input_.data(), input_.size(),
                                                              out.data(), out.size(), &used, &produced);
  if (result != LIBDEFLATE_SUCCESS || used != input_.size() || produced != out.size()) return kArchiveDamaged;

  size_t keep = std::min(kDictionary, out.size());
  dictionary_.assign(out.end() - static_cast<long>(keep), out.end());
  out.erase(out.begin(), out.begin() + static_cast<long>(dictionary));
  ++next_;
  return kDone;
}

}  // namespace tavrel::archive
