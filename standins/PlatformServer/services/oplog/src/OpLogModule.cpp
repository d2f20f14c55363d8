#include "PlatformServer/OpLogModule.h"

#include <cstdio>
#include <ctime>
#include <limits>

#include "LogSoapLogWebServiceServiceSoapBindingService.h"
#include "PlatformServer/Authorize.h"
#include "PlatformServer/SoapAlloc.h"
#include "PlatformServer/SoapAnswer.h"
#include "PlatformServer/SoapCall.h"
#include "PlatformServer/WireText.h"

namespace platform_server {

// Each entry keeps who recorded it and when (seconds since 1970 UTC); its departments and
// projects are rows of their own.
const char* const kOpLogSchemaStep = R"sql(
    CREATE TABLE oper_log (
        id            INTEGER PRIMARY KEY,
        enterprise_id INTEGER NOT NULL REFERENCES enterprise(id) ON DELETE CASCADE,
        user_id       INTEGER NOT NULL,
        user_name     TEXT NOT NULL,
        at            INTEGER NOT NULL,
        function      TEXT NOT NULL,
        oper_type     INTEGER NOT NULL,
        description   TEXT NOT NULL
    );
    CREATE INDEX oper_log_by_enterprise ON oper_log(enterprise_id, at);
    CREATE TABLE oper_log_dept (
        log_id    INTEGER NOT NULL REFERENCES oper_log(id) ON DELETE CASCADE,
        seq       INTEGER NOT NULL,
        dept_id   INTEGER NOT NULL,
        proxy_id  INTEGER NOT NULL,
        PRIMARY KEY (log_id, seq)
    );
)sql";

namespace {

using platform_server::Answer;
using platform_server::NewString;

const char* const kFaultUnknownFilter = "未知的过滤维度: ";
const char* const kFaultBadValue = "过滤值无效: ";

std::string DateTimeText(std::int64_t at)
{
    const std::time_t t = static_cast<std::time_t>(at);
    std::tm tm{};
    localtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
    return text;
}

std::string LikeEscaped(const std::string& text)
{
    std::string out = "%";
    for (char c : text) {
        if (c == '%' || c == '_' || c == '\\') out += '\\';
        out += c;
    }
    return out + "%";
}

// A whole number, "-N" read as N.
bool IdOf(const std::string& text, std::int64_t& id)
{
    std::string digits = !text.empty() && text[0] == '-' ? text.substr(1) : text;
    if (digits.empty() || digits.size() > 18 || digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    id = std::stoll(digits);
    return true;
}

// One way of binding: numbers and texts in the order the WHERE text asks for them.
// The time of the local midnight that begins the day `days` after the date "YYYY-MM-DD"; the latest time there is
// when the text is no date (so that no time lies between it and another).
std::int64_t LocalMidnight(const std::string& date, int days)
{
    int year = 0, month = 0, day = 0;
    char end = 0;
    if (std::sscanf(date.c_str(), "%d-%d-%d%c", &year, &month, &day, &end) != 3 || month < 1 || month > 12 || day < 1 ||
        day > 31)
        return std::numeric_limits<std::int64_t>::max();
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day + days;
    t.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&t));
}

struct Param {
    bool text;
    std::int64_t number;
    std::string str;
};

}  // namespace

