#pragma once

#include "BlockOutput/BlockOutput.h"
#include "PrepCommon/CheckCodeStore.h"
#include "PrepCommon/ToolHolder.h"
#include "PrepCommon/WorkFolders.h"
#include "os/CString.h"

namespace PrepGJ {

using PrepCommon::CCheckCodeStore;
using GJWorkInfo = PrepCommon::WorkInfo;

// What the frame offers the run and the data writer. Slot order: destructor, GetWorkInfo,
// ReportStatus, SetError.
class IInnerTool {
public:
    virtual ~IInnerTool() = default;
    virtual GJWorkInfo* GetWorkInfo() = 0;
    // To the module log, then to the scheduler.
    virtual void ReportStatus(const CString& text) = 0;
    // The kind and message a failed run reports; a message is reported too.
    virtual void SetError(const CString& kind, const CString& message) = 0;
};

using CInnerToolHolder = PrepCommon::CToolHolder<IInnerTool>;

// The model's keys are compared in lower case.
inline CString LowerCase(CString text)
{
    text.MakeLower();
    return text;
}

// Fixed texts.
inline const wchar_t* const kDimQDDE = L"qddedim";
inline const wchar_t* const kDimRegion = L"regiondim";

}  // namespace PrepGJ
