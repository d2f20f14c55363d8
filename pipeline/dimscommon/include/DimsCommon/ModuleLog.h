#pragma once

#include "os/CString.h"

namespace QX_LOG {
class IQXLogFile;
}

namespace DimsCommon {

// The log file `fileName` in the program folder's "log/" (made when missing) from Journal's log
// manager; null without one (the lines are then dropped).
QX_LOG::IQXLogFile* OpenModuleLog(const CString& fileName);

}  // namespace DimsCommon
