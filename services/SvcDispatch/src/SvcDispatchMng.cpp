#include <memory>

#include "DispServs.h"

namespace svcdispatch {

// Every service of the add-in, in the order GetServ hands them out. Should one fail, those made
// before it are deleted by the base.
CSvcDispatchMng::CSvcDispatchMng()
{
    AddServ<CServ_GetDispatchTreeInfo>();
    AddServ<CServ_LockDispatch>();
    AddServ<CServ_UnlockDispatch>();
    AddServ<CServ_SendLiveMsg>();
    AddServ<CServ_AddWorkOrders>();
    AddServ<CServ_AddTeam>();
    AddServ<CServ_GetWorkOrdersItems>();
    AddServ<CServ_GetTeamDispItems>();
    AddServ<CServ_GetProjDispItems>();
    AddServ<CServ_AdjustDispBill>();
    AddServ<CServ_DelDispBill>();
    AddServ<CServ_DelTeam>();
    AddServ<CServ_SetProjRptInfo>();
    AddServ<CServ_SetTeamRptInfo>();
    AddServ<CServ_SetBillRptInfo>();
    AddServ<CServ_GetDispatchedQDInfo>();
}

}  // namespace svcdispatch

// The manager lives until the library is unloaded (or the process ends). A creation that throws
// stores nothing, so the next call tries again.
KVX_EXTERN_C NORQ_WSNS::IWSAddin* GetWSAddin()
{
    static std::unique_ptr<svcdispatch::CSvcDispatchMng> s_pMng(new svcdispatch::CSvcDispatchMng);
    return s_pMng.get();
}
