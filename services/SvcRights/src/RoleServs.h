#pragma once

#include "RightsServBase.h"

// The role services. Role texts go out in the ANSI code page; the role list comes back in UTF-8,
// the other answers in the ANSI code page. Every text element is sent, empty until set.
namespace svcrights {

using namespace NORQ_WSNS;
namespace rs = RightsSoap;

// Appends the entries of a role's configuration text "A:1;2@B:3"; nothing for a text holding
// "NOTDEF".
void ParseUpconfig(const std::wstring& text, std::vector<RoleConfigItem*>& config);

class CWSInBatchGetRoleMsg : public IInput, public rs::ns1__getRoleInfo {
public:
    CString GetName() override { return kServGetRole; }
};

class CBatchOutGetRoleMsg : public IOutput, public IWSOutBatchGetRoleMsg, public rs::ns1__getRoleInfoResponse {
public:
    CString GetName() override { return kServGetRole; }
    int GetResult(std::vector<RoleRecord*>& roles) override;
};

class CBatchGetRoleMsgServ : public CRightsServT<CWSInBatchGetRoleMsg, CBatchOutGetRoleMsg, rs::ns1__getRoleInfo,
                                                 rs::ns1__getRoleInfoResponse> {
public:
    CBatchGetRoleMsgServ() : CRightsServT(kServGetRole, L"getRoleInfo", SoapPacking::Mtom, &RightsProxy::getRoleInfo) {}
};

class CWSInRoleConfig : public IInput, public IWSInRoleConfig, public rs::ns1__editAuthOfRole {
public:
    CWSInRoleConfig() { upconfig = &m_strUpconfig; }
    CString GetName() override { return kServRoleConfig; }
    void SetRoleId(int n) override { roleid = n; }
    void SetUpconfig(const std::wstring& s) override { TKVX_TOOLBOX::KeepAnsi(s, m_strUpconfig, upconfig); }

private:
    std::string m_strUpconfig;
};

class CWSOutRoleConfig : public IOutput, public IWSOutRoleConfig, public rs::ns1__editAuthOfRoleResponse {
public:
    CString GetName() override { return kServRoleConfig; }
    bool GetResult() override { return return_; }
};

class CRoleConfigServ
    : public CRightsServT<CWSInRoleConfig, CWSOutRoleConfig, rs::ns1__editAuthOfRole, rs::ns1__editAuthOfRoleResponse> {
public:
    CRoleConfigServ()
        : CRightsServT(kServRoleConfig, L"editAuthOfRole", SoapPacking::Mtom, &RightsProxy::editAuthOfRole)
    {}
};

class CWSInBatchDelRole : public IInput, public IWSInBatchDelRole, public rs::ns1__batDelRole {
public:
    CWSInBatchDelRole() { ids = &m_strIds; }
    CString GetName() override { return kServDelRole; }
    void SetIds(const std::wstring& s) override { TKVX_TOOLBOX::KeepAnsi(s, m_strIds, ids); }

private:
    std::string m_strIds;
};

class CWSOutBatchDelRole : public IOutput, public IWSOutBatchDelRole, public rs::ns1__batDelRoleResponse {
public:
    CString GetName() override { return kServDelRole; }
    bool GetResult(CString& strIds) override;
};

class CBatchDelRoleMsgServ
    : public CRightsServT<CWSInBatchDelRole, CWSOutBatchDelRole, rs::ns1__batDelRole, rs::ns1__batDelRoleResponse> {
public:
    CBatchDelRoleMsgServ() : CRightsServT(kServDelRole, L"batDelRole", SoapPacking::Mtom, &RightsProxy::batDelRole) {}
};

class CWSInAddRole : public IInput, public IWSInAddRole, public rs::ns1__addRole {
public:
    CWSInAddRole()
    {
        rolename = &m_strName;
        upconfig = &m_strUpconfig;
        remarks = &m_strRemarks;
    }
    CString GetName() override { return kServAddRole; }
    void SetRoleName(const std::wstring& s) override { TKVX_TOOLBOX::KeepAnsi(s, m_strName, rolename); }
    void SetPermissions(int n) override { permissions = n; }
    void SetUpconfig(const std::wstring& s) override { TKVX_TOOLBOX::KeepAnsi(s, m_strUpconfig, upconfig); }
    void SetRemarks(const std::wstring& s) override { TKVX_TOOLBOX::KeepAnsi(s, m_strRemarks, remarks); }

private:
    std::string m_strName, m_strUpconfig, m_strRemarks;
};

class CWSOutAddRole : public IOutput, public IWSOutAddRole, public rs::ns1__addRoleResponse {
public:
    CString GetName() override { return kServAddRole; }
    bool GetResult(CString& strResult) override;
};

class CAddRoleServ : public CRightsServT<CWSInAddRole, CWSOutAddRole, rs::ns1__addRole, rs::ns1__addRoleResponse> {
public:
    CAddRoleServ() : CRightsServT(kServAddRole, L"addRole", SoapPacking::Mtom, &RightsProxy::addRole) {}
};

class CWSInModfRole : public IInput, public IWSInModfRole, public rs::ns1__editRole {
public:
    CWSInModfRole()
    {
        rolename = &m_strName;
        remarks = &m_strRemarks;
    }
    CString GetName() override { return kServModfRole; }
    void SetRoleId(int n) override { roleid = n; }
    void SetRoleName(const std::wstring& s) override { TKVX_TOOLBOX::KeepAnsi(s, m_strName, rolename); }
    void SetRemarks(const std::wstring& s) override { TKVX_TOOLBOX::KeepAnsi(s, m_strRemarks, remarks); }

private:
    std::string m_strName, m_strRemarks;
};

class CWSOutModfRole : public IOutput, public IWSOutModfRole, public rs::ns1__editRoleResponse {
public:
    CString GetName() override { return kServModfRole; }
    bool GetResult(CString& strResult) override;
};

class CModfRoleServ : public CRightsServT<CWSInModfRole, CWSOutModfRole, rs::ns1__editRole, rs::ns1__editRoleResponse> {
public:
    CModfRoleServ() : CRightsServT(kServModfRole, L"editRole", SoapPacking::Mtom, &RightsProxy::editRole) {}
};

}  // namespace svcrights
