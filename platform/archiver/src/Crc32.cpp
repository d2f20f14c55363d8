#include "Crc32.h"

#include <zlib.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace PACKER_NS {

namespace {

#if defined(__x86_64__)
#define KVX_CLMUL __attribute__((target("pclmul,sse4.1")))

KVX_CLMUL inline __m128i Load(const unsigned char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

// One 128-bit fold of `x` by the constants `k` onto `next`.
KVX_CLMUL inline __m128i Fold(__m128i x, __m128i k, __m128i next)
{
    return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x11), next), _mm_clmulepi64_si128(x, k, 0x00));
}

// Folds `size` bytes (at least 64, a multiple of 16) into the check sum's register `crc` (not
// inverted), by the bit-reflected constants of "Fast CRC Computation for Generic Polynomials Using
// PCLMULQDQ Instruction" (Gopal, Ozturk et al., 2009).
KVX_CLMUL uint32_t FoldBlocks(const unsigned char* buf, std::size_t size, uint32_t crc)
{
    alignas(16) static const uint64_t k1k2[] = {0x0154442bd4, 0x01c6e41596};
    alignas(16) static const uint64_t k3k4[] = {0x01751997d0, 0x00ccaa009e};
    alignas(16) static const uint64_t k5k0[] = {0x0163cd6124, 0x0000000000};
    alignas(16) static const uint64_t poly[] = {0x01db710641, 0x01f7011641};
    __m128i x1 = Load(buf), x2 = Load(buf + 16), x3 = Load(buf + 32), x4 = Load(buf + 48);
    x1 = _mm_xor_si128(x1, _mm_cvtsi32_si128(static_cast<int>(crc)));
    __m128i x0 = _mm_load_si128(reinterpret_cast<const __m128i*>(k1k2));
    buf += 64;
    size -= 64;
    while (size >= 64) {
        x1 = Fold(x1, x0, Load(buf));
        x2 = Fold(x2, x0, Load(buf + 16));
        x3 = Fold(x3, x0, Load(buf + 32));
        x4 = Fold(x4, x0, Load(buf + 48));
        buf += 64;
        size -= 64;
    }
    // Into 128 bits.
    x0 = _mm_load_si128(reinterpret_cast<const __m128i*>(k3k4));
    x1 = Fold(x1, x0, x2);
    x1 = Fold(x1, x0, x3);
    x1 = Fold(x1, x0, x4);
    while (size >= 16) {
        x1 = Fold(x1, x0, Load(buf));
        buf += 16;
        size -= 16;
    }
    // 128 bits to 64.
    x2 = _mm_clmulepi64_si128(x1, x0, 0x10);
    x3 = _mm_setr_epi32(~0, 0, ~0, 0);
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), x2);
    x0 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(k5k0));
    x2 = _mm_srli_si128(x1, 4);
    x1 = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, x3), x0, 0x00), x2);
    // Barrett reduction to 32 bits.
    x0 = _mm_load_si128(reinterpret_cast<const __m128i*>(poly));
    x2 = _mm_and_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, x3), x0, 0x10), x3);
    x2 = _mm_clmulepi64_si128(x2, x0, 0x00);
    x1 = _mm_xor_si128(x1, x2);
    return static_cast<uint32_t>(_mm_extract_epi32(x1, 1));
}

bool HasCarrylessMultiply()
{
    static const bool has = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return has;
}
#endif

}  // namespace

uint32_t Crc32(uint32_t crc, const unsigned char* data, std::size_t size)
{
#if defined(__x86_64__)
    if (size >= 64 && HasCarrylessMultiply()) {
        const std::size_t blocks = size & ~std::size_t(15);
        crc = ~FoldBlocks(data, blocks, ~crc);
        data += blocks;
        size -= blocks;
    }
#endif
    // zlib takes at most a uInt at a time.
    while (size > 0) {
        const uInt piece = size > 0x40000000u ? 0x40000000u : static_cast<uInt>(size);
        crc = static_cast<uint32_t>(crc32(crc, data, piece));
        data += piece;
        size -= piece;
    }
    return crc;
}

}  // namespace PACKER_NS
