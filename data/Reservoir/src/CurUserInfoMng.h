#pragma once

#include "PermissionInfo.h"
#include "Reservoir/ICurUserInfoMng.h"

// What a successful sign-in stores in the record.
struct StSignInRecord {
    CString strUserName;  // as the caller passed it
    CString strPassword;  // as sent: the digest
    CString strEnterpriseId;
    CString strInnerNetIp;
    int nUserId = 0;
    int nSessionTimeout = 0;
    CString strRoleName;
    CString strRightsText;
};

// The one current user record of the process.
class CCurUserInfoMng : public ICurUserInfoMng {
public:
    // The local side of the session as the server is told it.
    static constexpr const wchar_t* kOuterIp = L"127.0.0.1";

    int GetUserId() override { return m_nUserId; }
    int GetUserValue2() override { return m_nUserValue2; }
    int GetSessionTimeout() override { return m_nSessionTimeout; }
    CString GetUserName() override { return m_strUserName; }
    CString GetPassword() override { return m_strPassword; }
    CString GetEnterpriseId() override { return m_strEnterpriseId; }
    EnterpriseList GetEnterpriseList() override { return m_lstEnterprise; }
    CString GetInnerNetIp() override { return m_strInnerNetIp; }
    CString GetOuterIp() override { return m_strOuterIp; }
    CString GetRoleName() override { return m_strRoleName; }
    KVX_PERMISSION::IPermissionInfo* GetPermissionInfo() override { return &m_permission; }
    void SetEnterpriseId(const CString& strEnterpriseId) override { m_strEnterpriseId = strEnterpriseId; }
    CString GetServiceEndpoint() override;

    // A validation's result: the record is reset and the enterprise list replaced.
    void StoreValidation(const EnterpriseList& lstEnterprise);
    // A sign-in's result: the record is reset and filled; the rights are rebuilt.
    void StoreSignIn(const StSignInRecord& rec);
    // A changed password, as the server now knows it.
    void SetPassword(const CString& strPassword) { m_strPassword = strPassword; }

private:
    // Clears the session values; the enterprise list and the rights stay until new ones arrive.
    void Reset();

    int m_nUserId = 0;
    int m_nUserValue2 = 0;
    int m_nSessionTimeout = 0;
    CString m_strUserName;
    CString m_strPassword;
    CString m_strEnterpriseId;
    CString m_strInnerNetIp;
    CString m_strOuterIp;
    CString m_strRoleName;
    EnterpriseList m_lstEnterprise;
    CPermissionInfo m_permission;
};

// The record of the data-object registry.
CCurUserInfoMng* GetCurUserInfoMng();
