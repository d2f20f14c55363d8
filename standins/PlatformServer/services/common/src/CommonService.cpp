#include "PlatformServer/CommonService.h"

#include <map>
#include <set>

namespace platform_server {

namespace {

constexpr const char* kModelAttribute = "SLMD";  // the model itself, not one of its properties

// A series id of a filter value: decimal digits only, else nothing.
std::optional<std::int64_t> SeriesId(const std::string& text)
{
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoll(text);
}

}  // namespace

bool CommonService::SeriesOfCaller(const Caller& caller, std::int64_t ppid)
{
    Statement s(store_, "SELECT 1 FROM project_serial WHERE id = ? AND enterprise_id = ?");
    s.Bind(1, ppid).Bind(2, caller.enterpriseId);
    return s.Step();
}

OrFault<std::vector<CommonService::Area>> CommonService::Areas(const std::string& sid,
                                                               const std::vector<Filter>& filters)
{
    Caller caller;
    if (auto refused = Authorize(sid, nullptr, caller)) return *refused;
    std::set<std::int64_t> series;
    std::map<std::int64_t, std::set<std::string>> floors;
    for (const Filter& f : filters) {
        const bool ppid = f.name == kDimPpid, floor = f.name == kDimPpidFloor;
        if ((!ppid && !floor) || f.mode != kModeEqual) {
            return ServiceFault{kFaultUnknownFilter + f.name, true};
        }
        for (const std::string& value : f.values) {
            if (ppid) {
                if (auto id = SeriesId(value)) series.insert(*id);
                continue;
            }
            const std::size_t amp = value.find('&');
            if (amp == std::string::npos) continue;
            if (auto id = SeriesId(value.substr(0, amp))) floors[*id].insert(value.substr(amp + 1));
        }
    }
    auto lock = store_.Read();
    std::map<std::int64_t, std::string> byModel;
    for (std::int64_t id : series) {
        Statement s(store_,
                    "SELECT COALESCE(p.area, '') FROM project_serial s JOIN project p ON p.id = s.latest_id "
                    "WHERE s.id = ? AND s.enterprise_id = ?");
        s.Bind(1, id).Bind(2, caller.enterpriseId);
        if (s.Step()) byModel[id] = s.Text(0);
    }
    // A model named by floors only: the sum of those floors' areas (a model named whole keeps its
    // version's area).
    for (const auto& [id, names] : floors) {
        if (series.count(id)) continue;
        std::string in;
        for (std::size_t i = 0; i < names.size(); ++i) in += i ? ", ?" : "?";
        Statement s(store_, ("SELECT SUM(f.area) FROM model_floor f JOIN project_serial s ON s.id = f.ppid "
                             "WHERE f.ppid = ? AND s.enterprise_id = ? AND f.floor IN (" +
                             in + ")")
                                .c_str());
        s.Bind(1, id).Bind(2, caller.enterpriseId);
        int at = 3;
        for (const std::string& name : names) s.Bind(at++, name);
        if (s.Step() && !s.IsNull(0)) byModel[id] = s.Text(0);
    }
    std::vector<Area> areas;
    for (const auto& [id, area] : byModel) areas.push_back({id, area});
    return areas;
}

OrFault<std::vector<std::string>> CommonService::DataTypes(const std::string& sid, std::optional<int> ppid,
                                                           const std::string& attribute)
{
    Caller caller;
    if (auto refused = Authorize(sid, nullptr, caller)) return *refused;
    if (!ppid) return {};
    auto lock = store_.Read();
    // The model ("SLMD") holds every data type any of its attributes was made with, each once.
    Statement s(store_, attribute == kModelAttribute
                            ? "SELECT d.code FROM proj_data_type d JOIN project_serial s ON s.id = d.serial_id "
                              "WHERE d.serial_id = ? AND s.enterprise_id = ? GROUP BY d.code ORDER BY MIN(d.rowid)"
                            : "SELECT d.code FROM proj_data_type d JOIN project_serial s ON s.id = d.serial_id "
                              "WHERE d.serial_id = ? AND s.enterprise_id = ? AND d.attribute = ? ORDER BY d.rowid");
    s.Bind(1, *ppid).Bind(2, caller.enterpriseId);
    if (attribute != kModelAttribute) s.Bind(3, attribute);
    std::vector<std::string> codes;
    while (s.Step()) codes.push_back(s.Text(0));
    return codes;
}

OrFault<std::vector<CommonService::DataType>> CommonService::AnalysisInfo(const std::string& sid,
                                                                          const std::vector<int>& ppids)
{
    Caller caller;
    if (auto refused = Authorize(sid, nullptr, caller)) return *refused;
    auto lock = store_.Read();
    std::vector<DataType> types;
    for (int ppid : ppids) {
        Statement s(store_,
                    "SELECT d.attribute, d.code FROM proj_data_type d JOIN project_serial s ON s.id = d.serial_id "
                    "WHERE d.serial_id = ? AND s.enterprise_id = ? ORDER BY d.rowid");
        s.Bind(1, ppid).Bind(2, caller.enterpriseId);
        while (s.Step()) types.push_back({ppid, s.Text(0), s.Text(1)});
    }
    return types;
}

namespace {

const char* const kStatusColumns =
    "SELECT i.id, i.serial_id, i.attribute, i.data_type, i.user_name, i.status, i.rectime FROM inverse_status i "
    "JOIN project_serial s ON s.id = i.serial_id ";

CommonService::Status ReadStatus(const Statement& s)
{
    return {s.Int(0),
            s.Int(1),
            s.Text(2),
            s.Text(3),
            s.Text(4),
            static_cast<int>(s.Int(5)),
            static_cast<std::time_t>(s.Int(6))};
}

}  // namespace

OrFault<std::vector<CommonService::Status>> CommonService::StatusesOf(const std::string& sid,
                                                                      const std::vector<int>& ppids)
{
    Caller caller;
    if (auto refused = Authorize(sid, nullptr, caller)) return *refused;
    auto lock = store_.Read();
    std::vector<Status> statuses;
    for (int ppid : ppids) {
        Statement s(
            store_,
            (std::string(kStatusColumns) + "WHERE i.serial_id = ? AND s.enterprise_id = ? ORDER BY i.id").c_str());
        s.Bind(1, ppid).Bind(2, caller.enterpriseId);
        while (s.Step()) statuses.push_back(ReadStatus(s));
    }
    return statuses;
}

OrFault<std::optional<CommonService::Status>> CommonService::StatusOf(const std::string& sid, std::optional<int> ppid,
                                                                      const std::string& attribute,
                                                                      const std::string& dataType)
{
    Caller caller;
    if (auto refused = Authorize(sid, nullptr, caller)) return *refused;
    if (!ppid) return std::nullopt;
    auto lock = store_.Read();
    // An empty data type asks for the attribute's hold of any type (the import's check): a finished
    // import (2) before one under way (1) before a released one.
    Statement s(store_,
                (std::string(kStatusColumns) +
                 "WHERE i.serial_id = ? AND s.enterprise_id = ? AND i.attribute = ? AND (? = '' OR i.data_type = ?) "
                 "ORDER BY CASE i.status WHEN 2 THEN 0 WHEN 1 THEN 1 ELSE 2 END, i.id")
                    .c_str());
    s.Bind(1, *ppid).Bind(2, caller.enterpriseId).Bind(3, attribute).Bind(4, dataType).Bind(5, dataType);
    if (!s.Step()) return std::nullopt;
    return ReadStatus(s);
}

OrFault<bool> CommonService::SetStatus(const std::string& sid, std::optional<int> ppid, const std::string& attribute,
                                       const std::string& dataType, int status)
{
    Caller caller;
    if (auto refused = Authorize(sid, kRightImport, caller)) return *refused;
    if (!ppid || (status != 0 && status != 1)) return false;
    // One writer at a time: the test and the set cannot be split by another call.
    auto lock = store_.Write();
    if (!SeriesOfCaller(caller, *ppid)) return false;
    Statement held(
        store_, "SELECT 1 FROM inverse_status WHERE serial_id = ? AND attribute = ? AND status = 1 AND user_name <> ?");
    held.Bind(1, *ppid).Bind(2, attribute).Bind(3, caller.userName);
    if (held.Step()) return false;
    if (status == 0) {
        Statement release(store_,
                          "UPDATE inverse_status SET status = 0, rectime = ? "
                          "WHERE serial_id = ? AND attribute = ? AND data_type = ? AND user_name = ?");
        return release.Bind(1, static_cast<std::int64_t>(std::time(nullptr)))
            .Bind(2, *ppid)
            .Bind(3, attribute)
            .Bind(4, dataType)
            .Bind(5, caller.userName)
            .Run();
    }
    Statement take(store_,
                   "INSERT INTO inverse_status (serial_id, attribute, data_type, status, user_name, rectime) "
                   "VALUES (?, ?, ?, 1, ?, ?) ON CONFLICT (serial_id, attribute, data_type) DO UPDATE SET "
                   "status = 1, user_name = excluded.user_name, rectime = excluded.rectime");
    return take.Bind(1, *ppid)
        .Bind(2, attribute)
        .Bind(3, dataType)
        .Bind(4, caller.userName)
        .Bind(5, static_cast<std::int64_t>(std::time(nullptr)))
        .Run();
}

OrFault<CommonService::DeleteResult> CommonService::DeleteAttributes(const std::string& sid, std::optional<int> ppid,
                                                                     const std::vector<std::string>& attributes)
{
    Caller caller;
    if (auto refused = Authorize(sid, kRightEditNode, caller)) return *refused;
    auto lock = store_.Write();
    if (!ppid || !SeriesOfCaller(caller, *ppid)) return DeleteResult{false, kWordsNoSuchAttr};
    // Every attribute is checked before anything is deleted.
    for (const std::string& attribute : attributes) {
        Statement known(store_,
                        "SELECT 1 FROM proj_data_type WHERE serial_id = ?1 AND attribute = ?2 "
                        "UNION ALL SELECT 1 FROM inverse_status WHERE serial_id = ?1 AND attribute = ?2");
        known.Bind(1, *ppid).Bind(2, attribute);
        if (!known.Step()) return DeleteResult{false, kWordsNoSuchAttr + attribute};
        Statement held(
            store_,
            "SELECT 1 FROM inverse_status WHERE serial_id = ? AND attribute = ? AND status = 1 AND user_name <> ?");
        held.Bind(1, *ppid).Bind(2, attribute).Bind(3, caller.userName);
        if (held.Step()) return DeleteResult{false, kWordsAttrInUse + attribute};
    }
    Store::Transaction change(store_);
    if (!change.Open()) return {};
    bool ok = true;
    for (const std::string& attribute : attributes) {
        Statement types(store_, "DELETE FROM proj_data_type WHERE serial_id = ? AND attribute = ?");
        Statement statuses(store_, "DELETE FROM inverse_status WHERE serial_id = ? AND attribute = ?");
        ok = ok && types.Bind(1, *ppid).Bind(2, attribute).Run() && statuses.Bind(1, *ppid).Bind(2, attribute).Run();
    }
    if (!ok || !change.Commit()) return {};
    return DeleteResult{true, kWordsDeleted};
}

}  // namespace platform_server
