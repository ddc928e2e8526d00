// ExtractionLimits: what an archive may declare before the library writes any
// of it, so that a small hostile file cannot fill the disk.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace tavrel::archive {

// One member as the archive's central directory declares it.
struct DeclaredMember {
  uint64_t size = 0;             // uncompressed
  uint64_t compressed_size = 0;  // as stored in the archive
};

struct ExtractionLimits {
  uint64_t members;       // entries of the whole archive
  uint64_t member_bytes;  // one member, uncompressed
  uint64_t total_bytes;   // every member that one call writes
  uint64_t ratio;         // uncompressed to compressed size, for one member and for all of them
  uint64_t ratio_floor;   // a member (or a whole call) smaller than this is not held to the ratio
};

// The figures, measured on our own archives. The largest project we have
// measured, a generated estimate of 204,000 items and 263,000 analysis lines,
// holds 562 MB of tables, the largest one (ECOD40) 365 MB; our master data
// has 18 files and a project at most three files per table (DBF, memo,
// index) of its 18. The best ratio of a real table was 30.7:1 (ECOD40 and
// EKOG10 of that estimate, and of the same estimate after a round trip
// through text; the bundled sample reaches 12.7:1). A synthetic table whose
// 1,388-byte records are blank but for an 11-digit code reaches 216:1, and
// deflate at its best about 1,030:1, which is what a deflate bomb looks like;
// other methods (bzip2, xz) go far beyond. The caps leave three to four times
// the largest project and the ratio sixteen times the best real table.
inline constexpr ExtractionLimits kExtractionLimits{
    .members = 1000,
    .member_bytes = uint64_t{1} << 30,  // 1 GiB
    .total_bytes = uint64_t{2} << 30,   // 2 GiB
    .ratio = 500,
    .ratio_floor = uint64_t{1} << 20,  // 1 MiB
};

// Whether the members `chosen` for one extraction from an archive of
// `archive_members` entries may be written into a file system with
// `free_bytes` available (nothing: unknown, so not checked). kDone when they
// may; kArchiveDamaged for an archive that declares what no archive of ours
// holds (too many entries, a member or a total over its cap, a ratio no real
// table reaches); kDiskFull when they do not fit.
int CheckDeclaredMembers(uint64_t archive_members, const std::vector<DeclaredMember>& chosen,
                         std::optional<uint64_t> free_bytes, const ExtractionLimits& limits = kExtractionLimits);

}  // namespace tavrel::archive
