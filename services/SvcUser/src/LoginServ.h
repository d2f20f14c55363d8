#pragma once

#include "ServBase.h"
#include "SvcUser/SignInServices.h"

namespace svcuser {

class CWSInLogin : public NORQ_WSNS::IInput, public NORQ_WSNS::IWSInLogin, public UserSoap::ns1__login {
public:
    CWSInLogin();
    CString GetName() override { return NORQ_WSNS::kServLogin; }
    void SetUserName(const std::wstring& strUserName) override;
    void SetPassword(const std::wstring& strPassword) override;
    void SetInnetIp(const std::wstring& strIp) override;
    void SetEnterpriseId(const std::wstring& strEnterpriseId) override;
    void SetHardwareCodes(const std::wstring& strCodes, bool bAdmin) override;
    void SetVersion(const std::wstring& strVersion) override;

private:
    UserSoap::ns1__loginParam m_param;
    std::string m_strUserName;
    std::string m_strPassword;
    std::string m_strInnetIp;
    std::string m_strEnterpriseId;
    std::string m_strHardwareCodes;
    std::string m_strVersion;
};

class CWSOutLogin : public NORQ_WSNS::IOutput, public NORQ_WSNS::IWSOutLogin, public UserSoap::ns1__loginResponse {
public:
    CString GetName() override { return NORQ_WSNS::kServLogin; }
    int GetLoginResult(int* pUserId, int* pSessionTimeout, CString* pRoleName, CString* pUpConfig,
                       int* pStatus) override;
};

class CLoginServ : public CUserServT<CWSInLogin, CWSOutLogin, UserSoap::ns1__login, UserSoap::ns1__loginResponse> {
public:
    CLoginServ() : CUserServT(NORQ_WSNS::kServLogin, L"login", &UserProxy::login) {}
    // 1 on success, else the error type of the fault.
    int Run() override;
};

}  // namespace svcuser
