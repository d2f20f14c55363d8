#pragma once

#include <vector>

#include "BlockOutput/BlockOutput.h"
#include "PrepCommon/CheckCodeStore.h"
#include "PrepCommon/ToolHolder.h"
#include "PrepCommon/WorkFolders.h"
#include "SvcExtract/ExtractServices.h"
#include "os/CString.h"

namespace PrepAZ {

using PrepCommon::WorkInfo;

// What the frame offers the run and the collector. Slot order as listed.
class IInnerTool {
public:
    virtual ~IInnerTool() = default;
    virtual WorkInfo* GetWorkInfo() = 0;
    // A progress or status text for the scheduler.
    virtual void ReportStatus(const CString& text) = 0;
    // One line of the module log; dropped when there is no log file.
    virtual void WriteLog(const CString& line) = 0;
    // The kind and message a failed run reports.
    virtual void SetError(const CString& kind, const CString& message) = 0;
    virtual void SetResultKinds(const CString& code) = 0;
    virtual void SetCalcMode(const CString& mode) = 0;
};

using CInnerToolHolder = PrepCommon::CToolHolder<IInnerTool>;

using PrepCommon::CCheckCodeStore;

// Fixed texts.
extern const CString kKeyAxisPos;   // "$$axispos"
extern const CString kKeyFloorDim;  // "$$floordim"
extern const CString kDimQDDE;
extern const CString kDimSys;
extern const CString kDimRegion;

}  // namespace PrepAZ
