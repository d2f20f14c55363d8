#pragma once

#include "os/CString.h"
#include "os/Export.h"

namespace KVX_ADDIN_SA {

// The resource analysis window's controller, handed to the client through the command's context.
class KVX_API IAnalysisDlgCtrl {
public:
    virtual ~IAnalysisDlgCtrl() = default;
    virtual void OnUserChange() = 0;
    virtual void OnTreeTabChange() = 0;
    // Adds the saved analysis to the history file.
    virtual void AddHistoryReport(const CString& name) = 0;
    // Unused slots kept for the interface's layout.
    virtual void Reserved4() {}
    virtual int Reserved5() { return 0; }
};

}  // namespace KVX_ADDIN_SA
