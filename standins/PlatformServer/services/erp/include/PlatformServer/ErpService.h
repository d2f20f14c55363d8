#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "PlatformServer/Authorize.h"
#include "PlatformServer/ServiceFault.h"
#include "PlatformServer/ServiceHalf.h"
#include "PlatformServer/SessionTable.h"
#include "PlatformServer/Store.h"

namespace platform_server {

constexpr const char* kErpServicePath = "/webservice/partner/erpService";

// The server half of the ERP partner service. An output request starts the export of a version
// whose processing has succeeded; each progress request then moves it on by one step until it is
// complete. Every call needs a live session and sees only the versions of the session's enterprise.
class ErpService : public ServiceHalf {
public:
    static constexpr const char* kAnswerStarted = "Successed";
    static constexpr const char* kAnswerNoProject = "工程不存在";
    static constexpr const char* kAnswerNotProcessed = "工程尚未处理完成";
    static constexpr int kProgressStep = 25;

    using ServiceHalf::ServiceHalf;

    // Starts (or starts again, at 0) the export of version `projId`; the answer text.
    OrFault<std::string> NotifyOutput(const std::string& sid, std::int64_t projId);
    // The export's progress in percent after this step; 0 when none was started.
    OrFault<int> OutputProgress(const std::string& sid, std::int64_t projId);

private:
};

}  // namespace platform_server
