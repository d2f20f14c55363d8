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

// Every service of the add-in, in the order GetServ hands them out.
CSvcUserMng::CSvcUserMng()
{
    AddServ<CAddUserServ>();
    AddServ<CModfUserServ>();
    AddServ<CModfUserPwdServ>();
    AddServ<CBatchGetUserMsgServ>();
    AddServ<CExitOrOnLineServ>();
    AddServ<CBatchDelUserServ>();
    AddServ<CLoginServ>();
    AddServ<CExitByUserNameServ>();
    AddServ<CValidInfoServ>();
}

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
