#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "os/Export.h"

struct zip;  // libzip's archive (zip_t)

namespace PACKER_NS {

// The bytes of entry `index` of an archive open for reading, deflated without encryption, inflated at once by
// libdeflate (about twice zlib's pace): its raw bytes read whole (the `compressedSize` the archive lists, no more)
// and inflated into exactly the `size` it lists, then checked against its check sum `crc`. None when it cannot be
// read, its stream is damaged, it gives more or fewer bytes or another check sum. The caller bounds both sizes.
KVX_API std::optional<std::string> InflateWhole(zip* archive, std::uint64_t index, std::uint64_t size,
                                                std::uint32_t crc, std::uint64_t compressedSize);

}  // namespace PACKER_NS
