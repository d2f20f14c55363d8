#pragma once

#include "PrepCommon/ToolHolder.h"
#include "PrepCommon/WorkFolders.h"
#include "os/CString.h"

namespace PrepRevit {

using RevitWorkInfo = PrepCommon::WorkInfo;

// What the frame offers the run and the public-data container. Slot order: destructor, GetWorkInfo,
// ReportStatus, SetError, SetRetText1, SetRetText2.
class IInnerTool {
public:
    virtual ~IInnerTool() = default;
    // The frame's; callers may set the block number.
    virtual RevitWorkInfo* GetWorkInfo() = 0;
    // To the module log, then to the scheduler.
    virtual void ReportStatus(const CString& text) = 0;
    // The kind and message a failed run reports; the message is reported too.
    virtual void SetError(const CString& kind, const CString& message) = 0;
    // The first and second texts of the result after its integer.
    virtual void SetRetText1(const CString& text) = 0;
    virtual void SetRetText2(const CString& text) = 0;
};

using CInnerToolHolder = PrepCommon::CToolHolder<IInnerTool>;

}  // namespace PrepRevit
