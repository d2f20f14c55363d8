#pragma once

// The web-service manager: makes the built-in runners, binds them to endpoints and server names as
// the services file says, hands out a fresh service object (proxy) per call, re-addresses the
// runners from the server list, and disposes of finished calls in the background.

#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "Nexus/Frame.h"
#include "Nexus/MsgWnd.h"
#include "Nexus/Web.h"
#include "os/Export.h"

namespace BASECORE {
namespace WEB {

class CWebServProxy;
class CServHolder;
class CWebMgr;

class KVX_API IWebMgr {
public:
    virtual ~IWebMgr() = default;
    virtual void ReSetServHost(const std::wstring& unused) = 0;
    virtual std::wstring GetServHost(const std::wstring& serverName) = 0;
    virtual INetWorker* GetNetWorker() = 0;
    virtual std::shared_ptr<IWebServ> GetWebServObj(const std::wstring& name) = 0;
};

// What a proxy needs of its manager; cut when the manager is released, so that a proxy that
// outlives the release touches none of the manager's hooks.
struct WebMgrLink {
    std::mutex mutex;
    CWebMgr* manager = nullptr;
};

class KVX_API CWebThreadDataDestroyer : public CThreadDataDestroyer {
public:
    ~CWebThreadDataDestroyer() override;
    void AddProxy(CWebServProxy* proxy);
    void RemoveProxy(CWebServProxy* proxy);
    void QueueHolder(CServHolder* holder);

private:
    std::recursive_mutex m_listMutex;
    std::list<CWebServProxy*> m_proxies;
};

class KVX_API CWebMgr : public FRAME::CMgrObject, public IWebMgr {
public:
    explicit CWebMgr(const std::wstring& name = L"AppWebServiceMgr");
    ~CWebMgr() override;

    void InitObject() override;
    void ConnectObject() override {}
    void ReleaseObject() override;

    void ReSetServHost(const std::wstring& unused) override;
    std::wstring GetServHost(const std::wstring& serverName) override;
    INetWorker* GetNetWorker() override;
    std::shared_ptr<IWebServ> GetWebServObj(const std::wstring& name) override;

    void RegisterServices(std::list<IWebRunner*>& runners);
    // Called by a proxy's destructor.
    void RemoveWebProxy(CWebServProxy* proxy);
    void FreeServ(CServHolder* holder);

    // Reads the services file at `path` into the runners; false when it cannot be loaded.
    static bool LoadServicesFile(const std::wstring& path, std::list<IWebRunner*>& runners);

private:
    std::shared_ptr<CNetWorker> m_worker;
    std::list<std::shared_ptr<IWebRunner>> m_runners;
    std::shared_ptr<IWebRunner> m_sso;
    std::map<std::wstring, std::wstring> m_hosts;
    CWebThreadDataDestroyer* m_destroyer;
    std::shared_ptr<WebMgrLink> m_link;
};

}  // namespace WEB
}  // namespace BASECORE
