#pragma once

#include "ServBase.h"
#include "SvcUser/SignInServices.h"

namespace svcuser {

class CWSInExitByUserName : public NORQ_WSNS::IInput,
                            public NORQ_WSNS::IWSInExitByUserName,
                            public UserSoap::ns1__exitByUserName {
public:
    CString GetName() override { return NORQ_WSNS::kServExitByUserName; }
    void SetUserName(const std::wstring& strUserName) override;

private:
    std::string m_strUserName;
};

class CWSOutExitByUserName : public NORQ_WSNS::IOutput,
                             public NORQ_WSNS::IWSOutExitByUserName,
                             public UserSoap::ns1__exitByUserNameResponse {
public:
    CString GetName() override { return NORQ_WSNS::kServExitByUserName; }
    bool GetResult() override { return return_; }
};

class CExitByUserNameServ : public CUserServT<CWSInExitByUserName, CWSOutExitByUserName, UserSoap::ns1__exitByUserName,
                                              UserSoap::ns1__exitByUserNameResponse> {
public:
    CExitByUserNameServ() : CUserServT(NORQ_WSNS::kServExitByUserName, L"exitByUserName", &UserProxy::exitByUserName) {}
    int Run() override;
};

}  // namespace svcuser
