#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "SvcRights/RightsServices.h"
#include "os/CString.h"
#include "os/Export.h"

namespace KVX_PROJAUTH {

// A user who may see a project series.
struct AuthUser {
    int32_t UserId = 0;
    CString UserName;
};

// Who may see a project series (all uploaded versions with one proxy id), who uploaded it, and the
// users of a department. The authorised users of a series are read from the server once and then
// kept; only a successful set replaces them. Failures answer false and show nothing.
class KVX_API IProjAuthMng {
public:
    virtual ~IProjAuthMng() = default;
    // The users of the series of a cached project; false for a project the cache does not hold.
    virtual bool GetProjAuthUsersById(int nProjId, std::vector<AuthUser>& users) = 0;
    virtual bool GetVProjAuthUsr(int nProxyId, std::vector<AuthUser>& users) = 0;
    virtual bool SetVProjAuthUsr(int nProjId, const std::vector<AuthUser>& users) = 0;
    // Sends the users' ids in list order, the signed-in user appended when absent.
    virtual bool SetVProjAuthUsrList(int nProxyId, const std::vector<AuthUser>& users) = 0;
    // The department's users without the signed-in user's first record.
    virtual bool GetDeptUsrInfo(int nDeptId, std::vector<NORQ_WSNS::IdNameItem>& users) = 0;
    virtual bool GetVProjInfo(std::vector<int>& ids) = 0;
    // Empties the list first, also when the call then fails.
    virtual bool GetVProjUploader(int nProxyId, std::vector<NORQ_WSNS::IdNameItem>& users) = 0;
    // True when the server holds a project of the series with that attribute.
    virtual bool GetLastestProjInfo(int nSerialId, const CString& strProjAttr) = 0;
    virtual bool GetAllProjUsrs(std::set<int>& ids) = 0;
};

}  // namespace KVX_PROJAUTH

// The registry's object.
KVX_API KVX_PROJAUTH::IProjAuthMng* GetProjAuthMng();
// Another object with a cache of its own, built on the first call.
KVX_API KVX_PROJAUTH::IProjAuthMng* GetIProjAuthMng();
