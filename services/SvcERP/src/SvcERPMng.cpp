#include <memory>

#include "ERPServs.h"

namespace svcerp {

CSvcERPMng::CSvcERPMng()
{
    AddServ<CNotifyOutputERPServ>();
    AddServ<CGetDataExportProgressServ>();
}

}  // namespace svcerp

// The manager lives until the library is unloaded (or the process ends).
KVX_EXTERN_C NORQ_WSNS::IWSAddin* GetWSAddin()
{
    static std::unique_ptr<svcerp::CSvcERPMng> s_pMng(new svcerp::CSvcERPMng);
    return s_pMng.get();
}
