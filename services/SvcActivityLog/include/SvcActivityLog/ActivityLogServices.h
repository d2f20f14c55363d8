#pragma once

#include <list>
#include <utility>
#include <vector>

#include "os/CString.h"
#include "os/Export.h"

// One use of a client function: its group and name, the departments and projects it acted on, and
// free key/value details. The data layer's function-use logger builds these.
struct StFunctionLog {
    CString functionGroup;
    CString function;
    std::vector<int> operDeptIds;
    std::vector<int> ppids;
    std::vector<std::pair<CString, CString>> extendInfos;  // key, value
};

// The activity-log add-in's one service: sends a batch of function-use records in one call. The
// object is its own input and output. Every Run empties the batch, whatever its outcome.
namespace NORQ_WSNS {

constexpr const wchar_t* kServAddKVXOperLogs = L"AddKVXOperLogsServ";

class KVX_API IWSIn_addKVXOperLogs {
public:
    virtual ~IWSIn_addKVXOperLogs() = default;
    // Copies the caller's records as the batch of the next Run (the held batch itself: no change).
    virtual void SetLogs(const std::list<StFunctionLog>& logs) = 0;
};
class KVX_API IWSOut_addKVXOperLogs {
public:
    virtual ~IWSOut_addKVXOperLogs() = default;
};

}  // namespace NORQ_WSNS
