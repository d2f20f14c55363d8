#pragma once

#include "ServBase.h"
#include "SvcUser/UserAdminServices.h"

namespace svcuser {

class CWSInAddUser : public NORQ_WSNS::IInput, public NORQ_WSNS::IWSInAddUser, public UserSoap::ns1__addUser {
public:
    CString GetName() override { return NORQ_WSNS::kServAddUser; }
    void SetName(const std::string* p) override { name = const_cast<std::string*>(p); }
    void SetRoleId(int n) override { roleId = n; }
    void SetPassword(const std::string* p) override { password = const_cast<std::string*>(p); }
    void SetUserProperty(int n) override { userProperty = n; }
    void SetDeptId(const std::string* p) override { deptId = const_cast<std::string*>(p); }
    void SetRemarks(const std::string* p) override { remarks = const_cast<std::string*>(p); }
};

class CWSOutAddUser : public NORQ_WSNS::IOutput,
                      public NORQ_WSNS::IWSOutAddUser,
                      public UserSoap::ns1__addUserResponse {
public:
    CString GetName() override { return NORQ_WSNS::kServAddUser; }
    bool GetResult(CString* pText) override;
};

class CAddUserServ
    : public CUserServT<CWSInAddUser, CWSOutAddUser, UserSoap::ns1__addUser, UserSoap::ns1__addUserResponse> {
public:
    CAddUserServ() : CUserServT(NORQ_WSNS::kServAddUser, L"addUser", &UserProxy::addUser) {}
};

}  // namespace svcuser
