#include "PlatformServer/ExtractFeedService.h"

#include <filesystem>

#include "PlatformServer/CivilImport.h"
#include "PlatformServer/InverseImport.h"
#include "PlatformServer/ProjectService.h"
#include "PlatformServer/SerialFileRows.h"

#include <cstdlib>
#include <ctime>

namespace platform_server {

namespace {

const ServiceFault kWrongAccount{"用户名或密码错误"};

// The decimal text of a series id; nothing for another text.
std::optional<std::int64_t> ParseId(const std::string& text)
{
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    const long long id = std::strtoll(text.c_str(), &end, 10);
    if (*end != '\0') return std::nullopt;
    return id;
}

}  // namespace

ExtractFeedService::Fault ExtractFeedService::CheckAccount(const std::string& user, const std::string& passwordDigest,
                                                           const std::string& enterpriseCode, Account& account)
{
    if (!CheckHeaderAccount(store_, user, passwordDigest, &enterpriseCode, account)) return kWrongAccount;
    return std::nullopt;
}

bool ExtractFeedService::KnownSeries(const Account& a, std::int64_t ppid)
{
    Statement s(store_, "SELECT 1 FROM project_serial WHERE id = ? AND enterprise_id = ?");
    s.Bind(1, ppid).Bind(2, a.enterpriseId);
    return s.Step();
}

bool ExtractFeedService::StoredFile(const Account& a, const std::string& uuid) { return !StoredPath(a, uuid).empty(); }

std::string ExtractFeedService::StoredPath(const Account& a, const std::string& uuid)
{
    if (uuid.empty()) return {};
    // By the server's uuid, then by the client's, each through its index: one condition with OR read every stored
    // file of the enterprise.
    Statement s(store_,
                "SELECT path FROM stored_file WHERE uuid = ?2 AND enterprise_id = ?1 UNION ALL "
                "SELECT path FROM stored_file WHERE enterprise_id = ?1 AND client_uuid = ?2 LIMIT 1");
    s.Bind(1, a.enterpriseId).Bind(2, uuid);
    return s.Step() ? s.Text(0) : std::string();
}

bool ExtractFeedService::AddJob(const Account& a, const char* kind, std::optional<std::int64_t> serialId,
                                std::optional<std::int64_t> projectId, const std::string& fileUuid,
                                const std::string& typeText, const std::string& extractVer, const Params& params,
                                const char* state, const std::string& reason)
{
    Statement job(
        store_,
        "INSERT INTO extract_feed_job (kind, enterprise_id, user_id, serial_id, project_id, file_uuid, "
        "type_text, extract_ver, rectime, state, reason) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id");
    job.Bind(1, std::string(kind)).Bind(2, a.enterpriseId).Bind(3, a.userId);
    if (serialId) job.Bind(4, *serialId);
    else job.BindNull(4);
    if (projectId) job.Bind(5, *projectId);
    else job.BindNull(5);
    job.Bind(6, fileUuid)
        .Bind(7, typeText)
        .Bind(8, extractVer)
        .Bind(9, std::time(nullptr))
        .Bind(10, std::string(state))
        .Bind(11, reason);
    if (!job.Run()) return false;
    const std::int64_t id = job.Int(0);
    std::int64_t seq = 0;
    RowsInsert p(store_, "INSERT INTO extract_feed_param (job_id, seq, name, value)", 4);
    for (const auto& [name, value] : params)
        if (!p.Add(id, ++seq, name, value)) return false;
    return p.Finish();
}

bool ExtractFeedService::ImportExtractData(const Account& a, const Import& import)
{
    auto use = store_.Write();
    std::int64_t projectId = 0;
    bool civilSeries = false;
    {
        // The version and its series' kind in one statement.
        Statement version(store_,
                          "SELECT p.id, s.kind FROM project p JOIN project_serial s ON s.id = p.serial_id "
                          "WHERE s.id = ? AND s.enterprise_id = ? AND p.md5 = ? AND p.removed = 0 ORDER BY p.id DESC");
        version.Bind(1, import.proxyId).Bind(2, a.enterpriseId).Bind(3, import.md5);
        if (!version.Step()) return false;
        projectId = version.Int(0);
        civilSeries = version.Text(1) == ProjectService::kKindCivil;
    }
    const std::string storedPath = StoredPath(a, import.importFile);
    if (storedPath.empty()) return false;
    // The import file is the scheduler's packed upload folder; its serial-file table names the
    // packs that now hold the series' serial files. A file that is no such zip names none.
    const ImportArchive file((std::filesystem::path(storeDir_) / storedPath).string());
    const std::vector<SerialFileRow> serialRows = ReadSerialFileRows(file, import.md5 + ".serialfile_data");
    // A civil-works version's tables become its civil data; a file without them leaves the data as they were.
    std::optional<CivilImport> civil;
    if (civilSeries) civil = ReadCivilImport(file, import.md5);
    if (civil && civil->Empty()) civil.reset();
    // A civil table that does not read refuses the import: nothing is applied, the job keeps the reason.
    if (civil && !civil->fault.empty()) {
        store_.InTransaction([&] {
            return AddJob(a, "import", import.proxyId, projectId, import.importFile, import.projType, import.extractVer,
                          import.params, "refused", civil->fault);
        });
        return false;
    }

    return store_.InTransaction([&] {
        // The import's codes replace those of the series' earlier extraction, in request order.
        if (!RunEachFor(
                store_,
                {"DELETE FROM block_check_code WHERE serial_id = ?", "DELETE FROM dim_check_code WHERE serial_id = ?"},
                import.proxyId))
            return false;
        // Several codes a statement on PostgreSQL (RowsInsert).
        {
            RowsInsert s(store_, "INSERT INTO block_check_code (serial_id, floor, com_index, check_sum)", 4);
            for (const auto& b : import.blocks)
                if (!s.Add(import.proxyId, b.floor, b.comIndex, b.checkSum)) return false;
            if (!s.Finish()) return false;
        }
        {
            RowsInsert s(store_, "INSERT INTO dim_check_code (serial_id, dim_type, check_sum)", 3);
            for (const auto& d : import.dims)
                if (!s.Add(import.proxyId, d.dimType, d.checkSum)) return false;
            if (!s.Finish()) return false;
        }
        const std::string series = std::to_string(import.proxyId);
        if (!serialRows.empty()) {
            Statement drop(store_, "DELETE FROM serial_file WHERE serial_id = ? AND type = ?");
            Statement add(
                store_,
                "INSERT INTO serial_file (serial_id, floor, com_index, md5, type, uuid) VALUES (?, ?, ?, ?, ?, ?)");
            for (const SerialFileRow& row : serialRows) {
                // A row of another series is none of this import's business.
                if (row.proxyId != series) continue;
                drop.Reset();
                drop.Bind(1, import.proxyId).BindKept(2, row.name);
                add.Reset();
                add.Bind(1, import.proxyId)
                    .BindKept(2, row.floor)
                    .BindKept(3, row.comIndex)
                    .BindKept(4, row.md5)
                    .BindKept(5, row.name)
                    .BindKept(6, row.uuid);
                if (!drop.Run() || !add.Run()) return false;
            }
        }
        if (civil && !ApplyCivilImport(store_, import.proxyId, projectId, *civil)) return false;
        Statement s(store_,
                    "UPDATE project SET data_version = ?, process_status = '处理成功', progress = 100 WHERE id = ?");
        s.Bind(1, import.dataVer).Bind(2, projectId);
        // The cockpit's tasks and the audit's items of a civil series are its newest version's bills.
        return s.Run() && (!civil || FollowNewVersion(import.proxyId)) &&
               AddJob(a, "import", import.proxyId, projectId, import.importFile, import.projType, import.extractVer,
                      import.params);
    });
}

bool ExtractFeedService::FollowNewVersion(std::int64_t series)
{
    std::string error;
    return !modules_ || platform_server::FollowNewVersion(store_, *modules_, series, error);
}

bool ExtractFeedService::StartInverseCompute(const Account& a, const std::string& dataType, const std::string& fileUuid,
                                             const Params& params)
{
    auto use = store_.Write();
    if (!StoredFile(a, fileUuid)) return false;
    std::optional<std::int64_t> serialId;
    std::string attr;
    for (const auto& [name, value] : params) {
        if (name == "projattr") attr = value;
        if (name != "ppid") continue;
        serialId = ParseId(value);
        if (!serialId || !KnownSeries(a, *serialId)) return false;
    }
    // The package is read whole and checked before anything of it is applied.
    std::string reason;
    ImportPackage package;
    if (!serialId) {
        reason = "没有ppid参数";
    } else {
        package = ReadImportPackage((std::filesystem::path(storeDir_) / StoredPath(a, fileUuid)).string(), dataType);
        reason = package.reason;
    }
    if (reason.empty()) {
        const bool applied = store_.InTransaction([&] {
            return ApplyImportPackage(store_, *serialId, attr, dataType, package, reason) &&
                   FollowNewVersion(*serialId) &&
                   AddJob(a, "inverse", serialId, std::nullopt, fileUuid, dataType, {}, params, "applied", "");
        });
        if (applied) return true;
        if (reason.empty()) reason = "导入失败";
    }
    // A refused package changes nothing; its job keeps the reason.
    store_.InTransaction([&] {
        return AddJob(a, "inverse", serialId, std::nullopt, fileUuid, dataType, {}, params, "refused", reason);
    });
    return false;
}

bool ExtractFeedService::LoadBVCompnameUpgrade(const Account& a, int ppid, const std::string& projType,
                                               const std::string& fileUuid)
{
    auto use = store_.Write();
    if (!StoredFile(a, fileUuid) || !KnownSeries(a, ppid)) return false;
    return store_.InTransaction([&] { return AddJob(a, "upgrade", ppid, std::nullopt, fileUuid, projType, {}, {}); });
}

}  // namespace platform_server
