#include "PlatformServer/ActivityLogModule.h"

#include <algorithm>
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

namespace {

// A batch's rows go in statements of many rows each (a statement a row made a batch of 200 records a thousand
// statements), each of a power of two rows up to kRowsAStatement: the connection keeps the prepared texts, at
// most nine a table whatever the batches' sizes.
constexpr std::size_t kRowsAStatement = 256;

std::size_t RowsOfNextStatement(std::size_t left)
{
    std::size_t rows = kRowsAStatement;
    while (rows > left) rows /= 2;
    return rows;
}

// Inserts `count` rows by `head` ("INSERT INTO t (a, b) VALUES"), `put(statement, row, firstParameter)` binding
// row `row`'s `columns` values. With `ids` the head's table gives each new row's id (RETURNING id): ids[row].
template <class Put>
bool InsertRows(Store& store, const std::string& head, int columns, std::size_t count, const Put& put,
                std::vector<std::int64_t>* ids = nullptr)
{
    std::string values = "(?";
    for (int c = 1; c < columns; ++c) values += ", ?";
    values += ")";
    for (std::size_t done = 0; done < count;) {
        const std::size_t rows = RowsOfNextStatement(count - done);
        std::string sql = head;
        sql.reserve(head.size() + rows * (values.size() + 2) + 13);
        for (std::size_t r = 0; r < rows; ++r) (sql += r ? ", " : " ") += values;
        if (ids) sql += " RETURNING id";
        Statement insert(store, sql.c_str());
        for (std::size_t r = 0; r < rows; ++r) put(insert, done + r, static_cast<int>(r) * columns + 1);
        if (!ids) {
            if (!insert.Run()) return false;
        } else {
            // The rows of one statement are numbered in the order of its values, but RETURNING gives them in an
            // order of its own.
            const std::size_t first = ids->size();
            while (insert.Step()) ids->push_back(insert.Int(0));
            if (!insert.Ok() || ids->size() != first + rows) return false;
            std::sort(ids->begin() + static_cast<std::ptrdiff_t>(first), ids->end());
        }
        done += rows;
    }
    return true;
}

// A department, project or detail of a record: the record's place in the batch and its place in the record.
struct Place {
    std::size_t record;
    std::size_t seq;
};

template <class Item>
std::vector<Place> PlacesOf(const std::vector<ActivityRecord>& records, std::vector<Item> ActivityRecord::*items)
{
    std::vector<Place> out;
    for (std::size_t r = 0; r < records.size(); ++r)
        for (std::size_t i = 0; i < (records[r].*items).size(); ++i) out.push_back({r, i});
    return out;
}

}  // namespace

OrFault<void> ActivityLogService::AddLogs(const std::string& sid, const std::vector<ActivityRecord>& records)
{
    Caller caller;
    if (auto fault = Authorize(sid, Need::SignedIn(), caller)) return fault;
    auto lock = store_.Write();
    Store::Transaction change(store_);
    if (!change.Open()) return ServiceFault{"store busy"};
    const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
    std::vector<std::int64_t> logIds;
    logIds.reserve(records.size());
    bool ok = InsertRows(
        store_, "INSERT INTO activity_log (enterprise_id, user_id, user_name, at, function, function_group) VALUES", 6,
        records.size(),
        [&](Statement& s, std::size_t row, int p) {
            s.Bind(p, caller.enterpriseId)
                .Bind(p + 1, caller.userId)
                .BindKept(p + 2, caller.userName)
                .Bind(p + 3, now)
                .BindKept(p + 4, records[row].function)
                .BindKept(p + 5, records[row].functionGroup);
        },
        &logIds);
    // The departments' and projects' rows: the record's id, the place, the id.
    auto idRows = [&](const std::vector<Place>& places, std::vector<std::int64_t> ActivityRecord::*ids) {
        return [&, ids](Statement& s, std::size_t row, int p) {
            const Place& at = places[row];
            s.Bind(p, logIds[at.record])
                .Bind(p + 1, static_cast<std::int64_t>(at.seq))
                .Bind(p + 2, (records[at.record].*ids)[at.seq]);
        };
    };
    const std::vector<Place> depts = PlacesOf(records, &ActivityRecord::deptIds);
    ok = ok && InsertRows(store_, "INSERT INTO activity_log_dept (log_id, seq, dept_id) VALUES", 3, depts.size(),
                          idRows(depts, &ActivityRecord::deptIds));
    const std::vector<Place> projects = PlacesOf(records, &ActivityRecord::ppids);
    ok = ok && InsertRows(store_, "INSERT INTO activity_log_project (log_id, seq, ppid) VALUES", 3, projects.size(),
                          idRows(projects, &ActivityRecord::ppids));
    const std::vector<Place> infos = PlacesOf(records, &ActivityRecord::infos);
    ok = ok && InsertRows(store_, "INSERT INTO activity_log_info (log_id, seq, key, value) VALUES", 4, infos.size(),
                          [&](Statement& s, std::size_t row, int p) {
                              const Place& at = infos[row];
                              const auto& info = records[at.record].infos[at.seq];
                              s.Bind(p, logIds[at.record])
                                  .Bind(p + 1, static_cast<std::int64_t>(at.seq))
                                  .BindKept(p + 2, info.first)
                                  .BindKept(p + 3, info.second);
                          });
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
