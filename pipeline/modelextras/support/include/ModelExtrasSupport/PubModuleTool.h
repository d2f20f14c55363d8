#pragma once

#include <memory>

#include "Journal/QXLog.h"
#include "os/CString.h"

namespace modelextras {

// The module's log, "<program folder>/log/ModelExtras.log": every message of ModelExtras goes there.
class CPubModuleTool {
public:
    virtual ~CPubModuleTool() = default;
    static std::shared_ptr<CPubModuleTool> GetInstance();
    void WriteLog(const CString& text);

private:
    CPubModuleTool();
    QX_LOG::IQXLogFile* m_log = nullptr;
};

inline void WriteLog(const CString& text) { CPubModuleTool::GetInstance()->WriteLog(text); }

// A public-files folder as callers pass it (relative to the program folder, or absolute), as an
// absolute path without trailing separators.
CString AbsoluteFolder(const CString& folder);

}  // namespace modelextras
