#include "BatchGetUserMsgServ.h"

#include "AddinKit/ReplyLists.h"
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
    AddinKit::ForEachEntry(return_->user2list, [&](const UserSoap::ns1__userInfo& user) {
        auto* record = new NORQ_WSNS::UserMsgRecord;
        record->nUserId = user.userId ? *user.userId : 0;
        record->strName = TKVX_TOOLBOX::FromReplyUtf8(user.name);
        record->strPassword = TKVX_TOOLBOX::FromReplyAnsi(user.password);
        record->nRoleId = user.roleId ? *user.roleId : 0;
        record->nUserProperty = user.userProperty ? *user.userProperty : 0;
        if (user.userId) {
            AddinKit::ForEachEntry(return_->deptList, [&](const UserSoap::ns1__dept& dept) {
                if (dept.usrid && dept.deptid && *dept.usrid == *user.userId)
                    record->vecDeptIds.push_back(*dept.deptid);
            });
        }
        record->strRemarks = TKVX_TOOLBOX::FromReplyUtf8(user.remarks);
        pUsers->push_back(record);
    });
}

}  // namespace svcuser
