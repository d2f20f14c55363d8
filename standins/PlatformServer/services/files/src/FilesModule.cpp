#include "PlatformServer/FilesModule.h"

#include <ctime>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "DemoLibraries.h"
#include "FileSvcSoapFileSCAServiceImplServiceSoapBindingService.h"
#include "ItemVaultGen/InstalledTree.h"
#include "ModelFixtureGen/DemoPackage.h"
#include "ModelStory/StoryScene.h"
#include "PlatformServer/Forwarded.h"
#include "PlatformServer/PasswordHash.h"
#include "PlatformServer/ProjectService.h"
#include "PlatformServer/PublishedPaths.h"
#include "PlatformServer/SoapAlloc.h"
#include "PlatformServer/SoapAnswer.h"
#include "PlatformServer/SoapCall.h"
#include "PlatformServer/WireText.h"

namespace platform_server {

// The stored file of each booked version; the stored files of the 3-D models (model_3d_file is
// the cockpit's step's until now: its meaning stays, a model's file joins it); the bill and norm
// libraries, each small version a stored file; the download notices.
const char* const kFilesSchemaStep = R"sql(
    CREATE TABLE version_file (
        project_id INTEGER PRIMARY KEY REFERENCES project(id) ON DELETE CASCADE,
        file_uuid  TEXT NOT NULL
    );
    ALTER TABLE model_3d_file ADD COLUMN file_uuid TEXT;
    CREATE INDEX model_3d_file_by_unit ON model_3d_file(unit_id);
    CREATE TABLE std_library (
        id            INTEGER PRIMARY KEY,     -- newer small versions have higher ids
        lib_guid      TEXT NOT NULL,
        name          TEXT NOT NULL,
        lib_type      TEXT NOT NULL,           -- QD (bills) or DE (norms)
        profession    TEXT NOT NULL DEFAULT '',
        big_version   INTEGER NOT NULL,
        small_version TEXT NOT NULL,
        compress      INTEGER NOT NULL DEFAULT 0,
        file_uuid     TEXT NOT NULL
    );
    CREATE INDEX std_library_by_guid ON std_library(lib_guid, lib_type, big_version);
    CREATE TABLE download_notice (
        id            INTEGER PRIMARY KEY,
        proj_id       TEXT NOT NULL,
        user_name     TEXT NOT NULL,
        status        TEXT NOT NULL,
        enterprise_id TEXT NOT NULL,
        noticed_at    INTEGER NOT NULL
    );
)sql";

