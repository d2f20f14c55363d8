#include "Nexus/ClientUpdate.h"
#include "ServiceIO.h"

namespace KVXAPP {

using namespace BASECORE::WEB;
using namespace BASECORE::WEBSERVICES;

namespace CUpdate {

namespace {
const wchar_t* const kUpgradeInfo = L"ClientUpdate_getClientUpgradeInfo";
const wchar_t* const kServerVersion = L"ClientUpdate_getServerVersion";
using UpgradeBind = CServiceBind<void, IClientUpdateQuery, void*, UpgradeInfoResult>;
using VersionBind = CServiceBind<void, IClientUpdateQuery, void*, VersionResult>;
}  // namespace

CClientUpdateMgr::CClientUpdateMgr(const std::wstring& name) : CServMgrBase(name) {}

void CClientUpdateMgr::ReSetObserver(void* handle, IClientUpdateQuery* query)
{
    boost::any observer(query);
    ReSet(handle, observer);
}

void* CClientUpdateMgr::ServiceGetClientUpgradeInfo(std::shared_ptr<StClientUpgradeParam>& param,
                                                    IClientUpdateQuery* query)
{
    auto input = [&param](IWebServ* service) {
        if (auto* in = dynamic_cast<BASECORE::CUpdate::IWSIn_getClientUpgradeInfo*>(service->GetInput()))
            in->SetRequest(param);
    };
    return StartServ(
        input, [this](IWebServ* s) { return ServResponse(s); },
        new UpgradeBind(query, &IClientUpdateQuery::OnGetClientUpgradeInfo), kUpgradeInfo);
}

void* CClientUpdateMgr::ServiceGetClientUpgradeInfo(std::shared_ptr<StClientUpgradeParam>& param,
                                                    UpgradeInfoResult& result)
{
    auto input = [&param](IWebServ* service) {
        if (auto* in = dynamic_cast<BASECORE::CUpdate::IWSIn_getClientUpgradeInfo*>(service->GetInput()))
            in->SetRequest(param);
    };
    void* handle = StartServ(
        input, [this](IWebServ* s) { return ServResponse(s); }, kUpgradeInfo);
    if (!handle) {
        result =
            Unavailable(std::make_shared<CKVXUserData<StClientUpgradeInfo>>(std::make_shared<StClientUpgradeInfo>()));
        return nullptr;
    }
    auto* service = static_cast<IWebServ*>(handle);
    result = std::dynamic_pointer_cast<CKVXUserData<StClientUpgradeInfo>>(DoServResponse(service));
    UnRegister(service);
    return handle;
}

void* CClientUpdateMgr::ServiceGetServerVersion(StGetServerVersion& param, IClientUpdateQuery* query)
{
    auto input = [&param](IWebServ* service) {
        if (auto* in = dynamic_cast<BASECORE::CUpdate::IWSIn_getServerVersion*>(service->GetInput()))
            in->SetRequest(param);
    };
    return StartServ(
        input, [this](IWebServ* s) { return ServResponse(s); },
        new VersionBind(query, &IClientUpdateQuery::OnGetServerVersion), kServerVersion);
}

void* CClientUpdateMgr::ServiceGetServerVersion(StGetServerVersion& param, VersionResult& result)
{
    auto input = [&param](IWebServ* service) {
        if (auto* in = dynamic_cast<BASECORE::CUpdate::IWSIn_getServerVersion*>(service->GetInput()))
            in->SetRequest(param);
    };
    void* handle = StartServ(
        input, [this](IWebServ* s) { return ServResponse(s); }, kServerVersion);
    if (!handle) {
        result = Unavailable(std::make_shared<CKVXBaseData<std::wstring>>(std::wstring()));
        return nullptr;
    }
    auto* service = static_cast<IWebServ*>(handle);
    result = std::dynamic_pointer_cast<CKVXBaseData<std::wstring>>(DoServResponse(service));
    UnRegister(service);
    return handle;
}

std::shared_ptr<IServiceObject> CClientUpdateMgr::ServResponse(IWebServ* service)
{
    const std::wstring name = service->GetName();
    if (name == kUpgradeInfo) {
        std::shared_ptr<StClientUpgradeInfo> info;
        if (auto* out = dynamic_cast<BASECORE::CUpdate::IWSOut_getClientUpgradeInfo*>(service->GetOutput()))
            out->GetResult(info);
        if (!info) info = std::make_shared<StClientUpgradeInfo>();
        return std::make_shared<CKVXUserData<StClientUpgradeInfo>>(info);
    }
    if (name == kServerVersion) {
        std::wstring version;
        if (auto* out = dynamic_cast<BASECORE::CUpdate::IWSOut_getServerVersion*>(service->GetOutput()))
            out->GetResult(version);
        return std::make_shared<CKVXBaseData<std::wstring>>(version);
    }
    return nullptr;  // "test" and any other name
}

}  // namespace CUpdate

namespace SASS {

namespace {
const wchar_t* const kServUrl = L"QvwsSas_getServUrl";
using UrlsBind = CServiceBind<void, IQvwsSasQuery, void*, ServerUrlsResult>;
void NoInput(IWebServ* service)
{
    if (auto* in = dynamic_cast<BASECORE::SASS::IWSIn_getServUrl*>(service->GetInput())) in->SetRequest();
}
}  // namespace

CQvwsSasMgr::CQvwsSasMgr(const std::wstring& name) : CServMgrBase(name) {}

void CQvwsSasMgr::ReSetObserver(void* handle, IQvwsSasQuery* query)
{
    boost::any observer(query);
    ReSet(handle, observer);
}

void* CQvwsSasMgr::ServiceGetServUrl(IQvwsSasQuery* query)
{
    return StartServ(
        NoInput, [this](IWebServ* s) { return ServResponse(s); }, new UrlsBind(query, &IQvwsSasQuery::OnGetServUrl),
        kServUrl);
}

void* CQvwsSasMgr::ServiceGetServUrl(ServerUrlsResult& result)
{
    void* handle = StartServ(
        NoInput, [this](IWebServ* s) { return ServResponse(s); }, kServUrl);
    if (!handle) {
        result =
            Unavailable(std::make_shared<CKVXUserDataArray<StServerURL>>(std::vector<std::shared_ptr<StServerURL>>()));
        return nullptr;
    }
    auto* service = static_cast<IWebServ*>(handle);
    result = std::dynamic_pointer_cast<CKVXUserDataArray<StServerURL>>(DoServResponse(service));
    UnRegister(service);
    return handle;
}

std::shared_ptr<IServiceObject> CQvwsSasMgr::ServResponse(IWebServ* service)
{
    if (service->GetName() != kServUrl) return nullptr;
    std::vector<std::shared_ptr<StServerURL>> urls;
    if (auto* out = dynamic_cast<BASECORE::SASS::IWSOut_getServUrl*>(service->GetOutput())) out->GetResult(urls);
    return std::make_shared<CKVXUserDataArray<StServerURL>>(urls);
}

}  // namespace SASS
}  // namespace KVXAPP
