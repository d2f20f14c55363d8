#pragma once

#include "os/CString.h"
#include "os/Export.h"

namespace TKVX_TOOLBOX {

// Orders two version texts such as "22.1.5": split at each ".", each piece read as a decimal number
// (leading blanks and a sign skipped, digits up to the first other character, none gives 0), the
// shorter list padded with zeros to the longer one and to at least three pieces, then compared piece
// by piece. So "23.1" equals "23.1.0", "24" is newer than "23.9.9", and "21.5.10" is newer than
// "21.5.9". Returns -1, 0 or 1.
KVX_API int CompareVersionText(const CString& a, const CString& b);

}  // namespace TKVX_TOOLBOX
