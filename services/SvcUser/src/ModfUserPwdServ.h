#pragma once

#include "ServBase.h"
#include "SvcUser/UserAdminServices.h"

namespace svcuser {

class CWSInModfUserPwd : public NORQ_WSNS::IInput,
                         public NORQ_WSNS::IWSInModfUserPwd,
                         public UserSoap::ns1__editPassword {
public:
    CString GetName() override { return NORQ_WSNS::kServModfUserPwd; }
    void SetUserId(int n) override { userId = n; }
    void SetOldPassword(const std::wstring& strOld) override;
    void SetNewPassword(const std::wstring& strNew) override;

private:
    std::string m_strOldPassword;
    std::string m_strNewPassword;
};

class CWSOutModfUserPwd : public NORQ_WSNS::IOutput,
                          public NORQ_WSNS::IWSOutModfUserPwd,
                          public UserSoap::ns1__editPasswordResponse {
public:
    CString GetName() override { return NORQ_WSNS::kServModfUserPwd; }
    bool GetResult(CString* pText) override;
};

class CModfUserPwdServ : public CUserServT<CWSInModfUserPwd, CWSOutModfUserPwd, UserSoap::ns1__editPassword,
                                           UserSoap::ns1__editPasswordResponse> {
public:
    CModfUserPwdServ() : CUserServT(NORQ_WSNS::kServModfUserPwd, L"editPassword", &UserProxy::editPassword) {}
};

}  // namespace svcuser
