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

// The operation-log service half: entries of operations on projects and models, and the query
// over them. Needs the user and project services' tables.
const ServiceModule& OpLogModule();

constexpr int kOpLogSchemaVersion = 7;
extern const char* const kOpLogSchemaStep;
constexpr const char* kOpLogServicePath = "/qx/webservice/sys/logService";

struct OpLogFilter {
    std::string name;
    int mode = 0;
    std::vector<std::string> values;
};

struct OpLogEntry {
    std::string userName, function, description, dateTime;
};

class OpLogService : public ServiceHalf {
public:
    static constexpr const char* kRightLog = "01006001";  // 操作日志

    using ServiceHalf::ServiceHalf;

    // Stores the entry with the caller and the server's time; false when a department or project
    // is not of the caller's enterprise.
    OrFault<bool> Add(const std::string& sid, const std::string& function, int operType, const std::string& description,
                      const std::vector<std::pair<std::int64_t, std::int64_t>>& deptProj);
    // One page (from 1) of the entries the filters select, newest first, and their total.
    OrFault<std::vector<OpLogEntry>> Query(const std::string& sid, const std::vector<OpLogFilter>& filters, int page,
                                           int pageSize, int& total);

private:
};

}  // namespace platform_server
