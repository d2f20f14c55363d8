#pragma once

// Single sign-on at the central authentication server over plain HTTP, and the sign-on manager.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Nexus/ServMgrBase.h"
#include "Nexus/Web.h"
#include "os/Export.h"

namespace BASECORE {
namespace WEB {

struct StCASInput {
    int kind = 0;             // 0 sign-on, 1 follow-up
    std::string userName;     // UTF-8
    std::string password;     // UTF-8
    std::string followUpUrl;  // UTF-8
};

class KVX_API IWebCAS {
public:
    virtual void SetCASInput(const StCASInput& input) = 0;
    virtual ~IWebCAS() = default;
};

class KVX_API IICAS {
public:
    virtual void SetUserName(const std::wstring& name) = 0;
    virtual void SetPassword(const std::wstring& password) = 0;
    virtual void SetProductId(const std::wstring& productId) = 0;
    virtual ~IICAS() = default;
};

class KVX_API IOCAS {
public:
    virtual bool GetResult() = 0;
    virtual ~IOCAS() = default;
};

// The process-wide cookie table and replay list of the sign-on runner (copies, under their lock).
KVX_API std::map<std::string, std::string> CasCookieTable();
KVX_API std::vector<std::wstring> CasReplayList();
// Empties both (a process that signs on afresh, or a test that must not replay an earlier one).
KVX_API void ClearCasCookies();

// A new sign-on runner ("WS_CAS").
KVX_API IWebRunner* NewCasRunner();

}  // namespace WEB
}  // namespace BASECORE

namespace KVXAPP {
namespace CAS {

class KVX_API ICasMgr {
public:
    virtual ~ICasMgr() = default;
    virtual bool Login(const std::wstring& user, const std::wstring& password, const std::wstring& server,
                       const std::wstring& productId) = 0;
    virtual int GetErrorCode() = 0;
    virtual void GetErrorInfo(std::wstring& info) = 0;
};

class KVX_API CCasMgr : public ICasMgr, public BASECORE::WEB::CServMgrBase {
public:
    CCasMgr();
    bool Login(const std::wstring& user, const std::wstring& password, const std::wstring& server,
               const std::wstring& productId) override;
    int GetErrorCode() override;
    void GetErrorInfo(std::wstring& info) override;
    void ReleaseObject() override {}
    std::shared_ptr<BASECORE::WEB::IServiceObject> ServResponse(BASECORE::WEB::IWebServ* service) override;

private:
    BASECORE::WEB::StServError m_error;
};

KVX_API ICasMgr* CreateCASMgr();

}  // namespace CAS
}  // namespace KVXAPP
