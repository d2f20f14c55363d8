#include <memory>

#include "ZJServs.h"

namespace svczj {

// Every service of the add-in, in the order GetServ hands them out. Should one fail, those made
// before it are deleted by the base.
CSvcZJMng::CSvcZJMng()
{
    AddServ<CGetZjProjStructInfoServ>();
    AddServ<CGetZJDELibDetailInfoServ>();
    AddServ<GetXHLItemListServ>();
    AddServ<CGetZJQDLibDetailInfoServ>();
    AddServ<CGetZjProjLibInfoServ>();
    AddServ<CZJQDDEAnalysisServ>();
    AddServ<CServ_getUnitProjModelType>();
    AddServ<CServ_getUnitProjModelTreeInfo_GJ>();
    AddServ<CServ_getUnitProjModelTreeInfo_TJ>();
    AddServ<CServ_getUnitProjModelTreeInfo_AZ_Floor>();
    AddServ<CServ_getUnitProjModelTreeInfo_AZ_Prof>();
    AddServ<CServ_getUnitProjModelTreeInfo_AZ_Sys>();
    AddServ<CServ_getUnitProjStdQDItems>();
    AddServ<CServ_getUnitProjStdDEItems>();
    AddServ<CZJXHLAnalysisServ>();
    AddServ<GetZJDataTypeServ>();
}

}  // namespace svczj

// The manager lives until the library is unloaded (or the process ends). A creation that throws
// stores nothing, so the next call tries again.
KVX_EXTERN_C NORQ_WSNS::IWSAddin* GetWSAddin()
{
    static std::unique_ptr<svczj::CSvcZJMng> s_pMng(new svczj::CSvcZJMng);
    return s_pMng.get();
}