OrFault<bool> OpLogService::Add(const std::string& sid, const std::string& function, int operType,
                                const std::string& description,
                                const std::vector<std::pair<std::int64_t, std::int64_t>>& deptProj)
{
    Caller caller;
    if (auto refused = Authorize(sid, Need::SignedIn(), caller)) return *refused;
    // One transaction, the checks with the entry, run again when it loses to another: the entries of several
    // callers are written at once.
    return store_.InTransaction([&] {
        // A pair names a department and a project of the caller's enterprise: the project is a series
        // (proxy id) or, for an entry about a unit project's record, a version. An entry about a
        // project names its version twice: (version id, minus the version id).
        const auto versionOfCaller = [&](std::int64_t id) {
            Statement v(store_,
                        "SELECT 1 FROM project p JOIN project_serial s ON s.id = p.serial_id WHERE p.id = ? AND "
                        "s.enterprise_id = ?");
            return v.Bind(1, id).Bind(2, caller.enterpriseId).Step();
        };
        for (const auto& [dept, proxy] : deptProj) {
            if (proxy < 0 && proxy == -dept) {
                if (!versionOfCaller(dept)) return false;
                continue;
            }
            Statement d(store_, "SELECT 1 FROM department WHERE id = ? AND enterprise_id = ?");
            if (!d.Bind(1, dept).Bind(2, caller.enterpriseId).Step()) return false;
            Statement p(store_, "SELECT 1 FROM project_serial WHERE id = ? AND enterprise_id = ?");
            if (!p.Bind(1, proxy).Bind(2, caller.enterpriseId).Step() && !versionOfCaller(proxy)) return false;
        }
        Statement add(store_,
                      "INSERT INTO oper_log (enterprise_id, user_id, user_name, at, function, oper_type, description) "
                      "VALUES (?, ?, ?, ?, ?, ?, ?) RETURNING id");
        bool ok = add.Bind(1, caller.enterpriseId)
                      .Bind(2, caller.userId)
                      .Bind(3, caller.userName)
                      .Bind(4, static_cast<std::int64_t>(std::time(nullptr)))
                      .Bind(5, function)
                      .Bind(6, operType)
                      .Bind(7, description)
                      .Run();
        const std::int64_t id = add.Int(0);
        for (std::size_t i = 0; ok && i < deptProj.size(); ++i) {
            Statement s(store_, "INSERT INTO oper_log_dept (log_id, seq, dept_id, proxy_id) VALUES (?, ?, ?, ?)");
            ok = s.Bind(1, id)
                     .Bind(2, static_cast<std::int64_t>(i))
                     .Bind(3, deptProj[i].first)
                     .Bind(4, deptProj[i].second)
                     .Run();
        }
        return ok;
    });
}

OrFault<std::vector<OpLogEntry>> OpLogService::Query(const std::string& sid, const std::vector<OpLogFilter>& filters,
                                                     int page, int pageSize, int& total)
{
    total = 0;
    std::vector<OpLogEntry> entries;
    Caller caller;
    if (auto refused = Authorize(sid, Need::Right(kRightLog), caller)) return *refused;
    std::string where = "l.enterprise_id = ?";
    std::vector<Param> params{{false, caller.enterpriseId, {}}};
    // Each filter narrows the selection; its values are alternatives. The text filters together make
    // one search: "keyfilter" finds the user, the function or the description, "funcfilter" the
    // function, and an entry is found when any of their texts matches.
    std::string textSearch;
    std::vector<Param> textParams;
    for (const OpLogFilter& f : filters) {
        if (f.name.empty() || f.values.empty()) continue;
        std::string any;
        if (f.name == "opertype" || f.name == "deptid" || f.name == "proxyid") {
            for (const std::string& v : f.values) {
                std::int64_t id = 0;
                if (!IdOf(v, id)) {
                    return ServiceFault{kFaultBadValue + v, true};
                }
                const bool negative = !v.empty() && v[0] == '-';
                if (f.name == "opertype") {
                    any += (any.empty() ? "" : " OR ") + std::string("l.oper_type = ?");
                    params.push_back({false, negative ? -id : id, {}});
                } else if (f.name == "deptid") {
                    any +=
                        (any.empty() ? "" : " OR ") +
                        std::string("EXISTS (SELECT 1 FROM oper_log_dept d WHERE d.log_id = l.id AND d.dept_id = ?)");
                    params.push_back({false, id, {}});
                } else if (negative) {
                    // "-N": the entries about a project, written with the pair (N, -N).
                    any += (any.empty() ? "" : " OR ") + std::string(
                                                             "EXISTS (SELECT 1 FROM oper_log_dept d WHERE d.log_id = "
                                                             "l.id AND d.dept_id = ? AND d.proxy_id = ?)");
                    params.push_back({false, id, {}});
                    params.push_back({false, -id, {}});
                } else {
                    any +=
                        (any.empty() ? "" : " OR ") +
                        std::string("EXISTS (SELECT 1 FROM oper_log_dept d WHERE d.log_id = l.id AND d.proxy_id = ?)");
                    params.push_back({false, id, {}});
                }
            }
        } else if (f.name == "funcfilter" || f.name == "keyfilter") {
            for (const std::string& v : f.values) {
                const bool key = f.name == "keyfilter";
                textSearch += (textSearch.empty() ? "" : " OR ") +
                              std::string(key ? "l.user_name LIKE ? ESCAPE '\\' OR l.function LIKE ? ESCAPE '\\' OR "
                                                "l.description LIKE ? ESCAPE '\\'"
                                              : "l.function LIKE ? ESCAPE '\\'");
                for (int i = key ? 3 : 1; i > 0; --i) textParams.push_back({true, 0, LikeEscaped(v)});
            }
            continue;
        } else if (f.name == "timefilter" && f.mode == 2 && f.values.size() == 2) {
            // The local days from the first to the last, as times: from the first's midnight to the one after the
            // last (a day that is not a date: none).
            any = "l.at >= ? AND l.at < ?";
            params.push_back({false, LocalMidnight(f.values[0], 0), {}});
            params.push_back({false, LocalMidnight(f.values[1], 1), {}});
        } else {
            return ServiceFault{kFaultUnknownFilter + f.name, true};
        }
        where += " AND (" + any + ")";
    }
    if (!textSearch.empty()) {
        where += " AND (" + textSearch + ")";
        params.insert(params.end(), textParams.begin(), textParams.end());
    }
    auto lock = store_.Read();
    auto bind = [&params](Statement& s) {
        for (std::size_t i = 0; i < params.size(); ++i) {
            if (params[i].text) s.Bind(static_cast<int>(i + 1), params[i].str);
            else s.Bind(static_cast<int>(i + 1), params[i].number);
        }
    };
    Statement count(store_, ("SELECT COUNT(*) FROM oper_log l WHERE " + where).c_str());
    bind(count);
    if (count.Step()) total = static_cast<int>(count.Int(0));
    if (pageSize <= 0) return entries;
    const std::int64_t offset = static_cast<std::int64_t>(page < 1 ? 0 : page - 1) * pageSize;
    Statement rows(store_, ("SELECT l.user_name, l.function, l.description, l.at FROM oper_log l WHERE " + where +
                            " ORDER BY l.at DESC, l.id DESC LIMIT " + std::to_string(pageSize) + " OFFSET " +
                            std::to_string(offset))
                               .c_str());
    bind(rows);
    while (rows.Step()) entries.push_back({rows.Text(0), rows.Text(1), rows.Text(2), DateTimeText(rows.Int(3))});
    return entries;
}

