#pragma once

#include <cstdint>

#include "os/CString.h"
#include "os/Export.h"

namespace os {

// A GUID in the design's field layout; random (version 4).
struct Guid {
    uint32_t data1 = 0;
    uint16_t data2 = 0;
    uint16_t data3 = 0;
    uint8_t data4[8] = {};
};

KVX_API Guid NewGuid();
// 32 upper-case hex digits in field order, no separators.
KVX_API CString GuidToHex32(const Guid& guid);
// The registry form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
KVX_API CString GuidToString(const Guid& guid);

}  // namespace os
