/*
 * Reads and writes who may work on a project series, and answers related questions about
 * departments, uploaders and projects. The calls that take a project id first turn it into the
 * series id (ProxyId) through the project cache, then share the path of the calls that take the
 * series id. Authorised users are answered from a map per series where possible; the other queries
 * go to the server each time and keep nothing here.
 */
#include "ProjAuthMng.h"

#include <algorithm>
#include <memory>

#include "CurUserInfoMng.h"
#include "DataObjectRegistry.h"
#include "ProjInfoMng.h"
#include "Reservoir/ServCall.h"
#include "WebServFunc.h"

namespace ns = NORQ_WSNS;
using KVX_PROJAUTH::AuthUser;

// A project that is not in the project cache gives false without any server call, so the cache has
// to be loaded first.
bool CProjAuthMng::GetProjAuthUsersById(int nProjId, std::vector<AuthUser>& users)
{
    const ProjectRecord* project = GetProjInfoMng()->FindById(nProjId);
    return project && GetVProjAuthUsr(project->ProxyId, users);
}

bool CProjAuthMng::GetVProjAuthUsr(int nProxyId, std::vector<AuthUser>& users)
{
    const auto kept = m_authUsers.find(nProxyId);
    if (kept != m_authUsers.end()) {
        users = kept->second;
        return true;
    }
    std::vector<ns::IdNameItem> fetched;
    const bool bOk = CallServ<ns::IWSIn_getVProjAuthUsr, ns::IWSOut_getVProjAuthUsr>(
        ns::kServGetVProjAuthUsr, [&](auto* in) { in->SetNProxyId(nProxyId); },
        [&](auto* out) { return out->GetResult(fetched) != 0; });
    if (!bOk) return false;
    for (const ns::IdNameItem& user : fetched) users.push_back({user.nId, user.strName});
    m_authUsers[nProxyId] = users;
    return true;
}

bool CProjAuthMng::SetVProjAuthUsr(int nProjId, const std::vector<AuthUser>& users)
{
    const ProjectRecord* project = GetProjInfoMng()->FindById(nProjId);
    return project && SetVProjAuthUsrList(project->ProxyId, users);
}

// The signed-in user is added when missing, so a caller cannot lock that user out by leaving them
// off the list. With user 5 signed in, {7, 9} is sent as 7, 9, 5, while {5, 7} is sent unchanged.
bool CProjAuthMng::SetVProjAuthUsrList(int nProxyId, const std::vector<AuthUser>& users)
{
    std::vector<AuthUser> sent = users;
    CCurUserInfoMng* user = GetCurUserInfoMng();
    const int nSelf = user->GetUserId();
    if (std::none_of(sent.begin(), sent.end(), [&](const AuthUser& u) { return u.UserId == nSelf; }))
        sent.push_back({nSelf, user->GetUserName()});
    std::vector<int> ids;
    for (const AuthUser& u : sent) ids.push_back(u.UserId);
    const bool bOk = CallServ<ns::IWSIn_setVProjAuthUsr, ns::IWSOut_setVProjAuthUsr>(
        ns::kServSetVProjAuthUsr,
        [&](auto* in) {
            in->SetProxyId(nProxyId);
            in->SetUserIdList(ids);
        },
        [](auto* out) { return out->GetResult(); });
    if (!bOk) return false;
    // Keeps the list as sent, with the added user, so the next read matches the server's list
    // without another call.
    m_authUsers[nProxyId] = std::move(sent);
    return true;
}

bool CProjAuthMng::GetDeptUsrInfo(int nDeptId, std::vector<ns::IdNameItem>& users)
{
    return GetDataObjectRegistry().Get<CDeptData>()->GetDeptUsers(nDeptId, users);
}

// The service takes no input values, hence the empty fill step.
bool CProjAuthMng::GetVProjInfo(std::vector<int>& ids)
{
    return CallServ<NORQ_WSNS::IInput, ns::IWSOutGetVProjInfo>(
        ns::kServGetVProjInfo, [](auto*) {}, [&](auto* out) { return out->GetResult(ids); });
}

bool CProjAuthMng::GetVProjUploader(int nProxyId, std::vector<ns::IdNameItem>& users)
{
    users.clear();
    return CallServ<ns::IWSInGetVProjUploader, ns::IWSOutGetVProjUploader>(
        ns::kServGetVProjUploader, [&](auto* in) { in->SetNProxyId(nProxyId); },
        [&](auto* out) { return out->GetResult(users); });
}

// Tells only whether the call succeeded and brought at least one project. The records are owned
// here and are deleted on failure too, so nothing from them reaches the caller.
bool CProjAuthMng::GetLastestProjInfo(int nSerialId, const CString& strProjAttr)
{
    std::vector<StProjInfo*> projects;
    const bool bOk = GetWebServFunc()->GetLastestProjInfo(nSerialId, strProjAttr, projects);
    const bool bAny = !projects.empty();
    for (StProjInfo* project : projects) delete project;
    return bOk && bAny;
}

bool CProjAuthMng::GetAllProjUsrs(std::set<int>& ids)
{
    return CallServ<NORQ_WSNS::IInput, ns::IWSOutGetAllProjUsrs>(
        ns::kServGetAllProjUsrs, [](auto*) {}, [&](auto* out) { return out->GetResult(ids); });
}

bool CDeptData::GetDeptUsers(int nDeptId, std::vector<ns::IdNameItem>& users)
{
    const bool bOk = CallServ<ns::IWSIn_getDeptUsrInfo, ns::IWSOut_getDeptUsrInfo>(
        ns::kServGetDeptUsrInfo, [&](auto* in) { in->SetDeptId(nDeptId); },
        [&](auto* out) { return out->GetResult(users) != 0; });
    if (!bOk) return false;
    // Only the first record of the signed-in user goes.
    const int nSelf = GetCurUserInfoMng()->GetUserId();
    // With user 5 signed in, a list 5, 7, 5 becomes 7, 5; a list without that user stays as it is.
    const auto self = std::find_if(users.begin(), users.end(), [&](const ns::IdNameItem& u) { return u.nId == nSelf; });
    if (self != users.end()) users.erase(self);
    return true;
}