namespace {

// ---- demo data ----

constexpr int kDemoModelSeries = 4;  // processed quantity series with a 3-D model

struct DemoLibrary {
    const char* guid;
    const char* name;
    const char* type;
    const char* smallVersions[2];
    bool compress;
    const char* fileTag = "";  // "AZ_" for the installation pair, whose files are made from its items
};
// The demo item libraries' guids and names: those of the installed library tree's fixture.
const std::string kBillGuid = os::text::ToUtf8(ItemVaultGen::kBillGuid),
                  kBillName = os::text::ToUtf8(ItemVaultGen::kBillName);
const std::string kQuotaGuid = os::text::ToUtf8(ItemVaultGen::kQuotaGuid),
                  kQuotaName = os::text::ToUtf8(ItemVaultGen::kQuotaName);
// The installation project's pair (ModelStory/InstallLibraries.h) has its own files.
const std::string kInstallBillGuid = os::text::ToUtf8(ItemVaultGen::kInstallBillGuid),
                  kInstallBillName = os::text::ToUtf8(ItemVaultGen::kInstallBillName);
const std::string kInstallQuotaGuid = os::text::ToUtf8(ItemVaultGen::InstallQuotaGuid(L"2017")),
                  kInstallQuotaName = os::text::ToUtf8(ItemVaultGen::kInstallQuotaName);
const DemoLibrary kDemoLibraries[] = {
    {kBillGuid.c_str(), kBillName.c_str(), "QD", {"20240101", "20240601"}, false},
    {kQuotaGuid.c_str(), kQuotaName.c_str(), "DE", {"20240101", "20240601"}, true},
    {kInstallBillGuid.c_str(), kInstallBillName.c_str(), "QD", {"20240101", "20240601"}, false, "AZ_"},
    {kInstallQuotaGuid.c_str(), kInstallQuotaName.c_str(), "DE", {"20240101", "20240601"}, true, "AZ_"},
};

// The kind of the series of each version model file, for its bytes: learnt from the store before
// the seed writes the files and when the half starts (the files are made again from their names).
std::mutex g_modelKindsLock;
std::map<std::string, std::string> g_modelKinds;

bool LearnModelKinds(Store& store)
{
    std::map<std::string, std::string> kinds;
    Statement s(store,
                "SELECT m.file_name, k.kind FROM model_3d_file m JOIN project p ON p.id = m.project_id "
                "JOIN project_serial k ON k.id = p.serial_id WHERE m.unit_id IS NULL");
    while (s.Step()) kinds[s.Text(0)] = s.Text(1);
    std::lock_guard<std::mutex> hold(g_modelKindsLock);
    g_modelKinds = std::move(kinds);
    return true;
}

std::string DemoModelKind(const std::string& name)
{
    std::lock_guard<std::mutex> hold(g_modelKindsLock);
    const auto it = g_modelKinds.find(name);
    return it == g_modelKinds.end() ? std::string() : it->second;
}

// The project each demo version's file is the package of ("version_<id>.kvx", ".qvzj" for a cost
// project): its kind, name, GUID and MD5, learnt like the models' kinds.
std::map<std::string, ModelFixtureGen::Project> g_versionProjects;

std::string VersionFileName(std::int64_t version, bool cost)
{
    return "version_" + std::to_string(version) + (cost ? ".qvzj" : ".kvx");
}

bool StoryKind(const std::string& seedKind, ModelFixtureGen::Kind& kind)
{
    using ModelFixtureGen::Kind;
    static const std::pair<const char*, Kind> kKinds[] = {{ProjectService::kKindCivil, Kind::TJ},
                                                          {ProjectService::kKindInstall, Kind::AZ},
                                                          {ProjectService::kKindRebar, Kind::GJ},
                                                          {ProjectService::kKindRevit, Kind::Revit},
                                                          {ProjectService::kKindCost, Kind::ZJ}};
    for (const auto& [text, k] : kKinds)
        if (seedKind == text) {
            kind = k;
            return true;
        }
    return false;
}

// The story's project of the kind, as the version names it.
void LearnVersionProject(std::int64_t version, const std::string& seedKind, const std::string& name,
                         const std::string& guid, const std::string& md5, std::int64_t created)
{
    ModelFixtureGen::Kind kind;
    if (!StoryKind(seedKind, kind)) return;
    ModelFixtureGen::Project project = ModelFixtureGen::StoryProject(kind, ModelFixtureGen::Options{});
    project.name = name;
    project.guid = guid;
    project.md5 = md5;
    project.created = ModelFixtureGen::CreationTimeText(created);
    std::lock_guard<std::mutex> hold(g_modelKindsLock);
    g_versionProjects[VersionFileName(version, kind == ModelFixtureGen::Kind::ZJ)] = project;
}

void LearnVersionProjects(Store& store)
{
    Statement s(store,
                "SELECT p.id, k.kind, p.name, p.guid, p.md5, p.create_date FROM version_file v JOIN project p ON "
                "p.id = v.project_id JOIN project_serial k ON k.id = p.serial_id JOIN stored_file f ON f.uuid = "
                "v.file_uuid WHERE f.path LIKE 'demo/%'");
    while (s.Step()) LearnVersionProject(s.Int(0), s.Text(1), s.Text(2), s.Text(3), s.Text(4), s.Int(5));
}

std::string DemoVersionBytes(const std::string& name)
{
    ModelFixtureGen::Project project;
    {
        std::lock_guard<std::mutex> hold(g_modelKindsLock);
        const auto it = g_versionProjects.find(name);
        if (it == g_versionProjects.end()) return {};
        project = it->second;
    }
    std::string error;
    return ModelFixtureGen::ProjectPackageBytes(project, error);
}

class DemoSeed {
public:
    DemoSeed(Store& store, std::int64_t enterprise) : store_(store), enterprise_(enterprise) {}

