#include <memory>

#include "AZServs.h"

namespace svcaz {

// Every service of the add-in, in the order GetServ hands them out. Should one fail, those made
// before it are deleted by the base.
CSvcAZMng::CSvcAZMng()
{
    AddServ<CAZQDLibServ>();
    AddServ<CAZDELibServ>();
    AddServ<CAZQDDEItemServ>();
    AddServ<CConsumItemListServ>();
    AddServ<CAttachItemListServ>();
    AddServ<CAZQDDEAnalysisServ>();
    AddServ<CConsumAnalysisServ>();
    AddServ<CAttachAnalysisServ>();
    AddServ<CShighAnalysisServ>();
    AddServ<CServ_getAZComponentList>();
    AddServ<CServ_getAZStructList>();
    AddServ<CServ_getAZSystemList>();
}

}  // namespace svcaz

// The manager lives until the library is unloaded (or the process ends). A creation that throws
// stores nothing, so the next call tries again.
KVX_EXTERN_C NORQ_WSNS::IWSAddin* GetWSAddin()
{
    static std::unique_ptr<svcaz::CSvcAZMng> s_pMng(new svcaz::CSvcAZMng);
    return s_pMng.get();
}
