// The check sum by carry-less multiplication against zlib's own.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include <zlib.h>

#include "Crc32.h"

namespace {

TEST(Crc32, EqualsZlibsForEveryLengthStartAndSeed)
{
    // Lengths about the 16-byte steps and the 64-byte blocks, a large run, starts off alignment,
    // and seeds continuing an earlier piece.
    std::mt19937 random(7);
    std::vector<unsigned char> bytes(70000);
    for (auto& b : bytes) b = static_cast<unsigned char>(random());
    std::vector<std::size_t> lengths;
    for (std::size_t n = 0; n <= 300; ++n) lengths.push_back(n);
    for (std::size_t n : {1023u, 1024u, 4096u, 65536u, 69990u}) lengths.push_back(n);
    for (const uint32_t seed : {0u, 0xFFFFFFFFu, 0x12345678u}) {
        for (const std::size_t start : {0u, 1u, 7u, 9u}) {
            for (const std::size_t n : lengths) {
                const unsigned char* p = bytes.data() + start;
                EXPECT_EQ(PACKER_NS::Crc32(seed, p, n), crc32(seed, p, static_cast<uInt>(n)))
                    << "seed " << seed << " start " << start << " length " << n;
            }
        }
    }
    // In pieces as the unpacking reads them.
    uint32_t pieces = 0;
    for (std::size_t at = 0; at < 69990; at += 1000)
        pieces = PACKER_NS::Crc32(pieces, bytes.data() + at, std::min<std::size_t>(1000, 69990 - at));
    EXPECT_EQ(pieces, crc32(0, bytes.data(), 69990));
}

}  // namespace
