#pragma once

#include <cstdint>

#include "os/CString.h"

namespace kvxshell {

// A size for the download dialog: "%.1f%s" in KB up to 1024 KB, above that in M (never larger).
CString SizeText(std::int64_t bytes);
// The text of a failed download task's state (3 to 6); false for any other state.
bool ErrorText(int state, CString& text);
// A version from the server names a folder and a file: letters, digits, ".", "-" and "_" only,
// never "..", never empty.
bool IsPlainVersionName(const CString& version);

}  // namespace kvxshell
