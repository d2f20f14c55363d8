#include <memory>

#include "OrganServs.h"

namespace svcorgan {

// Every service of the add-in, in the order GetServ hands them out. No groups.
CSvcOrganMng::CSvcOrganMng()
{
    AddServ<CBatchGetDeptMsgServ>();
    AddServ<CServGetOrgByUsrID>();
    AddServ<CBatchGetOrgMsgServ>();
    AddServ<CGetSLBDDXInfoServ>();
    AddServ<CGetSLUnitModelServ>();
    AddServ<CAddSLItemNodeServ>();
    AddServ<CIsSLItemLockServ>();
    AddServ<CLockSLItemServ>();
    AddServ<CUnLockSLItemServ>();
    AddServ<CUpdateSLItemInfoServ>();
    AddServ<CUpdateSLItemSortServ>();
    AddServ<CDeleteSLItemServ>();
    AddServ<CIsSLNodeHasUnitProjServ>();
}

}  // namespace svcorgan

// The manager lives until the library is unloaded (or the process ends).
KVX_EXTERN_C NORQ_WSNS::IWSAddin* GetWSAddin()
{
    static std::unique_ptr<svcorgan::CSvcOrganMng> s_pMng(new svcorgan::CSvcOrganMng);
    return s_pMng.get();
}
