#include <cctype>

#include "PlatformServer/FilesModule.h"
#include "PlatformServer/HeaderAccount.h"
#include "PlatformServer/ProjectService.h"

namespace platform_server {

namespace {

std::string Lower(std::string s)
{
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The first column of the first row of a query on one value; "" when there is none.
template <class Value>
std::string FirstText(Store& store, const char* sql, const Value& value)
{
    auto use = store.Read();
    Statement s(store, sql);
    return s.Bind(1, value).Step() ? s.Text(0) : std::string();
}

}  // namespace

// The account as sign-in checks it: the user of that enterprise with that password digest.
FilesService::Fault FilesService::CheckAccount(const Account& account, std::int64_t& enterprise, std::string& userName)
{
    HeaderAccount found;
    const std::string code = std::to_string(account.enterpriseId);
    if (!CheckHeaderAccount(store_, account.userName, account.password, &code, found))
        return ServiceFault{kFaultBadAccount};
    enterprise = found.enterpriseId;
    userName = found.userName;
    return std::nullopt;
}

// Books a stored upload as a new version, within the caller's transaction.
FilesService::Fault FilesService::Book(const Upload& upload, std::int64_t enterprise, const std::string& userName,
                                       std::time_t now, std::int64_t& versionId)
{
    std::int64_t serial = 0;
    if (upload.proxyId && *upload.proxyId > 0) {
        Statement s(store_, "SELECT id FROM project_serial WHERE id = ? AND enterprise_id = ?");
        if (!s.Bind(1, std::int64_t{*upload.proxyId}).Bind(2, enterprise).Step())
            return ServiceFault{kFaultNoProxyProject};
        serial = s.Int(0);
    } else {
        // No series yet: the upload starts one in the department it names.
        Statement d(store_, "SELECT id FROM department WHERE id = ? AND enterprise_id = ?");
        if (!d.Bind(1, std::int64_t{upload.deptId.value_or(0)}).Bind(2, enterprise).Step())
            return ServiceFault{kFaultNoDepartment};
        const std::string kind = ProjectService::KindOfProjType(upload.projType);
        const bool cost = kind == ProjectService::kKindCost;
        Statement add(store_,
                      "INSERT INTO project_serial (enterprise_id, department_id, name, kind, projattr, classify) "
                      "VALUES (?, ?, ?, ?, ?, ?) RETURNING id");
        if (!add.Bind(1, enterprise)
                 .Bind(2, d.Int(0))
                 .Bind(3, upload.projName)
                 .Bind(4, kind)
                 .Bind(5, std::string(cost ? "ZJMD" : "SLMD"))
                 .Bind(6, cost ? 2 : 1)
                 .Run())
            return ServiceFault{"工程写入失败"};
        serial = add.Int(0);
    }
    // The file must have arrived whole, as an upload of this enterprise.
    Statement f(store_, "SELECT 1 FROM stored_file WHERE uuid = ? AND enterprise_id = ? AND size = ?");
    if (!f.Bind(1, upload.uuid).Bind(2, enterprise).Bind(3, std::int64_t{upload.fileSize}).Step())
        return ServiceFault{kFaultNoStoredFile};
    Statement v(store_,
                "INSERT INTO project (serial_id, name, guid, md5, memo, size, status, process_status, create_date, "
                "upload_date, upload_user) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id");
    v.Bind(1, serial)
        .Bind(2, upload.projName.empty() ? upload.oriFileName : upload.projName)
        .Bind(3, upload.guid)
        .Bind(4, Lower(upload.md5))
        .Bind(5, upload.projMemo)
        .Bind(6, std::int64_t{upload.fileSize})
        .Bind(7, std::int64_t{upload.status.value_or(ProjectService::kStatusUploaded)})
        .Bind(8, std::string(ProjectService::kProcessWaiting))
        .Bind(9, static_cast<std::int64_t>(upload.createDate.value_or(now)))
        .Bind(10, static_cast<std::int64_t>(now))
        .Bind(11, userName);
    if (!v.Run()) return ServiceFault{"工程写入失败"};
    versionId = v.Int(0);
    Statement file(store_, "INSERT INTO version_file (project_id, file_uuid) VALUES (?, ?)");
    if (!file.Bind(1, versionId).Bind(2, upload.uuid).Run()) return ServiceFault{"工程写入失败"};
    return std::nullopt;
}

FilesService::Fault FilesService::UploadComplete(const Account& account, const Upload& upload, Booked& booked)
{
    std::int64_t enterprise = 0;
    std::string userName;
    if (auto fault = CheckAccount(account, enterprise, userName)) return fault;
    const std::time_t now = std::time(nullptr);
    std::int64_t versionId = 0;
    {
        auto use = store_.Write();
        Store::Transaction change(store_);
        if (!change.Open()) return ServiceFault{"数据库忙"};
        // A stored file books one version: a sender that lost the answer asks again and is given the
        // version booked before, whatever series it names now, and nothing is written.
        if (!upload.uuid.empty()) {
            Statement prior(store_,
                            "SELECT f.project_id FROM version_file f JOIN project p ON p.id = f.project_id "
                            "JOIN project_serial s ON s.id = p.serial_id WHERE f.file_uuid = ? AND s.enterprise_id = ? "
                            "ORDER BY f.project_id LIMIT 1");
            if (prior.Bind(1, upload.uuid).Bind(2, enterprise).Step()) versionId = prior.Int(0);
        }
        Fault fault = versionId ? std::nullopt : Book(upload, enterprise, userName, now, versionId);
        if (fault || !change.Commit()) return fault ? fault : ServiceFault{"工程写入失败"};
    }
    auto use = store_.Read();
    Statement r(
        store_,
        "SELECT p.id, s.id, s.department_id, p.size, p.status, p.progress, s.classify, p.zj_count, p.name, s.kind, "
        "p.guid, p.md5, p.memo, p.process_status, p.upload_user, p.create_date, p.upload_date "
        "FROM project p JOIN project_serial s ON s.id = p.serial_id WHERE p.id = ?");
    if (!r.Bind(1, versionId).Step()) return ServiceFault{kFaultNoProxyProject};
    booked.projId = r.Int(0);
    booked.proxyId = r.Int(1);
    booked.deptId = r.Int(2);
    booked.size = static_cast<int>(r.Int(3));
    booked.status = static_cast<int>(r.Int(4));
    booked.progress = static_cast<int>(r.Int(5));
    booked.classify = static_cast<int>(r.Int(6));
    if (!r.IsNull(7)) booked.zjCount = static_cast<int>(r.Int(7));
    booked.name = r.Text(8);
    booked.kind = r.Text(9);
    booked.guid = r.Text(10);
    booked.md5 = r.Text(11);
    booked.memo = r.Text(12);
    booked.processStatus = r.Text(13);
    booked.uploadUser = r.Text(14);
    booked.createDate = static_cast<std::time_t>(r.Int(15));
    booked.uploadDate = static_cast<std::time_t>(r.Int(16));
    return std::nullopt;
}

// An abandoned upload: its series' versions that never completed go, and the series with them
// when nothing else is left of it.
FilesService::Fault FilesService::DeleteProxyProject(const Account& account, int proxyId)
{
    std::int64_t enterprise = 0;
    std::string userName;
    if (auto fault = CheckAccount(account, enterprise, userName)) return fault;
    auto use = store_.Write();
    Statement s(store_, "SELECT 1 FROM project_serial WHERE id = ? AND enterprise_id = ?");
    if (proxyId <= 0 || !s.Bind(1, std::int64_t{proxyId}).Bind(2, enterprise).Step())
        return ServiceFault{kFaultNoProxyProject};
    Store::Transaction change(store_);
    if (!change.Open()) return ServiceFault{"数据库忙"};
    Statement versions(store_, "DELETE FROM project WHERE serial_id = ? AND (status & 1) = 0");
    Statement series(
        store_, "DELETE FROM project_serial WHERE id = ? AND NOT EXISTS (SELECT 1 FROM project WHERE serial_id = ?)");
    if (!versions.Bind(1, std::int64_t{proxyId}).Run() ||
        !series.Bind(1, std::int64_t{proxyId}).Bind(2, std::int64_t{proxyId}).Run() || !change.Commit()) {
        return ServiceFault{"工程删除失败"};
    }
    return std::nullopt;
}

FilesService::Fault FilesService::AddressOf(const std::string& host, const std::string& uuid,
                                            StoredFileAddress& address)
{
    if (uuid.empty() || !FindStoredFileAddress(store_, files_, peerExchange_, host, uuid, 0, address))
        return ServiceFault{kFaultNoStoredFile};
    return std::nullopt;
}

template <class Key>
OrFault<StoredFileAddress> FilesService::CallersFile(const std::string& sid, const std::string& host, const char* sql,
                                                     const Key& key)
{
    Caller caller;
    if (auto refused = Authorize(sid, Need::SignedIn(), caller)) return *refused;
    StoredFileAddress address;
    const std::string uuid = FirstText(store_, sql, key);
    // The stored file belongs to the enterprise that uploaded it (the seeded ones to theirs).
    if (uuid.empty() || !FindStoredFileAddress(store_, files_, peerExchange_, host, uuid, caller.enterpriseId, address))
        return ServiceFault{kFaultNoStoredFile};
    return address;
}

OrFault<StoredFileAddress> FilesService::VersionFile(const std::string& sid, const std::string& host,
                                                     std::int64_t projId)
{
    const char* const sql =
        "SELECT f.file_uuid FROM version_file f JOIN project p ON p.id = f.project_id WHERE p.id = ? AND p.removed = 0";
    return CallersFile(sid, host, sql, projId);
}

// The 3-D model of a series: its newest live version's that has one.
OrFault<StoredFileAddress> FilesService::SeriesModelFile(const std::string& sid, const std::string& host,
                                                         std::int64_t ppid)
{
    const char* const sql =
        "SELECT m.file_uuid FROM model_3d_file m JOIN project p ON p.id = m.project_id WHERE p.serial_id = ? "
        "AND p.removed = 0 AND m.unit_id IS NULL AND m.file_uuid IS NOT NULL ORDER BY p.id DESC LIMIT 1";
    return CallersFile(sid, host, sql, ppid);
}

// A cost unit project is named by its key or by its id (the cost tree's node id, which the cost
// services take too).
OrFault<StoredFileAddress> FilesService::UnitModelFile(const std::string& sid, const std::string& host,
                                                       const std::string& unitKey)
{
    const char* const sql =
        "SELECT m.file_uuid FROM unit_project u JOIN model_3d_file m ON m.unit_id = u.id JOIN project p ON p.id = "
        "u.project_id "
        "WHERE (u.unit_key = ?1 OR CAST(u.id AS TEXT) = ?1) AND p.removed = 0 AND m.file_uuid IS NOT NULL LIMIT 1";
    return CallersFile(sid, host, sql, unitKey);
}

OrFault<StoredFileAddress> FilesService::StoredFile(const std::string& sid, const std::string& host,
                                                    const std::string& uuid)
{
    return CallersFile(sid, host, "SELECT uuid FROM stored_file WHERE uuid = ?", uuid);
}

// The newest small version of a bill or norm library; `same` when the caller holds it already.
FilesService::Fault FilesService::StdLibrary(const std::string& host, const std::string& name, const std::string& type,
                                             const std::string& profession, const std::string& md5, Library& library)
{
    std::string uuid, newestMd5;
    {
        auto use = store_.Read();
        Statement s(
            store_,
            "SELECT l.file_uuid, f.md5, l.small_version, l.compress FROM std_library l "
            "JOIN stored_file f ON f.uuid = l.file_uuid WHERE l.name = ? AND l.lib_type = ? AND l.profession = ? "
            "ORDER BY l.id DESC LIMIT 1");
        if (!s.Bind(1, name).Bind(2, type).Bind(3, profession).Step()) return ServiceFault{kFaultNoLibrary};
        uuid = s.Text(0);
        newestMd5 = s.Text(1);
        library.smallVersion = s.Text(2);
        library.compress = s.Int(3) != 0;
    }
    library.found = true;
    library.same = Lower(md5) == newestMd5;
    return AddressOf(host, uuid, library.address);
}

FilesService::Fault FilesService::ZjLibrary(const std::string& host, const std::string& guid, int bigVersion,
                                            const std::string& smallVersion, const std::string& type, Library& library)
{
    std::string uuid;
    {
        auto use = store_.Read();
        Statement s(store_,
                    "SELECT file_uuid, small_version, compress FROM std_library WHERE lib_guid = ? AND lib_type = ? "
                    "AND big_version = ? ORDER BY id DESC LIMIT 1");
        // An unknown library is an answer, not a fault: the caller reads canFindLib.
        if (!s.Bind(1, guid).Bind(2, type).Bind(3, std::int64_t{bigVersion}).Step()) return std::nullopt;
        uuid = s.Text(0);
        library.smallVersion = s.Text(1);
        library.compress = s.Int(2) != 0;
    }
    library.found = true;
    library.same = smallVersion == library.smallVersion;
    return AddressOf(host, uuid, library.address);
}

void FilesService::NoteDownload(const std::string& projId, const std::string& userName, const std::string& status,
                                const std::string& enterpriseId)
{
    auto use = store_.Write();
    Statement s(
        store_,
        "INSERT INTO download_notice (proj_id, user_name, status, enterprise_id, noticed_at) VALUES (?, ?, ?, ?, ?)");
    s.Bind(1, projId)
        .Bind(2, userName)
        .Bind(3, status)
        .Bind(4, enterpriseId)
        .Bind(5, static_cast<std::int64_t>(std::time(nullptr)))
        .Run();
}

}  // namespace platform_server
