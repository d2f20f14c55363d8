#pragma once

#include "ServBase.h"
#include "SvcUser/SignInServices.h"

namespace svcuser {

class CWSInExitOrOnLine : public NORQ_WSNS::IInput,
                          public NORQ_WSNS::IWSInExitOrOnLine,
                          public UserSoap::ns1__exitOrOnline {
public:
    CString GetName() override { return NORQ_WSNS::kServExitOrOnLine; }
    void SetStatus(const std::wstring& strStatus) override;
    // Whether a failure is told to the user: only when signing out.
    bool IsSignOut() const { return m_strStatus == "1"; }

private:
    std::string m_strStatus;
};

class CWSOutExitOrOnLine : public NORQ_WSNS::IOutput,
                           public NORQ_WSNS::IWSOutExitOrOnLine,
                           public UserSoap::ns1__exitOrOnlineResponse {
public:
    CString GetName() override { return NORQ_WSNS::kServExitOrOnLine; }
};

class CExitOrOnLineServ : public CUserServT<CWSInExitOrOnLine, CWSOutExitOrOnLine, UserSoap::ns1__exitOrOnline,
                                            UserSoap::ns1__exitOrOnlineResponse> {
public:
    CExitOrOnLineServ() : CUserServT(NORQ_WSNS::kServExitOrOnLine, L"exitOrOnline", &UserProxy::exitOrOnline) {}
    int Run() override;
};

}  // namespace svcuser
