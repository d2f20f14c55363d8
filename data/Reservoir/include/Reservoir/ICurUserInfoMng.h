#pragma once

#include <utility>
#include <vector>

#include "Reservoir/IPermissionInfo.h"
#include "os/CString.h"
#include "os/Export.h"

// One enterprise of the signed-in user: id and name.
using EnterpriseRecord = std::pair<CString, CString>;
using EnterpriseList = std::vector<EnterpriseRecord>;

// The session of the signed-in user: who, in which enterprise, with which rights and server-side
// session time-out. Filled by the sign-in operator; read by everybody else.
class KVX_API ICurUserInfoMng {
public:
    virtual ~ICurUserInfoMng() = default;
    virtual int GetUserId() = 0;
    // Reserved; 0 after every sign-in.
    virtual int GetUserValue2() = 0;
    // Minutes; the main frame keeps the session alive at 0.45 of it.
    virtual int GetSessionTimeout() = 0;
    // The user name exactly as the caller passed it to sign-in.
    virtual CString GetUserName() = 0;
    // The password as the sign-in sent it: its MD5 digest.
    virtual CString GetPassword() = 0;
    virtual CString GetEnterpriseId() = 0;
    // The user's enterprises in the order the server listed them.
    virtual EnterpriseList GetEnterpriseList() = 0;
    virtual CString GetInnerNetIp() = 0;
    virtual CString GetOuterIp() = 0;
    virtual CString GetRoleName() = 0;
    // Owned by the record; never delete it.
    virtual KVX_PERMISSION::IPermissionInfo* GetPermissionInfo() = 0;
    virtual void SetEnterpriseId(const CString& strEnterpriseId) = 0;
    // The service base address of "urlsetting.ini" [wsurl] "endpoint"; empty when unset.
    virtual CString GetServiceEndpoint() = 0;
};
