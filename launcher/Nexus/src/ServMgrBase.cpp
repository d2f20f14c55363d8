#include "Nexus/ServMgrBase.h"

#include "Nexus/WebMgr.h"

namespace BASECORE {
namespace WEB {

CServMgrBase::CServMgrBase(const std::wstring& name) : FRAME::CMgrObject(name) {}

CServMgrBase::~CServMgrBase() = default;

void CServMgrBase::ReleaseObject() { m_calls.clear(); }

std::shared_ptr<IServiceObject> CServMgrBase::ServResponse(IWebServ*) { return nullptr; }

std::shared_ptr<IWebServ> CServMgrBase::GetWebServ(const std::wstring& serviceName, const std::wstring& managerName)
{
    FRAME::IBaseCoreData* data = GetBaseCoreData();
    auto* web = data ? dynamic_cast<IWebMgr*>(data->GetManager(managerName)) : nullptr;
    return web ? web->GetWebServObj(serviceName) : nullptr;
}

void* CServMgrBase::Start(std::function<void(IWebServ*)> input, ResponseStep response, IServiceCB* adapter,
                          const std::wstring& serviceName, bool wait)
{
    auto call = std::make_shared<StServCall>();
    call->adapter.reset(adapter);
    call->service = GetWebServ(serviceName, L"AppWebServiceMgr");
    IWebServ* service = call->service.get();
    if (!service) return nullptr;
    input(service);
    call->response = std::move(response);
    m_calls[service] = call;
    service->Attach(this, 5);
    service->Run();
    if (wait) service->Wait();
    return service;
}

std::shared_ptr<IServiceObject> CServMgrBase::DoServResponse(IWebServ* service)
{
    std::shared_ptr<IServiceObject> answer = ServResponse(service);
    SetErrorInfo(service, answer);
    return answer;
}

void CServMgrBase::SetErrorInfo(IWebServ* service, const std::shared_ptr<IServiceObject>& answer)
{
    auto* set = dynamic_cast<IServiceObjectSet*>(answer.get());
    if (!set) return;
    StServError error;
    service->GetErrorInfo(error);
    if (error.code == 0) return;
    set->SetError(error.code);
    set->SetErrorCode(error.faultCode);
    set->SetErrorInfo(error.faultText);
}

void CServMgrBase::UnRegister(IWebServ* service)
{
    const auto it = m_calls.find(service);
    if (it == m_calls.end()) return;
    service->Detach(this);
    m_calls.erase(it);
}

void CServMgrBase::ReSet(void* handle, boost::any& observer)
{
    const auto it = m_calls.find(static_cast<IWebServ*>(handle));
    if (it == m_calls.end()) return;
    if (!it->second->adapter || it->second->adapter->IsNullObserver(observer)) {
        it->first->Detach(this);
        m_calls.erase(it);
        return;
    }
    it->second->adapter->ResetObserver(observer);
}

void CServMgrBase::NotifyWSEvent(IWebServ* service)
{
    const auto it = m_calls.find(service);
    if (it == m_calls.end()) return;
    const std::shared_ptr<StServCall> call = it->second;  // kept while its query runs
    std::shared_ptr<IServiceObject> answer = call->response ? call->response(service) : nullptr;
    SetErrorInfo(service, answer);
    if (call->adapter) call->adapter->Invoke(service, answer);
    UnRegister(service);
}

}  // namespace WEB
}  // namespace BASECORE
