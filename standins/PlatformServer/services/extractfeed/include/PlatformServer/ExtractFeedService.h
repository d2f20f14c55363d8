#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "PlatformServer/HeaderAccount.h"
#include "PlatformServer/ServiceFault.h"
#include "PlatformServer/ServiceModule.h"
#include "PlatformServer/Store.h"

namespace platform_server {

constexpr const char* kExtractFeedServicePath = "/data/webservice/extract/extractDataService";

// The extract-import service's logic. Its callers are the processing scheduler and the data import,
// which carry no session: every call names its account in the SOAP header (user name, the digest
// sign-in sends as password, enterprise code), checked as at sign-in. A series (ppid, proxy id) of
// another enterprise counts as unknown; a file is one the file services stored for the account's
// enterprise, named by the server's uuid or the uploader's. Each accepted call is kept as a job
// with its parameters in request order. Texts are UTF-8.
class ExtractFeedService {
public:
    using Fault = std::optional<ServiceFault>;
    using Account = HeaderAccount;
    using Params = std::vector<std::pair<std::string, std::string>>;

    struct BlockCode {
        std::string floor, comIndex, checkSum;
    };
    struct DimCode {
        std::string checkSum, dimType;
    };
    struct Import {
        int proxyId = 0;
        std::string md5;
        int dataVer = 0;
        std::string importFile, extractVer, projType;
        Params params;
        std::vector<BlockCode> blocks;
        std::vector<DimCode> dims;
    };

    // `storeDir`: the store folder, below which the stored files' paths lie; `modules`: the halves whose figures
    // follow a series' newest version (FollowNewVersion), told again with every import and applied package.
    ExtractFeedService(Store& store, std::string storeDir, const ServiceModules* modules = nullptr)
        : store_(store), storeDir_(std::move(storeDir)), modules_(modules)
    {}

    // The server fault "用户名或密码错误" when the user cannot sign in with that digest or is no
    // member of that enterprise.
    Fault CheckAccount(const std::string& user, const std::string& passwordDigest, const std::string& enterpriseCode,
                       Account& account);

    // True when (proxyId, md5) is a version of the account's enterprise and the import file is
    // stored: the series' check codes are replaced by the import's, the version takes its data
    // version and is processed (处理成功, progress 100), and each row of the import file's
    // "<md5>.serialfile_data" member replaces the series' serial file of its name. False and
    // nothing kept otherwise.
    bool ImportExtractData(const Account& a, const Import& import);
    // True when the file is stored, the "ppid" parameter names a known series and the stored file is
    // an import package for the data type, which is then applied to the series for the "projattr"
    // attribute in one transaction (the attribute's inverse status back to 0). A package with any
    // fault applies nothing; its job is kept as refused, with the reason.
    bool StartInverseCompute(const Account& a, const std::string& dataType, const std::string& fileUuid,
                             const Params& params);
    // True when the file is stored and the series known.
    bool LoadBVCompnameUpgrade(const Account& a, int ppid, const std::string& projType, const std::string& fileUuid);

private:
    bool KnownSeries(const Account& a, std::int64_t ppid);
    bool StoredFile(const Account& a, const std::string& uuid);
    // The stored file's path below the store folder; empty when unknown.
    std::string StoredPath(const Account& a, const std::string& uuid);
    // Keeps one job with its parameters.
    bool AddJob(const Account& a, const char* kind, std::optional<std::int64_t> serialId,
                std::optional<std::int64_t> projectId, const std::string& fileUuid, const std::string& typeText,
                const std::string& extractVer, const Params& params, const char* state = "",
                const std::string& reason = "");

    // The halves' figures of the series from its newest version's data, in the caller's transaction.
    bool FollowNewVersion(std::int64_t series);

    Store& store_;
    std::string storeDir_;
    const ServiceModules* modules_;
};

}  // namespace platform_server
