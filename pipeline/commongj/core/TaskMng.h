#pragma once

#include <functional>

#include "DimsCommon/DimsTools.h"
#include "DimsCommon/TaskMng.h"
#include "ModelExtras/KVXPublicFile.h"

namespace CommonGJ {

using DimsCommon::ITask;
using DimsCommon::kLibraryError;
using DimsCommon::kModelError;

// What the frame lends its steps; the bill and norm step also reads the project's GUID text (the
// template is read with it).
class ITaskMng : public virtual DimsCommon::ITaskMng {
public:
    // The public data's GUID text, read by the preprocessing from the project package.
    virtual CString GetProjectGuid() = 0;
};

// The outside pieces: the common ones and the item template lists (ModelExtras' public-file service).
struct GJTools {
    DimsCommon::DimsTools dims;
    std::function<IKVXPublicFile*()> templates;
};

// The module log "log/CommonGJ.log" in the program folder, opened on first use and kept; without a
// log manager the lines are dropped.
void WriteLog(const CString& line);

// The plug-in fills them once when it is loaded; tests may replace them.
GJTools& Tools();

}  // namespace CommonGJ