    // A stored file of the enterprise under the demo folder; its bytes are written when first asked for.
    bool AddFile(const std::string& name, std::int64_t size, std::string& uuid)
    {
        const std::string bytes = DemoFileBytes(name, size);
        size = static_cast<std::int64_t>(bytes.size());
        uuid = PasswordHash::WireDigest("demo/" + name);
        Statement s(store_,
                    "INSERT INTO stored_file (uuid, enterprise_id, size, md5, path, stored_at, client_uuid) "
                    "VALUES (?, ?, ?, ?, ?, ?, '') ON CONFLICT DO NOTHING");
        return s.Bind(1, uuid)
            .Bind(2, enterprise_)
            .Bind(3, size)
            .Bind(4, PasswordHash::WireDigest(bytes))
            .Bind(5, std::string(kDemoFileFolder) + "/" + name)
            .Bind(6, static_cast<std::int64_t>(std::time(nullptr)))
            .Run();
    }

    // Every version of the enterprise's series gets its project's package as its file (the desk opens
    // it), the version's size the package's.
    bool Versions()
    {
        struct Version {
            std::int64_t id;
            std::string kind, name, guid, md5;
            std::int64_t created;
        };
        std::vector<Version> versions;
        {
            Statement s(store_,
                        "SELECT p.id, s.kind, p.name, p.guid, p.md5, p.create_date FROM project p JOIN project_serial "
                        "s ON s.id = p.serial_id WHERE s.enterprise_id = ? ORDER BY p.id");
            s.Bind(1, enterprise_);
            while (s.Step()) versions.push_back({s.Int(0), s.Text(1), s.Text(2), s.Text(3), s.Text(4), s.Int(5)});
        }
        for (const Version& v : versions) {
            LearnVersionProject(v.id, v.kind, v.name, v.guid, v.md5, v.created);
            std::string uuid;
            const std::string name = VersionFileName(v.id, v.kind == ProjectService::kKindCost);
            Statement f(store_,
                        "INSERT INTO version_file (project_id, file_uuid) VALUES (?, ?) ON CONFLICT DO NOTHING");
            Statement size(store_,
                           "UPDATE project SET size = (SELECT size FROM stored_file WHERE uuid = ?) WHERE id = ?");
            if (!AddFile(name, 0, uuid) || !f.Bind(1, v.id).Bind(2, uuid).Run() ||
                !size.Bind(1, uuid).Bind(2, v.id).Run())
                return false;
        }
        return true;
    }

    // The 3-D models of the cost unit projects (named by the project half) and of a few
    // processed quantity versions, with those the cockpit's seed named.
    bool Models()
    {
        struct Unit {
            std::int64_t id, version;
            std::string file;
        };
        std::vector<Unit> units;
        {
            Statement s(
                store_,
                "SELECT u.id, u.project_id, u.file_3d FROM unit_project u JOIN project p ON p.id = u.project_id "
                "JOIN project_serial s ON s.id = p.serial_id WHERE s.enterprise_id = ? AND u.file_3d IS NOT NULL");
            s.Bind(1, enterprise_);
            while (s.Step()) units.push_back({s.Int(0), s.Int(1), s.Text(2)});
        }
        for (const Unit& u : units) {
            std::string uuid;
            Statement m(store_,
                        "INSERT INTO model_3d_file (project_id, unit_id, file_name, file_uuid) VALUES (?, ?, ?, ?) "
                        "ON CONFLICT (project_id, file_name) DO UPDATE SET unit_id = excluded.unit_id, file_uuid = "
                        "excluded.file_uuid");
            if (!AddFile(u.file, 20000 + u.id * 131 % 40000, uuid) ||
                !m.Bind(1, u.version).Bind(2, u.id).Bind(3, u.file).Bind(4, uuid).Run())
                return false;
        }
        Statement more(
            store_,
            "INSERT INTO model_3d_file (project_id, file_name) "
            "SELECT s.latest_id, 'model3d_' || s.latest_id || '.hsf' FROM project_serial s JOIN project p ON p.id = "
            "s.latest_id "
            "WHERE s.enterprise_id = ? AND s.kind IN (?, ?, ?) AND p.process_status = ? ORDER BY s.id LIMIT ? ON "
            "CONFLICT DO NOTHING");
        if (!more.Bind(1, enterprise_)
                 .Bind(2, std::string(ProjectService::kKindCivil))
                 .Bind(3, std::string(ProjectService::kKindRebar))
                 .Bind(4, std::string(ProjectService::kKindInstall))
                 .Bind(5, std::string(ProjectService::kProcessDone))
                 .Bind(6, std::int64_t{kDemoModelSeries})
                 .Run())
            return false;
        LearnModelKinds(store_);
        std::vector<std::pair<std::int64_t, std::string>> models;
        {
            Statement s(store_,
                        "SELECT m.project_id, m.file_name FROM model_3d_file m JOIN project p ON p.id = m.project_id "
                        "JOIN project_serial s ON s.id = p.serial_id WHERE s.enterprise_id = ? AND m.unit_id IS NULL "
                        "AND m.file_uuid IS NULL");
            s.Bind(1, enterprise_);
            while (s.Step()) models.emplace_back(s.Int(0), s.Text(1));
        }
        for (const auto& [version, file] : models) {
            std::string uuid;
            Statement m(store_, "UPDATE model_3d_file SET file_uuid = ? WHERE project_id = ? AND file_name = ?");
            if (!AddFile(file, 60000 + version * 113 % 90000, uuid) ||
                !m.Bind(1, uuid).Bind(2, version).Bind(3, file).Run())
                return false;
        }
        return true;
    }

