#include "SvcProjectMng.h"

#include <memory>
#include <mutex>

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
namespace {

// The suffix may be set again while services run on other threads.
std::mutex g_suffixMutex;
CString g_strURLSuffix;

}  // namespace

template <class Serv>
void CSvcProjectMng::Register()
{
    auto serv = std::make_unique<Serv>();
    m_arrServ.push_back(serv.get());
    serv.release();
}

// Every service of the add-in, in the order GetServ hands them out. A failure part way deletes
// what was created (the destructor does not run for a half-built manager).
CSvcProjectMng::CSvcProjectMng()
{
    try {
        Register<CUpdateProjStatusServ>();
        Register<JudgeGuidExistServ>();
        Register<CEditProjServ>();
        Register<CJudgeSLProjExistServ>();
        Register<CBatchDelProjServ>();
        Register<CBatchRemoveProjServ>();
        Register<CJudgeZjProjExistServ>();
        Register<BatchRestoreProjServ>();
        Register<CAppCProjInfoServ>();
        Register<CGetHoopsInfoServ>();
        Register<CGetHistoryProjListServ>();
        Register<CUpdateProjSerialServ>();
        Register<CCopyProjInfoServ>();
        Register<GetLastestProjInfo>();
        Register<CGetZjInfoServ>();
        Register<CGetProjAttrNickNamesServ>();
        Register<CGetZJProjAreaInfoServ>();
        Register<CUpdateProjQDPriceServ>();
        Register<CUpdateProjDEPriceServ>();
        Register<CServ_getCurOperateInfo>();
        Register<CGetProjStatusServ>();
        Register<CIsULProjectExistServ>();
        Register<CRefreshULProjectServ>();
        Register<CGetExtractStatusServ>();
    } catch (...) {
        for (NORQ_WSNS::IWebServ* serv : m_arrServ) delete serv;
        throw;
    }
}

CSvcProjectMng::~CSvcProjectMng()
{
    for (NORQ_WSNS::IWebServ* serv : m_arrServ) delete serv;
    for (NORQ_WSNS::IWebServGrp* grp : m_arrServGrp) delete grp;
}

int CSvcProjectMng::GetServCount() { return static_cast<int>(m_arrServ.size()); }

NORQ_WSNS::IWebServ* CSvcProjectMng::GetServ(unsigned int nIndex) { return m_arrServ.at(nIndex); }

int CSvcProjectMng::GetServGrpCount() { return static_cast<int>(m_arrServGrp.size()); }

NORQ_WSNS::IWebServGrp* CSvcProjectMng::GetServGrp(unsigned int nIndex) { return m_arrServGrp.at(nIndex); }

void CSvcProjectMng::SetURLSuffix(const CString& strSuffix)
{
    std::lock_guard<std::mutex> lock(g_suffixMutex);
    g_strURLSuffix = strSuffix;
}

CString CSvcProjectMng::GetURLSuffix()
{
    std::lock_guard<std::mutex> lock(g_suffixMutex);
    return g_strURLSuffix;
}

}  // namespace svcproject

// The manager lives until the library is unloaded (or the process ends). A creation that throws
// stores nothing, so the next call tries again.
KVX_EXTERN_C NORQ_WSNS::IWSAddin* GetWSAddin()
{
    static std::unique_ptr<svcproject::CSvcProjectMng> s_pMng(new svcproject::CSvcProjectMng);
    return s_pMng.get();
}
