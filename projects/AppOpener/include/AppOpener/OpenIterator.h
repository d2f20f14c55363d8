#pragma once

#include "os/CString.h"
#include "os/Export.h"

// Opens a local project or report file in the estimating application of its discipline, found
// through "msg.ini" and the uninstall registry.
class KVX_API IOpenProjectAndReport {
public:
    // Types: 1 钢筋预算, 2 土建预算, 3 安装预算, 4 钢筋下料, 5 造价工程. Results: 1 started (also by the
    // user's hand), 3 the user declined to pick the program, 4 nothing started. Messages are shown here.
    virtual int OpenProject(CString path, int type) = 0;
    // Report kinds: type 2 with 1 (bill of quantities) or 2 (norm); types 1, 3 and 4 with 3.
    virtual int OpenReport(CString path, int type, int reportKind) = 0;

protected:
    ~IOpenProjectAndReport() = default;
};

// The process-wide opener, built on the first call ("msg.ini" and the registry read then); callers
// never delete it.
KVX_API IOpenProjectAndReport* GetOpenIterator();
