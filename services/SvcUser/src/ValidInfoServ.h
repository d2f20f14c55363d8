#pragma once

#include "ServBase.h"
#include "SvcUser/SignInServices.h"

namespace svcuser {

class CWSInValidInfo : public NORQ_WSNS::IInput, public NORQ_WSNS::IWSInValidInfo, public UserSoap::ns1__ValidInfo {
public:
    CString GetName() override { return NORQ_WSNS::kServValidInfo; }
    void SetUserName(const std::wstring& strUserName) override;
    void SetPassword(const std::wstring& strPassword) override;

private:
    std::string m_strUserName;
    std::string m_strPassword;
};

class CWSOutValidInfo : public NORQ_WSNS::IOutput,
                        public NORQ_WSNS::IWSOutValidInfo,
                        public UserSoap::ns1__ValidInfoResponse {
public:
    CString GetName() override { return NORQ_WSNS::kServValidInfo; }
    int GetValidResult(int* pStatus, std::vector<NORQ_WSNS::EnterprisePair>* pEnterprises) override;
};

class CValidInfoServ
    : public CUserServT<CWSInValidInfo, CWSOutValidInfo, UserSoap::ns1__ValidInfo, UserSoap::ns1__ValidInfoResponse> {
public:
    CValidInfoServ() : CUserServT(NORQ_WSNS::kServValidInfo, L"ValidInfo", &UserProxy::ValidInfo) {}
    // 1 on success, else the error type of the fault.
    int Run() override;
};

}  // namespace svcuser
