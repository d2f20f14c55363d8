#pragma once

#include <chrono>
#include <cstddef>

#include "SvcActivityLog/ActivityLogServices.h"
#include "os/Export.h"

// The function-use log: callers hand over a record and go on; a worker thread of the data layer
// sends what arrived every five seconds as one batch ("AddKVXOperLogsServ"). A batch whose call
// failed is kept in memory and sent again in front of the next one, up to
// TavrelQX_RESERVOIR::kMaxUnsentFunctionLogs records (the oldest go first); nothing is stored on disk.
using FunctionUseRecord = StFunctionLog;

class KVX_API IQXFunctionLogMgr {
public:
    virtual ~IQXFunctionLogMgr() = default;
    // Appends a copy of the record; never calls a service.
    virtual void AddFunctionLog(const FunctionUseRecord& record) = 0;
};

KVX_API IQXFunctionLogMgr* GetFunctionLogMgrInterface();

namespace TavrelQX_RESERVOIR {
// Records kept from failed calls: about an hour of steady use, a few hundred kilobytes.
constexpr std::size_t kMaxUnsentFunctionLogs = 1000;
// The time between two sends (five seconds unless set; tests shorten it). Takes effect at once.
KVX_API void SetFunctionLogPeriod(std::chrono::milliseconds period);
}  // namespace TavrelQX_RESERVOIR
