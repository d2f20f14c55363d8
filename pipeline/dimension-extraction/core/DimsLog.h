#pragma once

#include "os/CString.h"

namespace DimsTJ {

// The module log "log/TjDimensionProcess.log" in the program folder, shared by the frame and the
// task; a line at a time. Without a log manager the writes do nothing.
void WriteLog(const CString& line);

}  // namespace DimsTJ
