// ExtractionLimits: every check works on declared sizes alone, before a byte
// is decompressed; the extraction itself makes sure no member writes more
// than it declared.
#include "archive/ExtractionLimits.h"

#include <algorithm>

#include "archive/ArchiveResult.h"

namespace tavrel::archive {

namespace {

// Each file takes whole blocks of the file system; a generous block per
// member covers the last, partly filled one.
constexpr uint64_t kBlockSlack = 64 * 1024;

bool RatioTooHigh(uint64_t size, uint64_t compressed_size, const ExtractionLimits& limits) {
  if (size < limits.ratio_floor) return false;
  // Only a compressed size below the (capped) size is multiplied, so the
  // product cannot overflow.
  if (compressed_size >= size) return false;
  return size > compressed_size * limits.ratio;
}

}  // namespace

int CheckDeclaredMembers(uint64_t archive_members, const std::vector<DeclaredMember>& chosen,
                         std::optional<uint64_t> free_bytes, const ExtractionLimits& limits) {
  if (archive_members > limits.members) return kArchiveDamaged;
  uint64_t total = 0;
  uint64_t total_compressed = 0;
  for (const DeclaredMember& member : chosen) {
    if (member.size > limits.member_bytes) return kArchiveDamaged;
    if (RatioTooHigh(member.size, member.compressed_size, limits)) return kArchiveDamaged;
    total += member.size;
    // Each member counts at most the member cap: that keeps the sum from
    // overflowing, and can only make the ratio below stricter.
    total_compressed += std::min(member.compressed_size, limits.member_bytes);
  }
  if (total > limits.total_bytes) return kArchiveDamaged;
  if (RatioTooHigh(total, total_compressed, limits)) return kArchiveDamaged;
  if (free_bytes && total + kBlockSlack * chosen.size() > *free_bytes) return kDiskFull;
  return kDone;
}

}  // namespace tavrel::archive
