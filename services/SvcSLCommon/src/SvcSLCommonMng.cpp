#include <memory>

#include "CommonServs.h"

namespace svcslcommon {

// Every service of the add-in, in the order GetServ hands them out. Should one fail, those made
// before it are deleted by the base.
CSvcSLCommonMng::CSvcSLCommonMng()
{
    AddServ<CGetSLProjAnalysisInfoServ>();
    AddServ<CGetSLProjDataTypeServ>();
    AddServ<CGetSLProjInverseStatusServ>();
    AddServ<CSetSLProjInverseStatusServ>();
    AddServ<CGetSLProjAreaInfoServ>();
    AddServ<CGetProjInverseStatusServ>();
    AddServ<CDelProjectAttrServer>();
}

}  // namespace svcslcommon

// The manager lives until the library is unloaded (or the process ends). A creation that throws
// stores nothing, so the next call tries again.
KVX_EXTERN_C NORQ_WSNS::IWSAddin* GetWSAddin()
{
    static std::unique_ptr<svcslcommon::CSvcSLCommonMng> s_pMng(new svcslcommon::CSvcSLCommonMng);
    return s_pMng.get();
}
