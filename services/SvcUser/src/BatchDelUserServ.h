#pragma once

#include "ServBase.h"
#include "SvcUser/UserAdminServices.h"

namespace svcuser {

class CWSInBatchDelUser : public NORQ_WSNS::IInput,
                          public NORQ_WSNS::IWSInBatchDelUser,
                          public UserSoap::ns1__batDelUser {
public:
    CString GetName() override { return NORQ_WSNS::kServDelUser; }
    void SetIds(const std::string* p) override { ids = const_cast<std::string*>(p); }
};

class CWSOutBatchDelUser : public NORQ_WSNS::IOutput,
                           public NORQ_WSNS::IWSOutBatchDelUser,
                           public UserSoap::ns1__batDelUserResponse {
public:
    CString GetName() override { return NORQ_WSNS::kServDelUser; }
    bool GetResult(CString* pIds) override;
};

class CBatchDelUserServ : public CUserServT<CWSInBatchDelUser, CWSOutBatchDelUser, UserSoap::ns1__batDelUser,
                                            UserSoap::ns1__batDelUserResponse> {
public:
    CBatchDelUserServ() : CUserServT(NORQ_WSNS::kServDelUser, L"batDelUser", &UserProxy::batDelUser) {}
};

}  // namespace svcuser
