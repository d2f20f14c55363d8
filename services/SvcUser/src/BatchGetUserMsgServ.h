#pragma once

#include "ServBase.h"
#include "SvcUser/UserAdminServices.h"

namespace svcuser {

class CWSInBatchGetUserMsg : public NORQ_WSNS::IInput,
                             public NORQ_WSNS::IWSInBatchGetUserMsg,
                             public UserSoap::ns1__getUserInfo {
public:
    CString GetName() override { return NORQ_WSNS::kServGetUser; }
    void SetPage(int n) override { page = n; }
    void SetPageSize(int n) override { pageSize = n; }
};

class CWSOutBatchGetUserMsg : public NORQ_WSNS::IOutput,
                              public NORQ_WSNS::IWSOutBatchGetUserMsg,
                              public UserSoap::ns1__getUserInfoResponse {
public:
    CString GetName() override { return NORQ_WSNS::kServGetUser; }
    void GetUserList(std::vector<NORQ_WSNS::UserMsgRecord*>* pUsers, int* pPageCount) override;
};

class CBatchGetUserMsgServ : public CUserServT<CWSInBatchGetUserMsg, CWSOutBatchGetUserMsg, UserSoap::ns1__getUserInfo,
                                               UserSoap::ns1__getUserInfoResponse> {
public:
    CBatchGetUserMsgServ() : CUserServT(NORQ_WSNS::kServGetUser, L"getUserInfo", &UserProxy::getUserInfo) {}
};

}  // namespace svcuser
