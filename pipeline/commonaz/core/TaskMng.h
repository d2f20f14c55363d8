#pragma once

#include "BlockOutput/BlockOutput.h"
#include "DimsCommon/DimsTools.h"
#include "DimsCommon/TaskMng.h"
#include "os/CString.h"

namespace CommonAZ {

using DimsCommon::ITask;
using DimsCommon::ITaskMng;
using DimsCommon::kLibraryError;
using DimsCommon::kModelError;
using DimsCommon::kRegionTable;

// Code map key and table of the system step.
inline constexpr const wchar_t* kSystemCode = L"sysdim";
inline constexpr const wchar_t* kSystemTable = L"sysdim_az";

// The module log "log/CommonAZ.log" in the program folder, opened on first use and kept; without a
// log manager the lines are dropped.
void WriteLog(const CString& line);

// The outside pieces; the plug-in fills them once when it is loaded, tests may replace them.
DimsCommon::DimsTools& Tools();

}  // namespace CommonAZ
