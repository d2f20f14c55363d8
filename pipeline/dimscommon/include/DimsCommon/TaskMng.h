#pragma once

// What a common-processing frame lends its dimension steps, and a step's contract.

#include "BlockOutput/BlockOutput.h"
#include "os/CString.h"

namespace DimsCommon {

class LibrariesAhead;

// Error kinds of a failed run.
inline constexpr const wchar_t* kModelError = L"三维错误";
inline constexpr const wchar_t* kLibraryError = L"标准库错误";

// The code map key and the table of the region dimension.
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
    // The library step's reads started ahead of it by the frame, or none (the step asks at once).
    virtual LibrariesAhead* LibraryReads() { return nullptr; }
};

// One dimension step.
class ITask {
public:
    virtual ~ITask() = default;
    virtual bool Run() = 0;
    virtual CString GetErrorCode() = 0;
};

// A dimension code into the output's code map.
inline void StoreCode(ITaskMng& mng, const CString& key, const CString& code)
{
    if (BlockOutput* output = mng.GetBlockOutput()) output->checkCodes[key] = code;
}

// A table into the output, which owns it from then on (deleted when there is none).
inline void AppendTable(ITaskMng& mng, ImportTableData* table)
{
    if (BlockOutput* output = mng.GetBlockOutput()) output->tables.push_back(table);
    else delete table;
}

}  // namespace DimsCommon
