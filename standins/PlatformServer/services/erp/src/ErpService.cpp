#include "PlatformServer/ErpService.h"

#include <algorithm>

#include "PlatformServer/ErpModule.h"

namespace platform_server {

const char* const kErpSchemaStep = R"sql(
    CREATE TABLE erp_export (
        project_id INTEGER PRIMARY KEY REFERENCES project(id) ON DELETE CASCADE,
        progress   INTEGER NOT NULL DEFAULT 0     -- percent
    );
)sql";

namespace {

// The processing state of a version that may be exported.
const char* const kProcessDone = "处理成功";

}  // namespace

OrFault<std::string> ErpService::NotifyOutput(const std::string& sid, std::int64_t projId)
{
    Caller caller;
    if (auto refused = Authorize(sid, Need::SignedIn(), caller)) return *refused;
    auto lock = store_.Write();
    Statement find(store_,
                   "SELECT p.process_status FROM project p JOIN project_serial s ON s.id = p.serial_id "
                   "WHERE p.id = ? AND s.enterprise_id = ? AND p.removed = 0");
    find.Bind(1, projId).Bind(2, caller.enterpriseId);
    if (!find.Step()) return kAnswerNoProject;
    if (find.Text(0) != kProcessDone) return kAnswerNotProcessed;
    Statement start(store_,
                    "INSERT INTO erp_export (project_id, progress) VALUES (?, 0) "
                    "ON CONFLICT (project_id) DO UPDATE SET progress = 0");
    start.Bind(1, projId);
    if (!start.Run()) {
        return ServiceFault{"ERP 输出登记失败"};
    }
    return kAnswerStarted;
}

OrFault<int> ErpService::OutputProgress(const std::string& sid, std::int64_t projId)
{
    Caller caller;
    if (auto refused = Authorize(sid, Need::SignedIn(), caller)) return *refused;
    auto lock = store_.Write();
    Statement find(store_,
                   "SELECT e.progress FROM erp_export e JOIN project p ON p.id = e.project_id "
                   "JOIN project_serial s ON s.id = p.serial_id WHERE e.project_id = ? AND s.enterprise_id = ?");
    find.Bind(1, projId).Bind(2, caller.enterpriseId);
    if (!find.Step()) return 0;
    const int progress = std::min<int>(100, static_cast<int>(find.Int(0)) + kProgressStep);
    Statement step(store_, "UPDATE erp_export SET progress = ? WHERE project_id = ?");
    step.Bind(1, progress).Bind(2, projId);
    step.Run();
    return progress;
}

}  // namespace platform_server
