#include "SvcProjectMng.h"

#include <memory>

#include "AppCProjInfoServ.h"
#include "BatchProjServs.h"
#include "CopyProjInfoServ.h"
#include "EditProjServ.h"
#include "GetHistoryProjListServ.h"
#include "GetHoopsInfoServ.h"
#include "GetLastestProjInfo.h"
#include "GetProjAttrNickNamesServ.h"
#include "GetZJProjAreaInfoServ.h"
#include "GetZjInfoServ.h"
#include "IsULProjectExistServ.h"
#include "JudgeGuidExistServ.h"
#include "JudgeSLProjExistServ.h"
#include "JudgeZjProjExistServ.h"
#include "ProjStatusServs.h"
#include "RefreshULProjectServ.h"
#include "UpdateProjPriceServs.h"
#include "UpdateProjSerialServ.h"
#include "UpdateProjStatusServ.h"

namespace svcproject {

// Every service of the add-in, in the order GetServ hands them out. Should one fail, those made
// before it are deleted by the base.
CSvcProjectMng::CSvcProjectMng()
{
    AddServ<CUpdateProjStatusServ>();
    AddServ<JudgeGuidExistServ>();
    AddServ<CEditProjServ>();
    AddServ<CJudgeSLProjExistServ>();
    AddServ<CBatchDelProjServ>();
    AddServ<CBatchRemoveProjServ>();
    AddServ<CJudgeZjProjExistServ>();
    AddServ<BatchRestoreProjServ>();
    AddServ<CAppCProjInfoServ>();
    AddServ<CGetHoopsInfoServ>();
    AddServ<CGetHistoryProjListServ>();
    AddServ<CUpdateProjSerialServ>();
    AddServ<CCopyProjInfoServ>();
    AddServ<GetLastestProjInfo>();
    AddServ<CGetZjInfoServ>();
    AddServ<CGetProjAttrNickNamesServ>();
    AddServ<CGetZJProjAreaInfoServ>();
    AddServ<CUpdateProjQDPriceServ>();
    AddServ<CUpdateProjDEPriceServ>();
    AddServ<CServ_getCurOperateInfo>();
    AddServ<CGetProjStatusServ>();
    AddServ<CIsULProjectExistServ>();
    AddServ<CRefreshULProjectServ>();
    AddServ<CGetExtractStatusServ>();
}

}  // namespace svcproject

// The manager lives until the library is unloaded (or the process ends). A creation that throws
// stores nothing, so the next call tries again.
KVX_EXTERN_C NORQ_WSNS::IWSAddin* GetWSAddin()
{
    static std::unique_ptr<svcproject::CSvcProjectMng> s_pMng(new svcproject::CSvcProjectMng);
    return s_pMng.get();
}
