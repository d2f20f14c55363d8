#pragma once

#include "ServBase.h"
#include "SvcUser/UserAdminServices.h"

namespace svcuser {

class CWSInModfUser : public NORQ_WSNS::IInput, public NORQ_WSNS::IWSInModfUser, public UserSoap::ns1__editUser {
public:
    CString GetName() override { return NORQ_WSNS::kServModfUser; }
    void SetUserId(int n) override { userId = n; }
    void SetName(const std::string* p) override { name = const_cast<std::string*>(p); }
    void SetRoleId(int n) override { roleId = n; }
    void SetPassword(const std::string* p) override { password = const_cast<std::string*>(p); }
    void SetUserProperty(int n) override { userProperty = n; }
    void SetDeptId(const std::string* p) override { deptId = const_cast<std::string*>(p); }
    void SetRemarks(const std::string* p) override { remarks = const_cast<std::string*>(p); }
};

class CWSOutModfUser : public NORQ_WSNS::IOutput,
                       public NORQ_WSNS::IWSOutModfUser,
                       public UserSoap::ns1__editUserResponse {
public:
    CString GetName() override { return NORQ_WSNS::kServModfUser; }
    bool GetResult(CString* pText) override;
};

class CModfUserServ
    : public CUserServT<CWSInModfUser, CWSOutModfUser, UserSoap::ns1__editUser, UserSoap::ns1__editUserResponse> {
public:
    CModfUserServ() : CUserServT(NORQ_WSNS::kServModfUser, L"editUser", &UserProxy::editUser) {}
};

}  // namespace svcuser
