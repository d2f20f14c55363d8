#include "SvcRightsMng.h"

#include <memory>

#include "ProxyProjServs.h"
#include "RoleServs.h"
#include "UploadServs.h"

namespace svcrights {

// Every service of the add-in, in the order GetServ hands them out. Should one fail, those made
// before it are deleted by the base.
CSvcRightsMng::CSvcRightsMng()
{
    AddServ<CBatchGetRoleMsgServ>();
    AddServ<CRoleConfigServ>();
    AddServ<CBatchDelRoleMsgServ>();
    AddServ<CAddRoleServ>();
    AddServ<CModfRoleServ>();
    AddServ<CServ_setVProjAuthUsr>();
    AddServ<CServ_getDeptUsrInfo>();
    AddServ<CServ_getVProjAuthUsr>();
    AddServ<CGetVProjUploaderServ>();
    AddServ<CGetVProjInfoServ>();
    AddServ<CGetUsableSpaceServ>();
    AddServ<CGetSLUpdateModelServ>();
    AddServ<CAddProjProxyKeyServ>();
    AddServ<CGetZJUpdateInfoServ>();
    AddServ<CGetAllProjUsrsServ>();
}

}  // namespace svcrights

// The manager lives until the library is unloaded (or the process ends). A creation that throws
// stores nothing, so the next call tries again.
KVX_EXTERN_C NORQ_WSNS::IWSAddin* GetWSAddin()
{
    static std::unique_ptr<svcrights::CSvcRightsMng> s_pMng(new svcrights::CSvcRightsMng);
    return s_pMng.get();
}
