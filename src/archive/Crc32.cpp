// Crc32: the folding method of Intel's "Fast CRC Computation for Generic
// Polynomials Using PCLMULQDQ": four 128-bit lanes folded 64 bytes at a
// time, folded into one, then reduced to 32 bits by Barrett's method. The
// constants are powers of x modulo the bit-reflected polynomial 0x1DB710641.
// Short inputs and the last bytes go to zlib.
#include "archive/Crc32.h"

#include <immintrin.h>
#include <zlib.h>

namespace tavrel::archive {

namespace {

#define TAVREL_CLMUL __attribute__((target("pclmul,sse4.1")))

TAVREL_CLMUL inline __m128i Load(const unsigned char* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// `x` carried 128 (or, with the other constants, 512) bits on, plus `next`.
TAVREL_CLMUL inline __m128i FoldInto(__m128i x, __m128i k, __m128i next) {
  __m128i low = _mm_clmulepi64_si128(x, k, 0x00);
  __m128i high = _mm_clmulepi64_si128(x, k, 0x11);
  return _mm_xor_si128(_mm_xor_si128(low, high), next);
}

// Folds `length` bytes (a multiple of 16, at least 64) into `crc`, the
// running checksum without zlib's inversions.
TAVREL_CLMUL uint32_t Fold(uint32_t crc, const unsigned char* data, size_t length) {
  const __m128i by_four = _mm_set_epi64x(0x00000001c6e41596ll, 0x0000000154442bd4ll);
  const __m128i by_one = _mm_set_epi64x(0x00000000ccaa009ell, 0x00000001751997d0ll);
  const __m128i to_32 = _mm_set_epi64x(0, 0x0000000163cd6124ll);
  const __m128i barrett = _mm_set_epi64x(0x00000001f7011641ll, 0x00000001db710641ll);
  const __m128i low_32 = _mm_set_epi32(0, 0, 0, -1);
  __m128i x1 = _mm_xor_si128(Load(data), _mm_cvtsi32_si128(static_cast<int>(crc)));
  __m128i x2 = Load(data + 16);
  __m128i x3 = Load(data + 32);
  __m128i x4 = Load(data + 48);
  data += 64;
  length -= 64;
  for (; length >= 64; data += 64, length -= 64) {
    x1 = FoldInto(x1, by_four, Load(data));
    x2 = FoldInto(x2, by_four, Load(data + 16));
    x3 = FoldInto(x3, by_four, Load(data + 32));
    x4 = FoldInto(x4, by_four, Load(data + 48));
  }
  x1 = FoldInto(x1, by_one, x2);
  x1 = FoldInto(x1, by_one, x3);
  x1 = FoldInto(x1, by_one, x4);
  for (; length >= 16; data += 16, length -= 16) x1 = FoldInto(x1, by_one, Load(data));
  // 128 bits to 64, 64 to 32, then the remainder.
  x1 = _mm_xor_si128(_mm_clmulepi64_si128(x1, by_one, 0x10), _mm_srli_si128(x1, 8));
  x1 = _mm_xor_si128(_mm_srli_si128(x1, 4), _mm_clmulepi64_si128(_mm_and_si128(x1, low_32), to_32, 0x00));
  __m128i quotient = _mm_and_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, low_32), barrett, 0x10), low_32);
  x1 = _mm_xor_si128(x1, _mm_clmulepi64_si128(quotient, barrett, 0x00));
  return static_cast<uint32_t>(_mm_extract_epi32(x1, 1));
}

#undef TAVREL_CLMUL

}  // namespace

uint32_t Crc32(uint32_t crc, const char* data, size_t length) {
  static const bool folding = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
  const auto* bytes = reinterpret_cast<const unsigned char*>(data);
  if (folding && length >= 64) {
    size_t folded = length & ~size_t{15};
    crc = ~Fold(~crc, bytes, folded);
    bytes += folded;
    length -= folded;
  }
  return static_cast<uint32_t>(crc32_z(crc, bytes, length));
}

}  // namespace tavrel::archive
