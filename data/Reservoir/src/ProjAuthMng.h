#pragma once

#include <map>
#include <vector>

#include "Reservoir/IProjAuthMng.h"

// The authorised users of project series, kept per series from the first read on; only a
// successful set replaces an entry.
class CProjAuthMng : public KVX_PROJAUTH::IProjAuthMng {
public:
    bool GetProjAuthUsersById(int nProjId, std::vector<KVX_PROJAUTH::AuthUser>& users) override;
    bool GetVProjAuthUsr(int nProxyId, std::vector<KVX_PROJAUTH::AuthUser>& users) override;
    bool SetVProjAuthUsr(int nProjId, const std::vector<KVX_PROJAUTH::AuthUser>& users) override;
    bool SetVProjAuthUsrList(int nProxyId, const std::vector<KVX_PROJAUTH::AuthUser>& users) override;
    bool GetDeptUsrInfo(int nDeptId, std::vector<NORQ_WSNS::IdNameItem>& users) override;
    bool GetVProjInfo(std::vector<int>& ids) override;
    bool GetVProjUploader(int nProxyId, std::vector<NORQ_WSNS::IdNameItem>& users) override;
    bool GetLastestProjInfo(int nSerialId, const CString& strProjAttr) override;
    bool GetAllProjUsrs(std::set<int>& ids) override;

private:
    std::map<int, std::vector<KVX_PROJAUTH::AuthUser>> m_authUsers;
};

// The users of a department for the authorisation data.
class CDeptData {
public:
    // The department's users without the signed-in user's first record; false when the call failed.
    bool GetDeptUsers(int nDeptId, std::vector<NORQ_WSNS::IdNameItem>& users);
};
