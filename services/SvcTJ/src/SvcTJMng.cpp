#include <memory>

#include "TJServs.h"

namespace svctj {

// Every service of the add-in, in the order GetServ hands them out. Should one fail, those made
// before it are deleted by the base.
CSvcTJMng::CSvcTJMng()
{
    AddServ<CGetQDDEItemListServ>();
    AddServ<CGetTJProjLibInfoServ>();
    AddServ<CGetTJProjStructInfoServ>();
    AddServ<GetGCLItemListServ>();
    AddServ<CTJQDDEAnalysisServ>();
    AddServ<CTJGCLAnalysisServ>();
    AddServ<CGetTJCompListServ>();
    AddServ<CGetTJStructListServ>();
}

}  // namespace svctj

// The manager lives until the library is unloaded (or the process ends). A creation that throws
// stores nothing, so the next call tries again.
KVX_EXTERN_C NORQ_WSNS::IWSAddin* GetWSAddin()
{
    static std::unique_ptr<svctj::CSvcTJMng> s_pMng(new svctj::CSvcTJMng);
    return s_pMng.get();
}