namespace {

// 125 entries of 1001 over 2024: 101 of kind 1 on the series of 工程部, 24 of kind 0 (the cost
// entries) on those of 预算部, by admin and 张工 in turn; each description names its series as the
// data layer writes it ("土建—<series>(<function>)").
bool SeedDemoLogs(Store& store, std::string& error)
{
    auto lock = store.Write();
    Statement e(store, "SELECT id FROM enterprise WHERE code = '1001'");
    if (!e.Step()) return true;
    const std::int64_t enterprise = e.Int(0);
    Statement done(store, "SELECT 1 FROM oper_log WHERE enterprise_id = ?");
    if (done.Bind(1, enterprise).Step()) return true;
    const char* const functions[] = {"资源分析", "数据导入", "施工管理(操作)", "施工管理(查看)"};
    const char* const users[] = {"admin", "张工"};
    struct Block {
        const char* department;
        int kind, count;
    };
    Store::Transaction change(store, &error);
    if (!change.Open()) return false;
    bool ok = true;
    int n = 0;
    for (const Block& b : {Block{"工程部", 1, 101}, Block{"预算部", 0, 24}}) {
        Statement d(store, "SELECT id FROM department WHERE enterprise_id = ? AND name = ?");
        if (!d.Bind(1, enterprise).Bind(2, std::string(b.department)).Step()) continue;
        const std::int64_t dept = d.Int(0);
        std::vector<std::int64_t> series;
        std::vector<std::string> names;
        Statement s(store, "SELECT id, name FROM project_serial WHERE department_id = ? ORDER BY id");
        s.Bind(1, dept);
        while (s.Step()) {
            series.push_back(s.Int(0));
            names.push_back(s.Text(1));
        }
        if (series.empty()) continue;
        for (int i = 0; ok && i < b.count; ++i, ++n) {
            const char* user = users[n % 2];
            Statement u(store, "SELECT id FROM users WHERE name = ?");
            const std::int64_t userId = u.Bind(1, std::string(user)).Step() ? u.Int(0) : 0;
            const std::int64_t at =
                1704067200 + static_cast<std::int64_t>(n) * 250000;  // from 2024-01-01, over the year
            const std::string function = functions[n % 4];
            Statement add(
                store,
                "INSERT INTO oper_log (enterprise_id, user_id, user_name, at, function, oper_type, description) "
                "VALUES (?, ?, ?, ?, ?, ?, ?) RETURNING id");
            ok = add.Bind(1, enterprise)
                     .Bind(2, userId)
                     .Bind(3, std::string(user))
                     .Bind(4, at)
                     .Bind(5, function)
                     .Bind(6, b.kind)
                     .Bind(7, "土建—" + names[static_cast<std::size_t>(i) % names.size()] + "(" + function + ")")
                     .Run();
            const std::int64_t id = add.Int(0);
            Statement link(store, "INSERT INTO oper_log_dept (log_id, seq, dept_id, proxy_id) VALUES (?, 0, ?, ?)");
            ok =
                ok && link.Bind(1, id).Bind(2, dept).Bind(3, series[static_cast<std::size_t>(i) % series.size()]).Run();
        }
    }
    if (!ok || !change.Commit(&error)) {
        if (error.empty()) error = "the demo operation log could not be stored";
        return false;
    }
    return true;
}

std::shared_ptr<void> Start(const ServiceContext& context)
{
    return StartSoapService<LogSoap::LogWebServiceServiceSoapBindingService, OpLogService>(context, kOpLogServicePath);
}

}  // namespace

