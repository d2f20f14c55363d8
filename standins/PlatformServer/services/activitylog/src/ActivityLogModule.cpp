#include "PlatformServer/ActivityLogModule.h"

#include <ctime>

#include "KvxLogSoapKVXLogWebServiceImplServiceSoapBindingService.h"
#include "PlatformServer/Authorize.h"
#include "PlatformServer/SoapAnswer.h"
#include "PlatformServer/SoapCall.h"
#include "PlatformServer/WireText.h"

namespace platform_server {

// Each record keeps who sent it and when (seconds since 1970 UTC); its departments, projects and
// details are rows of their own, in the order sent.
const char* const kActivityLogSchemaStep = R"sql(
    CREATE TABLE activity_log (
        id             INTEGER PRIMARY KEY,
        enterprise_id  INTEGER NOT NULL REFERENCES enterprise(id) ON DELETE CASCADE,
        user_id        INTEGER NOT NULL,
        user_name      TEXT NOT NULL,
        at             INTEGER NOT NULL,
        function       TEXT NOT NULL,
        function_group TEXT NOT NULL
    );
    CREATE TABLE activity_log_dept (
        log_id  INTEGER NOT NULL REFERENCES activity_log(id) ON DELETE CASCADE,
        seq     INTEGER NOT NULL,
        dept_id INTEGER NOT NULL,
        PRIMARY KEY (log_id, seq)
    );
    CREATE TABLE activity_log_project (
        log_id INTEGER NOT NULL REFERENCES activity_log(id) ON DELETE CASCADE,
        seq    INTEGER NOT NULL,
        ppid   INTEGER NOT NULL,
        PRIMARY KEY (log_id, seq)
    );
    CREATE TABLE activity_log_info (
        log_id INTEGER NOT NULL REFERENCES activity_log(id) ON DELETE CASCADE,
        seq    INTEGER NOT NULL,
        key    TEXT NOT NULL,
        value  TEXT NOT NULL,
        PRIMARY KEY (log_id, seq)
    );
)sql";

OrFault<void> ActivityLogService::AddLogs(const std::string& sid, const std::vector<ActivityRecord>& records)
{
    Caller caller;
    if (auto fault = Authorize(sid, Need::SignedIn(), caller)) return fault;
    auto lock = store_.Write();
    Store::Transaction change(store_);
    if (!change.Open()) return ServiceFault{"store busy"};
    const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
    bool ok = true;
    for (const ActivityRecord& r : records) {
        if (!ok) break;
        Statement add(store_,
                      "INSERT INTO activity_log (enterprise_id, user_id, user_name, at, function, function_group) "
                      "VALUES (?, ?, ?, ?, ?, ?) RETURNING id");
        ok = add.Bind(1, caller.enterpriseId)
                 .Bind(2, caller.userId)
                 .Bind(3, caller.userName)
                 .Bind(4, now)
                 .Bind(5, r.function)
                 .Bind(6, r.functionGroup)
                 .Run();
        const std::int64_t id = add.Int(0);
        for (std::size_t i = 0; ok && i < r.deptIds.size(); ++i) {
            Statement s(store_, "INSERT INTO activity_log_dept (log_id, seq, dept_id) VALUES (?, ?, ?)");
            ok = s.Bind(1, id).Bind(2, static_cast<std::int64_t>(i)).Bind(3, r.deptIds[i]).Run();
        }
        for (std::size_t i = 0; ok && i < r.ppids.size(); ++i) {
            Statement s(store_, "INSERT INTO activity_log_project (log_id, seq, ppid) VALUES (?, ?, ?)");
            ok = s.Bind(1, id).Bind(2, static_cast<std::int64_t>(i)).Bind(3, r.ppids[i]).Run();
        }
        for (std::size_t i = 0; ok && i < r.infos.size(); ++i) {
            Statement s(store_, "INSERT INTO activity_log_info (log_id, seq, key, value) VALUES (?, ?, ?, ?)");
            ok = s.Bind(1, id)
                     .Bind(2, static_cast<std::int64_t>(i))
                     .Bind(3, r.infos[i].first)
                     .Bind(4, r.infos[i].second)
                     .Run();
        }
    }
    if (!ok || !change.Commit()) return ServiceFault{"日志未能保存"};
    return {};
}

namespace {

std::shared_ptr<void> Start(const ServiceContext& context)
{
    return StartSoapService<KvxLogSoap::KVXLogWebServiceImplServiceSoapBindingService, ActivityLogService>(
        context, kActivityLogServicePath);
}

}  // namespace

const ServiceModule& ActivityLogModule()
{
    static const ServiceModule module{
        "activitylog", {{kActivityLogSchemaVersion, kActivityLogSchemaStep}}, nullptr, Start};
    return module;
}

}  // namespace platform_server

// The one operation of the generated skeleton. Texts come in UTF-8; nil entries are skipped.
int KvxLogSoap::KVXLogWebServiceImplServiceSoapBindingService::addKVXOperLogs(ns1__addKVXOperLogs* rq,
                                                                              ns1__addKVXOperLogsResponse&)
{
    using platform_server::ActivityLogService;
    return platform_server::Answer<ActivityLogService>(
        soap, rq,
        [&](ActivityLogService& half, const std::string& sid) {
            std::vector<platform_server::ActivityRecord> records;
            for (const ns1__kvxOperLogInfo* info : rq->infos) {
                if (!info) continue;
                platform_server::ActivityRecord r;
                r.function = platform_server::FromClientUtf8(info->function);
                r.functionGroup = platform_server::FromClientUtf8(info->functionGroup);
                r.deptIds.assign(info->operdeptIds.begin(), info->operdeptIds.end());
                r.ppids.assign(info->ppids.begin(), info->ppids.end());
                for (const ns1__logBean* bean : info->extendInfos) {
                    if (bean)
                        r.infos.emplace_back(platform_server::FromClientUtf8(bean->key),
                                             platform_server::FromClientUtf8(bean->value));
                }
                records.push_back(std::move(r));
            }
            return half.AddLogs(sid, records);
        },
        platform_server::kNothingToPut);
}
