#pragma once

#include "os/CString.h"
#include "os/Export.h"

namespace os {

// The design's debugger output: the text goes to standard error as UTF-8, one write per call, so
// lines of several threads do not mix. Nothing is added to the text.
KVX_API void OutputDebugString(const CString& text);

}  // namespace os
