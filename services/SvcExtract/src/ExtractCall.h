#pragma once
// What every call of the library shares: the proxy, the account that travels in the SOAP header,
// the endpoints composed from the server-address cache and "ServUrl.ini", and one call run in the
// toolbox's frame (time-outs, reply memory, one fault report).
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "CommonKit/SoapCall.h"
#include "CommonKit/SoapText.h"
#include "ExtractSoapExtractMutualSCAServiceImplServiceSoapBindingProxy.h"
#include "SoapEnv/AccountHeader.h"
#include "SvcExtract/ExtractServices.h"
#include "os/TextCodec.h"

namespace SvcExtract_Serv {

using Proxy = ExtractSoap::ExtractMutualSCAServiceImplServiceSoapBindingProxy;

// Guards the library's caches and singletons; never held during a call.
std::mutex& LibraryMutex();

// The account of a call, as UTF-8 texts for the header.
struct Account {
    std::string user;
    std::string password;
    std::string enterprise;
    bool send = true;  // false: no header at all
};
Account AccountOf(int agentId, const CString& projKey);
Account AccountFrom(const ProjServerInfo& info);

// The seven texts kept per project and per platform address.
struct ServerInfoEntry {
    CString extract, mongodb, management, platform, user, password, enterprise;
};

class CServUrlMng final : public IServUrl {
public:
    bool GetServUrl(int agentId, const CString& projKey, int kind, ExtractConnInfo& info) override;
    bool GetProjAccount(int agentId, const CString& projKey, CString& user, CString& password, CString& enterprise);
    // The account registered for an agent id under any key; false when there is none.
    bool GetAgentAccount(int agentId, CString& user, CString& password, CString& enterprise);
    bool FindServer(const CString& platform, ServerInfoEntry& entry);
    void Store(int agentId, const CString& projKey, const ServerInfoEntry& entry);

private:
    std::map<CString, ServerInfoEntry> projects_;  // "%d%s" of agent id and key
    std::map<CString, ServerInfoEntry> servers_;   // platform address
    std::map<int, CString> agents_;                // agent id -> its latest project key
};
CServUrlMng& ServUrls();

CString ProjectKey(int agentId, const CString& projKey);
CString GetServKindName(int kind);
// The endpoint of a call for a project and server kind: the cached base, one "/", and the "url"
// of the kind's section of "ServUrl.ini" (read anew every time); GBK text.
std::string GetEndpointByKind(const CString& projKey, int kind, int agentId);
// The same for a given base address and the section "qx".
std::string GetEndpointFromBase(const CString& base);

// A proxy set up for this library's calls.
void SetUpProxy(Proxy& proxy);

// The proxies of a service object whose calls build their request afresh: made at its first call and
// kept for the next ones, where a context made and freed for each call cost more than a short call's
// own work. A call takes a free one, or a new one while every one is in a call, so threads may call
// at once; it goes back without its reply's data and cookies, so the next call goes out as on a
// fresh context.
class ProxyPool {
public:
    std::unique_ptr<Proxy> Take();
    void Give(std::unique_ptr<Proxy> proxy);

private:
    std::mutex mutex_;
    std::vector<std::unique_ptr<Proxy>> free_;
};

// The proxy of one call, taken from its service object's pool and given back after the call.
class OneCall {
public:
    explicit OneCall(ProxyPool& pool) : pool_(pool), held_(pool.Take()), proxy(*held_) {}
    ~OneCall() { pool_.Give(std::move(held_)); }
    OneCall(const OneCall&) = delete;
    OneCall& operator=(const OneCall&) = delete;

private:
    ProxyPool& pool_;
    std::unique_ptr<Proxy> held_;

public:
    Proxy& proxy;
};

// Runs one call with the account in the header and the endpoint; a failure is reported under the
// label and answers false.
template <class Call>
bool RunCall(Proxy& proxy, const Account& account, const std::string& endpoint, const wchar_t* label, Call&& call)
{
    TKVX_TOOLBOX::PrepareSoapCall(proxy.soap, false);
    if (account.send) soap_env::AttachAccountHeader(proxy.soap, account.user, account.password, account.enterprise);
    const int result = call(endpoint.c_str());
    proxy.soap->header = nullptr;
    if (result == SOAP_OK) return true;
    TKVX_TOOLBOX::ReportSoapFault(proxy.soap, label, false, endpoint.c_str());
    return false;
}

// Reply texts.
inline CString Text(const std::string* utf8) { return TKVX_TOOLBOX::FromReplyUtf8(utf8); }
inline std::string Utf8(const CString& text) { return os::text::ToUtf8(text); }

}  // namespace SvcExtract_Serv
