#include "SvcUserMng.h"

#include <memory>
#include <mutex>

#include "AddUserServ.h"
#include "BatchDelUserServ.h"
#include "BatchGetUserMsgServ.h"
#include "ExitByUserNameServ.h"
#include "ExitOrOnLineServ.h"
#include "LoginServ.h"
#include "ModfUserPwdServ.h"
#include "ModfUserServ.h"
#include "ValidInfoServ.h"

namespace svcuser {
namespace {

// The suffix may be set again while services run on other threads.
std::mutex g_suffixMutex;
CString g_strURLSuffix;

}  // namespace

CSvcUserMng::CSvcUserMng() { CreateAddinServices(); }

CSvcUserMng::~CSvcUserMng()
{
    for (NORQ_WSNS::IWebServ* serv : m_arrServ) delete serv;
    for (NORQ_WSNS::IWebServGrp* grp : m_arrServGrp) delete grp;
}

// Every service of the add-in, in the order GetServ hands them out.
void CSvcUserMng::CreateAddinServices()
{
    m_arrServ.push_back(new CAddUserServ);
    m_arrServ.push_back(new CModfUserServ);
    m_arrServ.push_back(new CModfUserPwdServ);
    m_arrServ.push_back(new CBatchGetUserMsgServ);
    m_arrServ.push_back(new CExitOrOnLineServ);
    m_arrServ.push_back(new CBatchDelUserServ);
    m_arrServ.push_back(new CLoginServ);
    m_arrServ.push_back(new CExitByUserNameServ);
    m_arrServ.push_back(new CValidInfoServ);
}

int CSvcUserMng::GetServCount() { return static_cast<int>(m_arrServ.size()); }

NORQ_WSNS::IWebServ* CSvcUserMng::GetServ(unsigned int nIndex) { return m_arrServ.at(nIndex); }

int CSvcUserMng::GetServGrpCount() { return static_cast<int>(m_arrServGrp.size()); }

NORQ_WSNS::IWebServGrp* CSvcUserMng::GetServGrp(unsigned int nIndex) { return m_arrServGrp.at(nIndex); }

void CSvcUserMng::SetURLSuffix(const CString& strSuffix)
{
    std::lock_guard<std::mutex> lock(g_suffixMutex);
    g_strURLSuffix = strSuffix;
}

CString CSvcUserMng::GetURLSuffix()
{
    std::lock_guard<std::mutex> lock(g_suffixMutex);
    return g_strURLSuffix;
}

}  // namespace svcuser

// The manager lives until the library is unloaded (or the process ends).
KVX_EXTERN_C NORQ_WSNS::IWSAddin* GetWSAddin()
{
    static std::unique_ptr<svcuser::CSvcUserMng> s_pMng(new svcuser::CSvcUserMng);
    return s_pMng.get();
}