    bool Libraries()
    {
        for (const DemoLibrary& lib : kDemoLibraries) {
            for (const char* small : lib.smallVersions) {
                std::string uuid;
                const std::string file = std::string("lib_") + lib.type + "_" + lib.fileTag + small + ".qdb";
                Statement l(store_,
                            "INSERT INTO std_library (lib_guid, name, lib_type, profession, big_version, "
                            "small_version, compress, "
                            "file_uuid) VALUES (?, ?, ?, '土建', 1, ?, ?, ?)");
                if (!AddFile(file, 300000, uuid) || !l.Bind(1, std::string(lib.guid))
                                                         .Bind(2, std::string(lib.name))
                                                         .Bind(3, std::string(lib.type))
                                                         .Bind(4, std::string(small))
                                                         .Bind(5, std::int64_t{lib.compress})
                                                         .Bind(6, uuid)
                                                         .Run())
                    return false;
            }
        }
        return true;
    }

private:
    Store& store_;
    std::int64_t enterprise_;
};

// The demo files come from the story the fixture packages tell: a version's file
// ("version_<id>.kvx") is its project's package, a version's model ("model3d_<version>.hsf") the
// scene of its kind's project, a cost unit project's ("model_<version>_<n>.hsf") the package the
// transfer manager unpacks for the 3-D show window. The demo libraries are item libraries.
std::string DemoModelBytes(const std::string& name)
{
    if (std::string library = DemoLibraryBytes(name); !library.empty()) return library;
    if (name.rfind("version_", 0) == 0) return DemoVersionBytes(name);
    if (name.size() <= 4 || name.compare(name.size() - 4, 4, ".hsf") != 0) return {};
    std::vector<uint8_t> bytes;
    if (name.rfind("model3d_", 0) == 0) {
        bytes = ModelFixtureGen::DemoModelSceneBytes(DemoModelKind(name));
    } else if (name.rfind("model_", 0) == 0) {
        static const std::vector<uint8_t> package = ModelFixtureGen::DemoCostModelPackage();
        bytes = package;
    }
    return std::string(bytes.begin(), bytes.end());
}

bool SeedDemo(Store& store, std::string& error)
{
    SetDemoFileMaker(DemoModelBytes);
    std::int64_t enterprise = 0, second = 0;
    {
        Statement done(store, "SELECT 1 FROM std_library LIMIT 1");
        if (done.Step()) return true;
        Statement e(store, "SELECT id FROM enterprise WHERE code = '1001'");
        if (!e.Step()) return true;
        enterprise = e.Int(0);
        Statement other(store, "SELECT id FROM enterprise WHERE code = '1002'");
        if (other.Step()) second = other.Int(0);
    }
    Store::Transaction change(store, &error);
    if (!change.Open()) return false;
    DemoSeed seed(store, enterprise), secondSeed(store, second);
    if (!seed.Versions() || (second != 0 && !secondSeed.Versions()) || !seed.Models() || !seed.Libraries() ||
        !change.Commit(&error)) {
        if (error.empty()) error = "the file service's demo data could not be written";
        return false;
    }
    return true;
}

// The stored uuids of the store's demo library files.
std::vector<std::string> DemoLibraryFiles(Store& store)
{
    std::vector<std::string> uuids;
    const std::string folder = std::string(kDemoFileFolder) + "/";
    Statement s(store,
                "SELECT DISTINCT f.uuid, f.path FROM std_library l JOIN stored_file f ON f.uuid = l.file_uuid "
                "ORDER BY f.path");
    while (s.Step())
        if (s.Text(1).rfind(folder, 0) == 0) uuids.push_back(s.Text(0));
    return uuids;
}

// The running half. The demo libraries are stored beside the running server once it listens, as a real server
// holds its libraries stored: their bytes made (the item library written and compressed), their files written
// and their block tables kept, as the first address of each would. The first caller of a library no longer
// waits for that, and the start does not wait for it either.
class StartedFiles {
public:
    StartedFiles(std::shared_ptr<FilesService> service, const ServiceContext& context)
        : service_(std::move(service)), store_(context.store), files_(context.files),
          peerExchange_(context.peerExchange)
    {}
    ~StartedFiles()
    {
        if (making_.joinable()) making_.join();
    }
    StartedFiles(const StartedFiles&) = delete;
    StartedFiles& operator=(const StartedFiles&) = delete;

