#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "PlatformServer/Authorize.h"
#include "PlatformServer/ServiceFault.h"
#include "PlatformServer/SessionTable.h"
#include "PlatformServer/Store.h"

namespace platform_server {

constexpr const char* kErpServicePath = "/webservice/partner/erpService";

// The server half of the ERP partner service. An output request starts the export of a version
// whose processing has succeeded; each progress request then moves it on by one step until it is
// complete. Every call needs a live session and sees only the versions of the session's enterprise.
class ErpService {
public:
    using Fault = std::optional<ServiceFault>;

    static constexpr const char* kAnswerStarted = "Successed";
    static constexpr const char* kAnswerNoProject = "工程不存在";
    static constexpr const char* kAnswerNotProcessed = "工程尚未处理完成";
    static constexpr int kProgressStep = 25;

    ErpService(Store& store, SessionTable& sessions) : store_(store), sessions_(sessions) {}

    // Starts (or starts again, at 0) the export of version `projId`; the answer text.
    std::string NotifyOutput(const std::string& sid, std::int64_t projId, Fault& fault);
    // The export's progress in percent after this step; 0 when none was started.
    int OutputProgress(const std::string& sid, std::int64_t projId, Fault& fault);

private:
    Store& store_;
    SessionTable& sessions_;
};

}  // namespace platform_server
