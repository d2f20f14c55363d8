#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "PlatformServer/ServiceFault.h"
#include "PlatformServer/ServiceHalf.h"
#include "PlatformServer/ServiceModule.h"

namespace platform_server {

// The activity-log service half: batches of function-use records of the client. Needs the user
// service's tables.
const ServiceModule& ActivityLogModule();

constexpr int kActivityLogSchemaVersion = 8;
extern const char* const kActivityLogSchemaStep;
constexpr const char* kActivityLogServicePath = "/qx/webservice/qvws/kvxlog";

// One record of a batch, texts in UTF-8.
struct ActivityRecord {
    std::string function;
    std::string functionGroup;
    std::vector<std::int64_t> deptIds;
    std::vector<std::int64_t> ppids;
    std::vector<std::pair<std::string, std::string>> infos;  // key, value
};

// Stores a batch whole or not at all, with the caller and the server's time. Any live session may
// log; the records belong to the session's enterprise.
class ActivityLogService : public ServiceHalf {
public:
    using ServiceHalf::ServiceHalf;
    OrFault<void> AddLogs(const std::string& sid, const std::vector<ActivityRecord>& records);

private:
};

}  // namespace platform_server