    void MakeLibraries()
    {
        if (making_.joinable()) return;
        making_ = std::thread([this] {
            std::vector<std::string> libraries;
            {
                auto read = store_.Read();
                libraries = DemoLibraryFiles(store_);
            }
            for (const std::string& uuid : libraries) {
                StoredFileAddress unused;
                FindStoredFileAddress(store_, files_, peerExchange_, "", uuid, 0, unused);
            }
        });
    }

private:
    std::shared_ptr<FilesService> service_;
    Store& store_;
    FileSettings files_;
    std::string peerExchange_;
    std::thread making_;
};

void Listening(const std::shared_ptr<void>& started) { static_cast<StartedFiles*>(started.get())->MakeLibraries(); }

std::shared_ptr<void> Start(const ServiceContext& context)
{
    {
        auto read = context.store.Read();
        LearnModelKinds(context.store);
        LearnVersionProjects(context.store);
    }
    SetDemoFileMaker(DemoModelBytes);
    auto service = std::make_shared<FilesService>(context.store, context.sessions, context.files, context.peerExchange);
    FilesService* logic = service.get();
    // Published: the hand-off's address is the announced "management" one.
    RouteSoap<FileSvcSoap::FileSCAServiceImplServiceSoapBindingService>(context.http, logic, {kFilesServicePath},
                                                                        Announced::Too);
    return std::make_shared<StartedFiles>(std::move(service), context);
}

}  // namespace

const ServiceModule& FilesModule()
{
    static const ServiceModule module{"files",  {{kFilesSchemaVersion, kFilesSchemaStep}}, SeedDemo, Start, nullptr,
                                      Listening};
    return module;
}

}  // namespace platform_server

