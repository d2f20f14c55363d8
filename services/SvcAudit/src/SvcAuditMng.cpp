#include <memory>

#include "AuditServs.h"

namespace svcaudit {

// Every service of the add-in, in the order GetServ hands them out. Should one fail, those made
// before it are deleted by the base.
CSvcAuditMng::CSvcAuditMng()
{
    AddServ<CGetEVChartDataServ>();
    AddServ<CGetGJMasterReportDataServ>();
    AddServ<CGetUnitProjTargetReportDataServ>();
    AddServ<CGetTJSWLReportDataServ>();
    AddServ<GetAzMaterialTargetReportDataServ>();
    AddServ<CGetAzAnnexReportDataServ>();
    AddServ<CGetGjComponentReportDataServ>();
    AddServ<CGetGjGradeAndDiameterReportDataServ>();
    AddServ<CGetLapTargetReportDataServ>();
    AddServ<CGetGjQtyReportDataServ>();
    AddServ<CGetLevelTargetReportDataServ>();
    AddServ<CGetDeptQDDEQtyAndPriceServ>();
    AddServ<CGetDeptQDDEQtyAndPriceByTimeServ>();
    AddServ<CGetDepartAreaByProjTypeServ>();
}

}  // namespace svcaudit

// The manager lives until the library is unloaded (or the process ends). A creation that throws
// stores nothing, so the next call tries again.
KVX_EXTERN_C NORQ_WSNS::IWSAddin* GetWSAddin()
{
    static std::unique_ptr<svcaudit::CSvcAuditMng> s_pMng(new svcaudit::CSvcAuditMng);
    return s_pMng.get();
}
