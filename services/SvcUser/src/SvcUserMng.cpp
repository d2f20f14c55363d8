#include "SvcUserMng.h"

#include <memory>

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

}  // namespace svcuser

// The manager lives until the library is unloaded (or the process ends).
KVX_EXTERN_C NORQ_WSNS::IWSAddin* GetWSAddin()
{
    static std::unique_ptr<svcuser::CSvcUserMng> s_pMng(new svcuser::CSvcUserMng);
    return s_pMng.get();
}
