#pragma once

#include "os/Export.h"

namespace os::text {
// Loads what the case mapping beyond ASCII (os/CString.h) reads: the UTF-8 C locale's character data,
// read from the system's locale files at its first use in the process. A later first use finds it loaded.
KVX_API void PrepareCaseMapping();
}  // namespace os::text
