#include "Nexus/BaseTools.h"
#include "Nexus/Cas.h"

namespace KVXAPP {
namespace CAS {

using namespace BASECORE::WEB;

namespace {
const wchar_t* const kCasService = L"WS_CAS";
}

CCasMgr::CCasMgr() : CServMgrBase(L"CENTRALAUTHENTICATIONSERVICE_MGR ") {}

bool CCasMgr::Login(const std::wstring& user, const std::wstring& password, const std::wstring& server,
                    const std::wstring& productId)
{
    auto input = [&](IWebServ* service) {
        if (auto* cas = dynamic_cast<IICAS*>(service->GetInput())) {
            cas->SetUserName(user);
            cas->SetPassword(password);
            cas->SetProductId(productId);
        }
        std::wstring address = server;
        BASETOOLS::StringReplace(address, L"http://", L"");  // "https://" stays: the host is reached by TLS
        service->SetServHost(address);
    };
    void* handle = StartServ(
        input, [this](IWebServ* s) { return ServResponse(s); }, kCasService);
    if (!handle) {
        m_error = StServError();
        m_error.faultText = kServiceUnavailable;
        return false;
    }
    auto* service = static_cast<IWebServ*>(handle);
    auto answer = std::dynamic_pointer_cast<CKVXBaseData<bool>>(DoServResponse(service));
    UnRegister(service);
    return answer && answer->GetData();
}

int CCasMgr::GetErrorCode() { return m_error.code; }

void CCasMgr::GetErrorInfo(std::wstring& info) { info = m_error.faultText; }

std::shared_ptr<IServiceObject> CCasMgr::ServResponse(IWebServ* service)
{
    if (service->GetName() != kCasService) return nullptr;
    service->GetErrorInfo(m_error);
    auto* output = dynamic_cast<IOCAS*>(service->GetOutput());
    return std::make_shared<CKVXBaseData<bool>>(output && output->GetResult());
}

ICasMgr* CreateCASMgr() { return new CCasMgr; }

}  // namespace CAS
}  // namespace KVXAPP
