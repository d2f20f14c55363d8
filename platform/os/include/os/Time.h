#pragma once

#include <ctime>

#include "os/CString.h"
#include "os/Export.h"

namespace os {

// Local time formatted with strftime conversions ("%Y-%m-%d %H:%M:%S"); other text is kept as it is.
KVX_API CString FormatLocalTime(const wchar_t* format);
KVX_API CString FormatLocalTime(const wchar_t* format, std::time_t when);

}  // namespace os
