#pragma once

#include <cstddef>
#include <cstdint>

namespace PACKER_NS {

// The zip check sum (CRC-32, as zlib's crc32) of `size` bytes continuing `crc`: by carry-less
// multiplication sixteen bytes at a time where the processor has it, zlib's own for the rest. An
// unpacked model database is a megabyte and more, and zlib's table walk took four instructions a byte.
uint32_t Crc32(uint32_t crc, const unsigned char* data, std::size_t size);

}  // namespace PACKER_NS
