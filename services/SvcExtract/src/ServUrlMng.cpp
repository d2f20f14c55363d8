/*
 * Keeps which servers and which account belong to an agent's project, and turns them into the
 * endpoint addresses and accounts of the service calls. Store fills three maps, by project, by
 * platform and by agent; the look-ups read them under one library-wide mutex and copy the values
 * out before it is released. An endpoint is the base address found for a server kind, joined with
 * a path from ServUrl.ini. The proxy pool at the end hands out proxies that are set up and clears
 * them as they come back, under a mutex of its own.
 */
#include "EndpointText.h"
#include "ExtractCall.h"

#include "ServerPaths/ServerPaths.h"
#include "os/Profile.h"
#include "os/TextCodec.h"

namespace SvcExtract_Serv {

std::mutex& LibraryMutex()
{
    static std::mutex mutex;
    return mutex;
}

CServUrlMng& ServUrls()
{
    static CServUrlMng* urls = new CServUrlMng;  // lives as long as the process
    return *urls;
}

IServUrl* GetServUrlInterface() { return &ServUrls(); }

// Agent 42 with the key "abc" gives "42abc". Store and the look-ups must build it alike.
CString ProjectKey(int agentId, const CString& projKey)
{
    CString key;
    key.Format(L"%d%s", agentId, projKey.GetString());
    return key;
}

bool CServUrlMng::GetServUrl(int agentId, const CString& projKey, int kind, ExtractConnInfo& info)
{
    std::lock_guard<std::mutex> lock(LibraryMutex());
    const auto it = projects_.find(ProjectKey(agentId, projKey));
    if (it == projects_.end()) return false;
    const ServerInfoEntry& e = it->second;
    // Filled before the address is chosen, so a kind without an address returns false but still
    // hands over the account.
    info.userName = e.user;
    info.password = e.password;
    info.enterpriseId = e.enterprise;
    switch (kind) {
    case kExtractServer: info.baseUrl = e.extract; break;
    case kPlatformServer: info.baseUrl = e.platform; break;
    case kDocumentServer: info.baseUrl = e.mongodb; break;
    case kManagementServer: info.baseUrl = e.management; break;
    default: info.baseUrl.Empty(); break;
    }
    return !info.baseUrl.IsEmpty();
}

bool CServUrlMng::GetProjAccount(int agentId, const CString& projKey, CString& user, CString& password,
                                 CString& enterprise)
{
    std::lock_guard<std::mutex> lock(LibraryMutex());
    const auto it = projects_.find(ProjectKey(agentId, projKey));
    if (it == projects_.end()) return false;
    user = it->second.user;
    password = it->second.password;
    enterprise = it->second.enterprise;
    return true;
}

bool CServUrlMng::GetAgentAccount(int agentId, CString& user, CString& password, CString& enterprise)
{
    // The inner block ends the lock before GetProjAccount takes the same mutex; one thread must
    // not lock a std::mutex twice.
    CString key;
    {
        std::lock_guard<std::mutex> lock(LibraryMutex());
        const auto it = agents_.find(agentId);
        if (it == agents_.end()) return false;
        key = it->second;
    }
    return GetProjAccount(agentId, key, user, password, enterprise);
}

bool CServUrlMng::FindServer(const CString& platform, ServerInfoEntry& entry)
{
    std::lock_guard<std::mutex> lock(LibraryMutex());
    const auto it = servers_.find(platform);
    if (it == servers_.end()) return false;
    entry = it->second;
    return true;
}

void CServUrlMng::Store(int agentId, const CString& projKey, const ServerInfoEntry& entry)
{
    // One lock covers the three maps, so a reader cannot find an agent whose project is not stored
    // yet.
    std::lock_guard<std::mutex> lock(LibraryMutex());
    projects_[ProjectKey(agentId, projKey)] = entry;
    servers_[entry.platform] = entry;
    agents_[agentId] = projKey;
}

Account AccountOf(int agentId, const CString& projKey)
{
    CString user, password, enterprise;
    // An unregistered project leaves the texts empty, and send is true all the same.
    ServUrls().GetProjAccount(agentId, projKey, user, password, enterprise);
    return {Utf8(user), Utf8(password), Utf8(enterprise), true};
}

Account AccountFrom(const ProjServerInfo& info)
{
    return {Utf8(info.userName), Utf8(info.password), Utf8(info.enterpriseId), true};
}

CString GetServKindName(int kind)
{
    switch (kind) {
    case kExtractServer: return L"extract";
    case kPlatformServer: return L"qx";
    case kDocumentServer: return L"mongodb";
    case kManagementServer: return L"management";
    default: return L"";
    }
}

namespace {

std::string Compose(const CString& base, const CString& section)
{
    const CString ini = GetServerPaths()->GetConfigFolder() + L"ServUrl.ini";
    const CString relative =
        section.IsEmpty() ? CString() : os::GetPrivateProfileString(section, L"url", L"", ini, 260);
    return os::text::ToGbk(JoinEndpoint(base, relative));
}

}  // namespace

std::string GetEndpointByKind(const CString& projKey, int kind, int agentId)
{
    ExtractConnInfo info;
    // The result is not needed: without an address the endpoint is the bare path, and the call
    // reports the missing host.
    ServUrls().GetServUrl(agentId, projKey, kind, info);
    return Compose(info.baseUrl, GetServKindName(kind));
}

std::string GetEndpointFromBase(const CString& base) { return Compose(base, L"qx"); }

void SetUpProxy(Proxy& proxy)
{
    // UTF-8 texts both ways, compressed replies accepted, no attachments: the toolbox's modes.
    TKVX_TOOLBOX::InitSoapContext(proxy.soap);
}

std::unique_ptr<Proxy> ProxyPool::Take()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!free_.empty()) {
            std::unique_ptr<Proxy> proxy = std::move(free_.back());
            free_.pop_back();
            return proxy;
        }
    }
    // Built outside the lock, so other threads need not wait for it.
    auto proxy = std::make_unique<Proxy>();
    SetUpProxy(*proxy);
    return proxy;
}

void ProxyPool::Give(std::unique_ptr<Proxy> proxy)
{
    // soap_destroy has to run before soap_end. Both run before the proxy is back in the list,
    // while no other thread can take it.
    soap_destroy(proxy->soap);
    soap_end(proxy->soap);
    TKVX_TOOLBOX::ClearSoapCookies(proxy->soap);
    std::lock_guard<std::mutex> lock(mutex_);
    free_.push_back(std::move(proxy));
}

}  // namespace SvcExtract_Serv
