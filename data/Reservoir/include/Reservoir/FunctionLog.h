#pragma once

#include <chrono>

#include "SvcActivityLog/ActivityLogServices.h"
#include "os/Export.h"

// The function-use log: callers hand over a record and go on; a worker thread of the data layer
// sends what arrived every five seconds as one batch ("AddKVXOperLogsServ"). Nothing is stored
// locally and nothing is retried.
using FunctionUseRecord = StFunctionLog;

class KVX_API IQXFunctionLogMgr {
public:
    virtual ~IQXFunctionLogMgr() = default;
    // Appends a copy of the record; never calls a service.
    virtual void AddFunctionLog(const FunctionUseRecord& record) = 0;
};

KVX_API IQXFunctionLogMgr* GetFunctionLogMgrInterface();

namespace TavrelQX_RESERVOIR {
// The time between two sends (five seconds unless set; tests shorten it). Takes effect at once.
KVX_API void SetFunctionLogPeriod(std::chrono::milliseconds period);
}  // namespace TavrelQX_RESERVOIR
