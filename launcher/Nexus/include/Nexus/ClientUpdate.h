#pragma once

// The client-update manager ("KVX_ClientUpdate_MGR"): the server's version and a client's upgrade
// information, each as a synchronous call and as an observer call.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Nexus/Results.h"
#include "Nexus/ServMgrBase.h"
#include "os/Export.h"

namespace BASECORE {
namespace WEBSERVICES {

struct KVX_API StClientUpgradeParam {
    std::wstring platform;
    int productId = 0;
    std::wstring startVersion;
    std::wstring toVersion;
    std::wstring username;
};

struct KVX_API StGetServerVersion {
    std::wstring username;
    int productId = 0;
};

struct KVX_API StUpgradeDownloadInfo {
    std::wstring blockInfo;
    std::wstring fileMd5;
    std::int64_t fileSize = 0;
    bool incremental = false;
    std::wstring p2pServerURL;
    std::vector<std::wstring> urlList;
};

struct KVX_API StClientUpgradeInfo {
    std::wstring description;
    std::shared_ptr<StUpgradeDownloadInfo> downloadInfo;
    std::wstring explainURL;
    std::int64_t publishTime = 0;
    std::wstring title;
};

struct KVX_API StServerURL {
    std::wstring serverName;
    std::wstring serverURL;
};

}  // namespace WEBSERVICES
}  // namespace BASECORE

namespace KVXAPP {
namespace CUpdate {

using UpgradeInfoResult = std::shared_ptr<IKVXUserData<BASECORE::WEBSERVICES::StClientUpgradeInfo>>;
using VersionResult = std::shared_ptr<IKVXBaseData<std::wstring>>;

class KVX_API IClientUpdateQuery {
public:
    virtual void OnGetClientUpgradeInfo(void* handle, UpgradeInfoResult& result) = 0;
    virtual void OnGetServerVersion(void* handle, VersionResult& result) = 0;

protected:
    ~IClientUpdateQuery() = default;
};

class KVX_API IClientUpdateMgr {
public:
    virtual ~IClientUpdateMgr() = default;
    virtual void ReSetObserver(void* handle, IClientUpdateQuery* query) = 0;
    virtual void* ServiceGetClientUpgradeInfo(std::shared_ptr<BASECORE::WEBSERVICES::StClientUpgradeParam>& param,
                                              IClientUpdateQuery* query) = 0;
    virtual void* ServiceGetClientUpgradeInfo(std::shared_ptr<BASECORE::WEBSERVICES::StClientUpgradeParam>& param,
                                              UpgradeInfoResult& result) = 0;
    virtual void* ServiceGetServerVersion(BASECORE::WEBSERVICES::StGetServerVersion& param,
                                          IClientUpdateQuery* query) = 0;
    virtual void* ServiceGetServerVersion(BASECORE::WEBSERVICES::StGetServerVersion& param, VersionResult& result) = 0;
};

class KVX_API CClientUpdateMgr : public IClientUpdateMgr, public BASECORE::WEB::CServMgrBase {
public:
    explicit CClientUpdateMgr(const std::wstring& name = L"KVX_ClientUpdate_MGR");
    void ReSetObserver(void* handle, IClientUpdateQuery* query) override;
    void* ServiceGetClientUpgradeInfo(std::shared_ptr<BASECORE::WEBSERVICES::StClientUpgradeParam>& param,
                                      IClientUpdateQuery* query) override;
    void* ServiceGetClientUpgradeInfo(std::shared_ptr<BASECORE::WEBSERVICES::StClientUpgradeParam>& param,
                                      UpgradeInfoResult& result) override;
    void* ServiceGetServerVersion(BASECORE::WEBSERVICES::StGetServerVersion& param, IClientUpdateQuery* query) override;
    void* ServiceGetServerVersion(BASECORE::WEBSERVICES::StGetServerVersion& param, VersionResult& result) override;
    std::shared_ptr<BASECORE::WEB::IServiceObject> ServResponse(BASECORE::WEB::IWebServ* service) override;
};

}  // namespace CUpdate

namespace SASS {

using ServerUrlsResult = std::shared_ptr<IKVXUserDataArray<BASECORE::WEBSERVICES::StServerURL>>;

class KVX_API IQvwsSasQuery {
public:
    virtual void OnGetServUrl(void* handle, ServerUrlsResult& result) = 0;

protected:
    ~IQvwsSasQuery() = default;
};

class KVX_API IQvwsSasMgr {
public:
    virtual ~IQvwsSasMgr() = default;
    virtual void ReSetObserver(void* handle, IQvwsSasQuery* query) = 0;
    virtual void* ServiceGetServUrl(IQvwsSasQuery* query) = 0;
    virtual void* ServiceGetServUrl(ServerUrlsResult& result) = 0;
};

// The server-URL manager ("KVX_QvwsSas_MGR").
class KVX_API CQvwsSasMgr : public IQvwsSasMgr, public BASECORE::WEB::CServMgrBase {
public:
    explicit CQvwsSasMgr(const std::wstring& name = L"KVX_QvwsSas_MGR");
    void ReSetObserver(void* handle, IQvwsSasQuery* query) override;
    void* ServiceGetServUrl(IQvwsSasQuery* query) override;
    void* ServiceGetServUrl(ServerUrlsResult& result) override;
    std::shared_ptr<BASECORE::WEB::IServiceObject> ServResponse(BASECORE::WEB::IWebServ* service) override;
};

}  // namespace SASS
}  // namespace KVXAPP