// The operations of the generated skeleton. The addresses of an enterprise's files go to a signed-in caller of
// that enterprise (the fetcher sends the session its task came with); the libraries' to anyone; booking and
// removal check the account they carry.
namespace FileSvcSoap {

namespace {

using platform_server::FilesService;
using platform_server::FromClientUtf8;
using platform_server::New;
using platform_server::NewString;

// What the caller reached this server at: the root of the addresses handed out.
std::string Root(struct soap* soap) { return platform_server::PublicRoot(*platform_server::CallOf(soap).request); }

// A derived download record that goes out with its xsi:type also where it is declared with that
// very type, as the service writes its derived records. The context deletes it with its data.
template <class Record, const char* kType>
class Typed final : public Record {
public:
    static Typed* New(struct soap* soap)
    {
        auto* record = new Typed;
        record->soap_default(soap);
        if (struct soap_clist* link = soap_link(soap, record->soap_type(), -1, Delete)) link->ptr = record;
        return record;
    }
    int soap_out(struct soap* soap, const char* tag, int id, const char* type) const override
    {
        return Record::soap_out(soap, tag, id, type && *type ? type : kType);
    }

private:
    static int Delete(struct soap*, struct soap_clist* link)
    {
        delete static_cast<Typed*>(link->ptr);
        return SOAP_OK;
    }
};
constexpr char kLibDownloadInfoType[] = "ns1:libDownloadInfo";
constexpr char kZjLibDownloadInfoType[] = "ns1:zjLibDownloadInfo";

FilesService::Account AccountOf(const ns1__uploadUserInfo* user)
{
    FilesService::Account account;
    if (!user) return account;
    account.userName = FromClientUtf8(user->username);
    account.password = FromClientUtf8(user->password);
    account.enterpriseId = user->enterpriseId;
    return account;
}

FilesService::Upload UploadOf(const ns1__uploadProInfo& in)
{
    FilesService::Upload upload;
    if (in.createdate) upload.createDate = *in.createdate;
    if (in.deptId) upload.deptId = *in.deptId;
    if (in.proxyId) upload.proxyId = *in.proxyId;
    if (in.status) upload.status = *in.status;
    upload.fileSize = in.fileSize;
    upload.description = FromClientUtf8(in.description);
    upload.guid = FromClientUtf8(in.guid);
    upload.md5 = FromClientUtf8(in.md5);
    upload.oriFileName = FromClientUtf8(in.orifilename);
    upload.projVersion = FromClientUtf8(in.projVersion);
    upload.projMemo = FromClientUtf8(in.projmemo);
    upload.projName = FromClientUtf8(in.projname);
    upload.projType = FromClientUtf8(in.projtype);
    upload.uuid = FromClientUtf8(in.uuid);
    return upload;
}

void FillDownload(struct soap* soap, const platform_server::StoredFileAddress& address, ns1__downLoadInfo& info)
{
    info.blockInfo = NewString(soap, address.blockInfo);
    info.incremental = false;
    info.p2pServerURL = NewString(soap, address.peerServer);
    info.urlList = address.urls;
}

// The response field of one of the download operations, from the address the logic found.
auto PutDownload(struct soap* soap, ns1__downLoadInfo*& result)
{
    return [soap, &result](const platform_server::StoredFileAddress& address) {
        result = soap_new_ns1__downLoadInfo(soap);
        FillDownload(soap, address, *result);
    };
}

}  // namespace

int FileSCAServiceImplServiceSoapBindingService::uploadComplete(ns1__uploadComplete* rq,
                                                                ns1__uploadCompleteResponse& rs)
{
    FilesService::Booked booked;
    return platform_server::Answer<FilesService>(
        soap, rq ? rq->uploadProInfo : nullptr,
        [&](FilesService& half, const std::string&) {
            return half.UploadComplete(AccountOf(rq->userInfo), UploadOf(*rq->uploadProInfo), booked);
        },
        [&] {
            ns1__proInfo* r = soap_new_ns1__proInfo(soap);
            using platform_server::ProjectService;
            using platform_server::ToClientAnsi;
            r->createdate = New(soap, booked.createDate);
            r->createdateStr = NewString(soap, ToClientAnsi(ProjectService::DateText(booked.createDate)));
            r->deptId = New(soap, static_cast<int>(booked.deptId));
            r->guid = NewString(soap, ToClientAnsi(booked.guid));
            r->md5 = NewString(soap, ToClientAnsi(booked.md5));
            r->processStatus = NewString(soap, booked.processStatus);
            r->progress = New(soap, booked.progress);
            r->projClassify = New(soap, booked.classify);
            r->projId = New(soap, static_cast<int>(booked.projId));
            r->projmemo = NewString(soap, booked.memo);
            r->projname = NewString(soap, booked.name);
            r->projsize = New(soap, booked.size);
            r->projtype = NewString(soap, booked.kind);
            r->proxyId = New(soap, static_cast<int>(booked.proxyId));
            r->status = New(soap, booked.status);
            r->uploaddate = New(soap, booked.uploadDate);
            r->uploaddateStr = NewString(soap, ToClientAnsi(ProjectService::DateText(booked.uploadDate)));
            r->uploadusrname = NewString(soap, booked.uploadUser);
            if (booked.zjCount) r->zjCount = New(soap, *booked.zjCount);
            rs.return_ = r;
        });
}

int FileSCAServiceImplServiceSoapBindingService::getFileServerUrl(ns1__getFileServerUrl*,
                                                                  ns1__getFileServerUrlResponse& rs)
{
    rs.return_ = NewString(soap, Root(soap));
    return SOAP_OK;
}

int FileSCAServiceImplServiceSoapBindingService::getProjDLInfo(ns1__getProjDLInfo* rq, ns1__getProjDLInfoResponse& rs)
{
    return platform_server::Answer<FilesService>(
        soap, rq,
        [&](FilesService& half, const std::string& sid) { return half.VersionFile(sid, Root(soap), rq->projId); },
        PutDownload(soap, rs.return_));
}

int FileSCAServiceImplServiceSoapBindingService::getProj3DDLInfo(ns1__getProj3DDLInfo* rq,
                                                                 ns1__getProj3DDLInfoResponse& rs)
{
    return platform_server::Answer<FilesService>(
        soap, rq,
        [&](FilesService& half, const std::string& sid) {
            return half.SeriesModelFile(sid, Root(soap), rq->ppid ? *rq->ppid : 0);
        },
        PutDownload(soap, rs.return_));
}

int FileSCAServiceImplServiceSoapBindingService::getUnitProj3DDLInfo(ns1__getUnitProj3DDLInfo* rq,
                                                                     ns1__getUnitProj3DDLInfoResponse& rs)
{
    return platform_server::Answer<FilesService>(
        soap, rq,
        [&](FilesService& half, const std::string& sid) {
            return half.UnitModelFile(sid, Root(soap), FromClientUtf8(rq->unitProjKey));
        },
        PutDownload(soap, rs.return_));
}

int FileSCAServiceImplServiceSoapBindingService::getToZjFileInfo(ns1__getToZjFileInfo* rq,
                                                                 ns1__getToZjFileInfoResponse& rs)
{
    return platform_server::Answer<FilesService>(
        soap, rq,
        [&](FilesService& half, const std::string& sid) {
            return half.StoredFile(sid, Root(soap), FromClientUtf8(rq->fileUuid));
        },
        PutDownload(soap, rs.return_));
}

int FileSCAServiceImplServiceSoapBindingService::downloadlist(ns1__downloadlist* rq, ns1__downloadlistResponse&)
{
    return platform_server::Answer<FilesService>(
        soap, rq,
        [&](FilesService& half, const std::string&) {
            half.NoteDownload(FromClientUtf8(rq->projId), FromClientUtf8(rq->username), FromClientUtf8(rq->status),
                              FromClientUtf8(rq->enterpriseId));
        },
        platform_server::kNothingToPut);
}

int FileSCAServiceImplServiceSoapBindingService::deleteProxyProject(ns1__deleteProxyProject* rq,
                                                                    ns1__deleteProxyProjectResponse&)
{
    return platform_server::Answer<FilesService>(
        soap, rq,
        [&](FilesService& half, const std::string&) {
            return half.DeleteProxyProject(AccountOf(rq->userInfo), rq->proxyId);
        },
        platform_server::kNothingToPut);
}

int FileSCAServiceImplServiceSoapBindingService::getStdLibDLInfo(ns1__getStdLibDLInfo* rq,
                                                                 ns1__getStdLibDLInfoResponse& rs)
{
    FilesService::Library library;
    return platform_server::Answer<FilesService>(
        soap, rq,
        [&](FilesService& half, const std::string&) {
            return half.StdLibrary(Root(soap), FromClientUtf8(rq->libName), FromClientUtf8(rq->libType),
                                   FromClientUtf8(rq->profession), FromClientUtf8(rq->md5), library);
        },
        [&] {
            rs.return_ = Typed<ns1__libDownloadInfo, kLibDownloadInfoType>::New(soap);
            FillDownload(soap, library.address, *rs.return_);
            rs.return_->same = library.same;
        });
}

int FileSCAServiceImplServiceSoapBindingService::getZJStdLibDLInfo(ns1__getZJStdLibDLInfo* rq,
                                                                   ns1__getZJStdLibDLInfoResponse& rs)
{
    FilesService::Library library;
    return platform_server::Answer<FilesService>(
        soap, rq,
        [&](FilesService& half, const std::string&) {
            return half.ZjLibrary(Root(soap), FromClientUtf8(rq->libGuid), rq->bigVersion,
                                  FromClientUtf8(rq->smallVersion), FromClientUtf8(rq->libType), library);
        },
        [&] {
            rs.return_ = Typed<ns1__zjLibDownloadInfo, kZjLibDownloadInfoType>::New(soap);
            rs.return_->canFindLib = library.found;
            if (!library.found) return;
            FillDownload(soap, library.address, *rs.return_);
            rs.return_->same = library.same;
            rs.return_->compress = library.compress;
            rs.return_->smallVersion = NewString(soap, library.smallVersion);
        });
}

}  // namespace FileSvcSoap
