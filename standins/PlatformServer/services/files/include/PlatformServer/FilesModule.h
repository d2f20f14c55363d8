#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <utility>

#include "PlatformServer/ServiceFault.h"
#include "PlatformServer/ServiceHalf.h"
#include "PlatformServer/ServiceModule.h"
#include "PlatformServer/StoredFileAddress.h"

namespace platform_server {

// The file service half: books finished uploads as versions of the project service's series,
// answers where the stored files of versions, 3-D models, unit projects and libraries can be
// fetched, records download notices and removes proxy projects whose upload was abandoned.
const ServiceModule& FilesModule();

constexpr const char* kFilesServicePath = "/enterprise/webservice/qvsca/fileService";
constexpr int kFilesSchemaVersion = 113;
// The faults the clients tell apart, by their exact texts.
constexpr const char* kFaultBadAccount = "用户名或密码错误";
constexpr const char* kFaultNoProxyProject = "指定代理工程不存在";
constexpr const char* kFaultNoStoredFile = "文件不存在";
constexpr const char* kFaultNoDepartment = "部门不存在!";
constexpr const char* kFaultNoLibrary = "标准库不存在";

class FilesService : public ServiceHalf {
public:
    using Fault = std::optional<ServiceFault>;

    struct Account {
        std::string userName;
        std::string password;  // the digest sign-in sends
        int enterpriseId = 0;  // the enterprise's code as a number (1001)
    };
    struct Upload {
        std::optional<std::time_t> createDate;
        std::optional<int> deptId, proxyId, status;
        int fileSize = 0;
        std::string description, guid, md5, oriFileName, projVersion, projMemo, projName, projType, uuid;
    };
    // The booked version.
    struct Booked {
        std::int64_t projId = 0, proxyId = 0, deptId = 0;
        int size = 0, status = 0, progress = 0, classify = 0;
        std::optional<int> zjCount;
        std::string name, kind, guid, md5, memo, processStatus, uploadUser;
        std::time_t createDate = 0, uploadDate = 0;
    };
    struct Library {
        bool found = false, same = false, compress = false;
        std::string smallVersion;  // the newest
        StoredFileAddress address;
    };

    FilesService(Store& store, SessionTable& sessions, const FileSettings& files, std::string peerExchange)
        : ServiceHalf(store, sessions), files_(files), peerExchange_(std::move(peerExchange))
    {}

    Fault UploadComplete(const Account& account, const Upload& upload, Booked& booked);
    Fault DeleteProxyProject(const Account& account, int proxyId);
    // The addresses of an enterprise's files, for a signed-in caller of that enterprise (`sid`); a file of another
    // enterprise is one that does not exist. The host is the one the caller named (its Host header).
    OrFault<StoredFileAddress> VersionFile(const std::string& sid, const std::string& root, std::int64_t projId);
    OrFault<StoredFileAddress> SeriesModelFile(const std::string& sid, const std::string& root, std::int64_t ppid);
    OrFault<StoredFileAddress> UnitModelFile(const std::string& sid, const std::string& root,
                                             const std::string& unitKey);
    OrFault<StoredFileAddress> StoredFile(const std::string& sid, const std::string& root, const std::string& uuid);
    Fault StdLibrary(const std::string& root, const std::string& name, const std::string& type,
                     const std::string& profession, const std::string& md5, Library& library);
    Fault ZjLibrary(const std::string& root, const std::string& guid, int bigVersion, const std::string& smallVersion,
                    const std::string& type, Library& library);
    void NoteDownload(const std::string& projId, const std::string& userName, const std::string& status,
                      const std::string& enterpriseId);

private:
    Fault CheckAccount(const Account& account, std::int64_t& enterprise, std::string& userName);
    Fault Book(const Upload& upload, std::int64_t enterprise, const std::string& userName, std::time_t now,
               std::int64_t& versionId);
    Fault AddressOf(const std::string& root, const std::string& uuid, StoredFileAddress& address);
    // The address of the stored file `sql` names from `key`, for the caller of `sid`.
    template <class Key>
    OrFault<StoredFileAddress> CallersFile(const std::string& sid, const std::string& root, const char* sql,
                                           const Key& key);

    FileSettings files_;
    std::string peerExchange_;
};

}  // namespace platform_server
