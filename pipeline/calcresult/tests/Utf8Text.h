#pragma once

#include <string>

#include "os/CString.h"
#include "os/TextCodec.h"

// A text of the results as UTF-8, for comparisons that print readably.
inline std::string U8(const CString& s) { return os::text::ToUtf8(s); }
