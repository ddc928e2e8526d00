// Crc32: the ZIP checksum (CRC-32 of ISO 3309, as zlib's crc32) computed with
// carry-less multiplication where the processor has it, some five times
// faster than zlib's tables; every member's data passes through it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tavrel::archive {

// The checksum of `length` bytes at `data` continuing `crc` (0 to start), as
// zlib's crc32_z(crc, data, length) gives it.
uint32_t Crc32(uint32_t crc, const char* data, size_t length);

}  // namespace tavrel::archive
