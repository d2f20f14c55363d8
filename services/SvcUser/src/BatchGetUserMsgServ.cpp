#include "BatchGetUserMsgServ.h"

#include "CommonKit/SoapCall.h"
#include "CommonKit/SoapText.h"

namespace svcuser {

// A reply without a page gives no users and page count 0; absent fields of a user read as 0 or "".
void CWSOutBatchGetUserMsg::GetUserList(std::vector<NORQ_WSNS::UserMsgRecord*>* pUsers, int* pPageCount)
{
    if (!return_) {
        *pPageCount = 0;
        return;
    }
    *pPageCount = return_->pageCount;
    for (const UserSoap::ns1__userInfo* user : return_->user2list) {
        if (!user) continue;
        auto* record = new NORQ_WSNS::UserMsgRecord;
        record->nUserId = user->userId ? *user->userId : 0;
        record->strName = TKVX_TOOLBOX::FromReplyUtf8(user->name);
        record->strPassword = TKVX_TOOLBOX::FromReplyAnsi(user->password);
        record->nRoleId = user->roleId ? *user->roleId : 0;
        record->nUserProperty = user->userProperty ? *user->userProperty : 0;
        if (user->userId) {
            for (const UserSoap::ns1__dept* dept : return_->deptList)
                if (dept && dept->usrid && dept->deptid && *dept->usrid == *user->userId)
                    record->vecDeptIds.push_back(*dept->deptid);
        }
        record->strRemarks = TKVX_TOOLBOX::FromReplyUtf8(user->remarks);
        pUsers->push_back(record);
    }
}

int CBatchGetUserMsgServ::Run()
{
    const int rc = CallService(*m_pProxy, *m_pOutput, true, [&](const char* endpoint) {
        return m_pProxy->getUserInfo(endpoint, nullptr, m_pInput.get(), *m_pOutput);
    });
    if (rc == SOAP_OK) return 1;
    TKVX_TOOLBOX::ReportSoapFault(m_pProxy->soap, L"getUserInfo", true, m_strEndPoint.c_str());
    return 0;
}

}  // namespace svcuser
