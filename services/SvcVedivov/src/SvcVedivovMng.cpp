#include <memory>

#include "VedivovServs.h"

namespace svcvedivov {

// Every service of the add-in, in the order GetServ hands them out. Should one fail, those made
// before it are deleted by the base.
CSvcVedivovMng::CSvcVedivovMng()
{
    AddServ<CServ_getDEDetail>();
    AddServ<CServ_isDEInfoExist>();
    AddServ<CServ_getDESummary>();
    AddServ<CServ_getQDDetail>();
    AddServ<CServ_isQDInfoExist>();
    AddServ<CServ_getQDSummary>();
    AddServ<CServ_getProj3DFileRec_SL>();
    AddServ<CServ_getEntityInfo>();
    AddServ<CServ_getDECostInfo>();
    AddServ<CServ_getEntirePeriod>();
    AddServ<CServ_getQDCostInfo>();
}

}  // namespace svcvedivov

// The manager lives until the library is unloaded (or the process ends). A creation that throws
// stores nothing, so the next call tries again.
KVX_EXTERN_C NORQ_WSNS::IWSAddin* GetWSAddin()
{
    static std::unique_ptr<svcvedivov::CSvcVedivovMng> s_pMng(new svcvedivov::CSvcVedivovMng);
    return s_pMng.get();
}
