#pragma once

#include <vector>

#include "os/CString.h"
#include "os/Export.h"

// File, folder and delimited-text helpers of the toolbox.
namespace TKVX_TOOLBOX {

// Splits `source` at every `separator` and appends the pieces to `result` (not cleared first).
// A leading separator or two adjacent ones give empty pieces; a trailing one gives no empty last piece.
KVX_API void SplitCString(const CString& source, const CString& separator, std::vector<CString>& result);

}  // namespace TKVX_TOOLBOX
