#pragma once

#include "BlockOutput/BlockOutput.h"
#include "DimsCommon/DimsTools.h"
#include "os/CString.h"

namespace CommonAZ {

// Error kinds of a failed run.
inline constexpr const wchar_t* kDataError = L"数据错误";
inline constexpr const wchar_t* kModelError = L"三维错误";
inline constexpr const wchar_t* kLibraryError = L"标准库错误";

// Code map keys and the tables of the system and region steps.
inline constexpr const wchar_t* kSystemCode = L"sysdim";
inline constexpr const wchar_t* kSystemTable = L"sysdim_az";
inline constexpr const wchar_t* kRegionTable = L"regiondim";

// What the frame hands its steps: the pause test, the project, the output and the progress line.
class ITaskMng {
public:
    virtual ~ITaskMng() = default;
    virtual bool IsPaused() = 0;
    virtual int GetProjectId() = 0;
    virtual CString GetProjectMd5() = 0;
    // The frame's output; the frame keeps it (and the tables a step appends to it).
    virtual BlockOutput* GetBlockOutput() = 0;
    // To the observer (when set) and the module log.
    virtual void Notify(CString text) = 0;
};

// One dimension step.
class ITask {
public:
    virtual ~ITask() = default;
    virtual bool Run() = 0;
    virtual CString GetErrorCode() = 0;
};

// The module log "log/CommonAZ.log" in the program folder, opened on first use and kept; without a
// log manager the lines are dropped.
void WriteLog(const CString& line);

// The outside pieces; the plug-in fills them once when it is loaded, tests may replace them.
DimsCommon::DimsTools& Tools();

}  // namespace CommonAZ