const ServiceModule& OpLogModule()
{
    static const ServiceModule module{"oplog", {{kOpLogSchemaVersion, kOpLogSchemaStep}}, SeedDemoLogs, Start};
    return module;
}

}  // namespace platform_server

// The operations of the generated skeleton, on OpLogService. Texts come and go in UTF-8.
namespace LogSoap {

namespace {

using platform_server::Answer;
using platform_server::FromClientUtf8;
using platform_server::NewString;
using platform_server::OpLogService;

}  // namespace

int LogWebServiceServiceSoapBindingService::addOperLogInfo(ns1__addOperLogInfo* rq, ns1__addOperLogInfoResponse& rs)
{
    return Answer<OpLogService>(
        soap, rq && rq->logInfo ? rq : nullptr,
        [&](OpLogService& half, const std::string& sid) {
            std::vector<std::pair<std::int64_t, std::int64_t>> deptProj;
            for (const ns1__stpsDept* d : rq->logInfo->stPSDeptList) {
                if (d) deptProj.emplace_back(d->NDeptID, d->proxyId);
            }
            return half.Add(sid, FromClientUtf8(rq->logInfo->NFuncFlag), rq->logInfo->NOperType,
                            FromClientUtf8(rq->logInfo->SOperDesc), deptProj);
        },
        rs.return_);
}

int LogWebServiceServiceSoapBindingService::getOperLogByPSID(ns1__getOperLogByPSID* rq,
                                                             ns1__getOperLogByPSIDResponse& rs)
{
    int total = 0;
    return Answer<OpLogService>(
        soap, rq,
        [&](OpLogService& half, const std::string& sid) {
            std::vector<platform_server::OpLogFilter> filters;
            for (const ns1__dimFilter* f : rq->vDimFilter) {
                if (!f) continue;
                platform_server::OpLogFilter filter{FromClientUtf8(f->filterName), f->NFilterMode, {}};
                for (const std::string& v : f->vctFact) filter.values.push_back(FromClientUtf8(&v));
                filters.push_back(std::move(filter));
            }
            return half.Query(sid, filters, rq->nCurPage, rq->nCountPerPage, total);
        },
        [&](auto& entries) {
            rs.return_ = soap_new_ns1__stOperResult(soap);
            rs.return_->NTotalRow = total;
            for (const auto& e : entries) {
                ns1__stOperLog* log = soap_new_ns1__stOperLog(soap);
                log->SUserName = NewString(soap, e.userName);
                log->SFuncDesc = NewString(soap, e.function);
                log->SOperDesc = NewString(soap, e.description);
                log->SDateTime = NewString(soap, e.dateTime);
                rs.return_->stOperLogList.push_back(log);
            }
        });
}

// The general log pages the same table; it has no caller in the client.
int LogWebServiceServiceSoapBindingService::getLogInfo(ns1__getLogInfo* rq, ns1__getLogInfoResponse& rs)
{
    int total = 0, size = 0;
    return Answer<OpLogService>(
        soap, rq,
        [&](OpLogService& half, const std::string& sid) {
            size = rq->pageSize > 0 ? rq->pageSize : 20;
            return half.Query(sid, {}, rq->page, size, total);
        },
        [&](auto& entries) {
            rs.return_ = soap_new_ns1__logInfoAndPage(soap);
            rs.return_->count = total;
            rs.return_->pageCount = (total + size - 1) / size;
            for (const auto& e : entries) {
                ns1__logInfo* info = soap_new_ns1__logInfo(soap);
                info->username = NewString(soap, e.userName);
                info->userOperate = NewString(soap, e.function);
                info->remarks = NewString(soap, e.description);
                rs.return_->logList.push_back(info);
            }
        });
}

}  // namespace LogSoap
