#include "Nexus/WebMgr.h"

#include <memory>

#include "Nexus/BaseTools.h"
#include "Nexus/Cas.h"
#include "Nexus/ClientUpdate.h"
#include "Nexus/VarConfig.h"
#include "ServProxy.h"
#include "ServiceIO.h"
#include "XmlKit/XMLTreeCreator.h"
#include "XmlWalk.h"

namespace BASECORE {
namespace WEB {

CWebThreadDataDestroyer::~CWebThreadDataDestroyer()
{
    for (;;) {
        std::lock_guard<std::recursive_mutex> lock(m_listMutex);
        if (m_proxies.empty()) break;
        CWebServProxy* proxy = m_proxies.front();
        proxy->HandBack(*this);
        m_proxies.pop_front();
    }
}

void CWebThreadDataDestroyer::AddProxy(CWebServProxy* proxy)
{
    std::lock_guard<std::recursive_mutex> lock(m_listMutex);
    m_proxies.push_back(proxy);
}

void CWebThreadDataDestroyer::RemoveProxy(CWebServProxy* proxy)
{
    std::lock_guard<std::recursive_mutex> lock(m_listMutex);
    for (auto it = m_proxies.begin(); it != m_proxies.end(); ++it) {
        if (*it == proxy) {
            m_proxies.erase(it);
            return;
        }
    }
}

void CWebThreadDataDestroyer::QueueHolder(CServHolder* holder) { Queue(holder); }

CWebMgr::CWebMgr(const std::wstring& name)
    : FRAME::CMgrObject(name), m_destroyer(new CWebThreadDataDestroyer), m_link(std::make_shared<WebMgrLink>())
{
    m_link->manager = this;
}

CWebMgr::~CWebMgr() { ReleaseObject(); }

void CWebMgr::InitObject()
{
    std::list<IWebRunner*> runners{NewCasRunner(), SASS::NewServUrlRunner(), CUpdate::NewUpgradeInfoRunner(),
                                   CUpdate::NewServerVersionRunner()};
    auto* vars = GetBaseCoreData()
                     ? dynamic_cast<CONFIG::IVarConfigMgr*>(GetBaseCoreData()->GetManager(L"AppVarConfigMgr"))
                     : nullptr;
    const std::wstring path = vars ? vars->GetValue(L"AppWebServiceFile") : std::wstring();
    if (path.empty()) {
        for (IWebRunner* runner : runners) delete runner;
        return;
    }
    LoadServicesFile(path, runners);
    RegisterServices(runners);
}

bool CWebMgr::LoadServicesFile(const std::wstring& path, std::list<IWebRunner*>& runners)
{
    std::unique_ptr<XmlKit::IXMLTree> tree;
    XmlKit::CXMLTreeCreator::Allocate(tree);
    if (!tree->LoadFile(path)) return false;
    tree->EnterNode(L"services");
    int modules = 0;
    tree->GetChildCount(L"module", modules);
    for (int i = 0; i < modules; ++i) {
        if (!nexus::EnterChildNode(*tree, i)) break;
        const int endpoints = nexus::CountChildNodes(*tree);
        for (int e = 0; e < endpoints; ++e) {
            if (!nexus::EnterChildNode(*tree, e)) break;
            CString server, endPort;
            tree->GetAttribute(L"name", server);
            if (tree->GetAttribute(L"endPort", endPort)) {
                const int bound = nexus::CountChildNodes(*tree);
                for (int r = 0; r < bound; ++r) {
                    if (!nexus::EnterChildNode(*tree, r)) break;
                    CString name;
                    tree->GetAttribute(L"name", name);
                    for (IWebRunner* runner : runners) {
                        if (runner->GetName() == name) {
                            runner->SetEndPort(endPort);
                            runner->SetServName(server);
                            break;
                        }
                    }
                    tree->GoParent();
                }
            }
            tree->GoParent();
        }
        tree->GoParent();
    }
    return true;
}

void CWebMgr::RegisterServices(std::list<IWebRunner*>& runners)
{
    for (IWebRunner* raw : runners) {
        std::shared_ptr<IWebRunner> runner(raw);
        runner->SetNetWorker(GetNetWorker());
        m_runners.push_back(runner);
        if (runner->GetName() == L"WS_CAS") m_sso = runner;
    }
}

INetWorker* CWebMgr::GetNetWorker()
{
    if (!m_worker) m_worker = std::make_shared<CNetWorker>();
    return m_worker.get();
}

std::shared_ptr<IWebServ> CWebMgr::GetWebServObj(const std::wstring& name)
{
    if (!m_destroyer) return nullptr;
    std::shared_ptr<IWebRunner> found;
    for (const auto& runner : m_runners) {
        if (runner->GetName() == name) {
            found = runner;
            break;
        }
    }
    if (!found) return nullptr;
    std::shared_ptr<IWebRunner> runner = found->IsAsync() ? std::shared_ptr<IWebRunner>(found->Clone()) : found;
    auto proxy = std::make_shared<CWebServProxy>(runner, m_link);
    proxy->SetSsoRunner(m_sso);
    m_destroyer->AddProxy(proxy.get());
    return proxy;
}

std::wstring CWebMgr::GetServHost(const std::wstring& serverName)
{
    const auto it = m_hosts.find(serverName);
    return it == m_hosts.end() ? std::wstring() : it->second;
}

void CWebMgr::ReSetServHost(const std::wstring&)
{
    for (const auto& runner : m_runners) runner->SetServHost(L"");
    m_hosts.clear();
    auto* sas = GetBaseCoreData()
                    ? dynamic_cast<KVXAPP::SASS::IQvwsSasMgr*>(GetBaseCoreData()->GetManager(L"KVX_QvwsSas_MGR"))
                    : nullptr;
    if (!sas) return;
    KVXAPP::SASS::ServerUrlsResult list;
    sas->ServiceGetServUrl(list);
    if (!list) return;
    for (list->First(); !list->IsDone(); list->Next()) {
        auto entry = list->CurrentItem();
        if (!entry) continue;
        std::wstring address = entry->serverURL;
        BASETOOLS::StringReplace(address, L"http://", L"");  // "https://" stays: the host is reached by TLS
        for (const auto& runner : m_runners)
            if (runner->GetServName() == entry->serverName) runner->SetServHost(address);
        m_hosts[entry->serverName] = address;
    }
}

void CWebMgr::ReleaseObject()
{
    std::lock_guard<std::mutex> lock(m_link->mutex);
    delete m_destroyer;
    m_destroyer = nullptr;
    m_link->manager = nullptr;
    m_runners.clear();
    m_sso.reset();
}

void CWebMgr::RemoveWebProxy(CWebServProxy* proxy)
{
    if (m_destroyer) m_destroyer->RemoveProxy(proxy);
}

void CWebMgr::FreeServ(CServHolder* holder)
{
    if (m_destroyer) m_destroyer->QueueHolder(holder);
    else delete holder;
}

}  // namespace WEB
}  // namespace BASECORE
