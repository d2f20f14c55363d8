#pragma once

// The base of the service managers: asks the web manager for a service object, gives it its
// input, keeps the pending call, and turns its end into the caller's result with its error state.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include <boost/any.hpp>

#include "Nexus/Frame.h"
#include "Nexus/Results.h"
#include "Nexus/Web.h"
#include "os/Export.h"

namespace BASECORE {
namespace WEB {

using ResponseStep = std::function<std::shared_ptr<IServiceObject>(IWebServ*)>;

struct StServCall {
    std::shared_ptr<IServiceCB> adapter;
    ResponseStep response;
    std::shared_ptr<IWebServ> service;
};

// The text of a call that found no web manager or no service of its name.
constexpr const wchar_t* kServiceUnavailable = L"服务不可用";

class KVX_API CServMgrBase : public FRAME::CMgrObject, public IWSObserver {
public:
    ~CServMgrBase() override;
    void InitObject() override {}
    void ConnectObject() override {}
    void ReleaseObject() override;
    virtual std::shared_ptr<IServiceObject> ServResponse(IWebServ* service);
    void NotifyWSEvent(IWebServ* service) override;

protected:
    explicit CServMgrBase(const std::wstring& name);

    std::shared_ptr<IWebServ> GetWebServ(const std::wstring& serviceName, const std::wstring& managerName);

    // Null when there is no service object to run (no web manager or no such service).
    template <class InputStep>
    void* StartServ(InputStep input, ResponseStep response, IServiceCB* adapter, const std::wstring& serviceName)
    {
        return Start(std::function<void(IWebServ*)>(input), std::move(response), adapter, serviceName, false);
    }
    template <class InputStep>
    void* StartServ(InputStep input, ResponseStep response, const std::wstring& serviceName)
    {
        return Start(std::function<void(IWebServ*)>(input), std::move(response), nullptr, serviceName, true);
    }

    std::shared_ptr<IServiceObject> DoServResponse(IWebServ* service);
    void SetErrorInfo(IWebServ* service, const std::shared_ptr<IServiceObject>& answer);
    void UnRegister(IWebServ* service);
    void ReSet(void* handle, boost::any& observer);

    // The error-flagged answer of a call that could not start.
    template <class Result>
    static std::shared_ptr<Result> Unavailable(std::shared_ptr<Result> answer)
    {
        if (auto* set = dynamic_cast<IServiceObjectSet*>(answer.get())) {
            set->SetError(-1);
            set->SetErrorCode(L"-1");
            set->SetErrorInfo(kServiceUnavailable);
        }
        return answer;
    }

private:
    void* Start(std::function<void(IWebServ*)> input, ResponseStep response, IServiceCB* adapter,
                const std::wstring& serviceName, bool wait);

    std::map<IWebServ*, std::shared_ptr<StServCall>> m_calls;
};

}  // namespace WEB
}  // namespace BASECORE
