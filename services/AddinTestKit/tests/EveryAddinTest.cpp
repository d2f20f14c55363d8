// Every add-in of ServiceCore.ini as one web-service core loads them side by side: each key leads
// to its own add-in's object, the services come in their fixed order with the input and output
// interfaces callers cast them to, and only SvcOpLog has a group. The core's built-in module is
// checked the same way.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

#include "AddinTestKit/AddinRegistry.h"
#include "ServiceCore/BuiltinServices.h"
#include "ServiceCore/ServiceCore.h"
#include "SvcAZ/AZServices.h"
#include "SvcActivityLog/ActivityLogServices.h"
#include "SvcERP/ERPServices.h"
#include "SvcOpLog/OpLogServices.h"
#include "SvcOrgan/OrganServices.h"
#include "SvcRights/RightsServices.h"
#include "SvcSLCommon/CommonServices.h"
#include "os/Module.h"
#include "os/Profile.h"
#include "os/TextCodec.h"

using namespace NORQ_WSNS;

namespace {

using AddinTestKit::Casts;

// A service that is its own input and output.
template <class Out>
bool Itself(IWebServ* serv)
{
    return dynamic_cast<IWebServ*>(serv->GetInput()) == serv && dynamic_cast<IWebServ*>(serv->GetOutput()) == serv &&
           dynamic_cast<Out*>(serv->GetOutput());
}

struct Service {
    const wchar_t* key;
    const wchar_t* ioName;  // what its input and output answer
    std::function<bool(IWebServ*)> casts;
};

struct Addin {
    const wchar_t* library;
    std::vector<Service> services;
    std::vector<const wchar_t*> groups;
};

const Addin kAddins[] = {
    {L"SvcRights.dll",
     {
         {kServGetRole, kServGetRole, Casts<IInput, IWSOutBatchGetRoleMsg>},
         {kServRoleConfig, kServRoleConfig, Casts<IWSInRoleConfig, IWSOutRoleConfig>},
         {kServDelRole, kServDelRole, Casts<IWSInBatchDelRole, IWSOutBatchDelRole>},
         {kServAddRole, kServAddRole, Casts<IWSInAddRole, IWSOutAddRole>},
         {kServModfRole, kServModfRole, Casts<IWSInModfRole, IWSOutModfRole>},
         {kServSetVProjAuthUsr, kServSetVProjAuthUsr, Casts<IWSIn_setVProjAuthUsr, IWSOut_setVProjAuthUsr>},
         {kServGetDeptUsrInfo, kServGetDeptUsrInfo, Casts<IWSIn_getDeptUsrInfo, IWSOut_getDeptUsrInfo>},
         {kServGetVProjAuthUsr, kServGetVProjAuthUsr, Casts<IWSIn_getVProjAuthUsr, IWSOut_getVProjAuthUsr>},
         {kServGetVProjUploader, kServGetVProjUploader, Casts<IWSInGetVProjUploader, IWSOutGetVProjUploader>},
         {kServGetVProjInfo, kServGetVProjInfo, Casts<IWSInGetVProjInfo, IWSOutGetVProjInfo>},
         {kServGetUsableSpace, kServGetUsableSpace, Casts<IWSInGetUsableSpace, IWSOutGetUsableSpace>},
         {kServGetSLUpdateModel, L"", Casts<IWSInGetSLUpdateModel, IWSOutGetSLUpdateModel>},
         {kServAddProjProxyKey, kServAddProjProxyKey, Casts<IWSInAddProjProxyKey, IWSOutAddProjProxyKey>},
         {kServGetZJUpdateInfo, L"", Casts<IWSInGetZJUpdateInfo, IWSOutGetZJUpdateInfo>},
         {kServGetAllProjUsrs, kServGetAllProjUsrs, Itself<IWSOutGetAllProjUsrs>},
     },
     {}},
    {L"SvcOrgan.dll",
     {
         {kServGetDept, kServGetDept, Casts<IWSInBatchGetDeptMsg, IWSOutBatchGetDeptMsg>},
         {kServGetOrgByUsrID, kServGetOrgByUsrID, Casts<IWSInGetOrgByUsrID, IWSOutGetOrgByUsrID>},
         {kServGetOrg, kServGetOrg, Casts<IWSInBatchGetOrgMsg, IWSOutBatchGetOrgMsg>},
         {kServGetSLBDDX, L"", Casts<IWSInGetSLBDDX, IWSOutGetSLBDDX>},
         {kServGetSLUnitModel, L"", Casts<IWSInGetSLUnitModel, IWSOutGetSLUnitModel>},
         {kServAddSLItemNode, L"", Casts<IWSInAddSLItemNode, IWSOutAddSLItemNode>},
         {kServIsSLItemLock, L"", Casts<IWSInIsSLItemLock, IWSOutIsSLItemLock>},
         {kServLockSLItem, L"", Casts<IWSInLockSLItem, IWSOutLockSLItem>},
         {kServUnLockSLItem, L"", Casts<IWSInUnLockSLItem, IWSOutUnLockSLItem>},
         {kServUpdateSLItemInfo, L"", Casts<IWSInUpdateSLItemInfo, IWSOutUpdateSLItemInfo>},
         {kServUpdateSLItemSort, L"", Casts<IWSInUpdateSLItemSort, IWSOutUpdateSLItemSort>},
         {kServDeleteSLItem, L"", Casts<IWSInDeleteSLItem, IWSOutDeleteSLItem>},
         {kServIsSLNodeHasUnitProj, L"", Casts<IWSInIsSLNodeHasUnitProj, IWSOutIsSLNodeHasUnitProj>},
     },
     {}},
    {L"SvcSLCommon.dll",
     {
         {kServGetSLProjAnalysisInfo, kServGetSLProjAnalysisInfo, Itself<QX_8_0::IWSOutGetSLProjAnalysisInfo>},
         {kServGetSLProjDataType, kServGetSLProjDataType, Casts<IWSInSLProjDataType, IWSOutSLProjDataType>},
         {kServGetSLProjInverseStatus, kServGetSLProjInverseStatus,
          Casts<IWSInGetSLProjInverseStatus, IWSOutGetSLProjInverseStatus>},
         {kServSetSLProjInverseStatus, kServSetSLProjInverseStatus,
          Casts<IWSInSetSLProjInverseStatus, IWSOutSetSLProjInverseStatus>},
         {kServGetSLProjAreaInfo, kServGetSLProjAreaInfo, Casts<IWSInSLProjAreaInfo, IWSOutSLProjAreaInfo>},
         {kServGetProjInverseStatus, kServGetProjInverseStatus,
          Casts<IWSInGetProjInverseStatus, IWSOutGetProjInverseStatus>},
         {kServDelProjectAttr, kServDelProjectAttr, Casts<IWSInDelProjectAttr, IWSOutDelProjectAttr>},
     },
     {}},
    {L"SvcOpLog.dll",
     {{kServGetOperLog, kServGetOperLog, Casts<IWSInGetOperLog, IWSOutGetOperLog>}},
     {kServGrpAddOperLog}},
    {L"SvcActivityLog.dll", {{kServAddKVXOperLogs, kServAddKVXOperLogs, Itself<IWSOut_addKVXOperLogs>}}, {}},
    {L"SvcERP.dll",
     {
         {kServOutput, kServOutput, Casts<IWSInNotifyOutputERP, IWSOutNotifyOutputERP>},
         {kServGetProgress, kServGetProgress, Casts<IWSInGetDataExportProgress, IWSOutGetDataExportProgress>},
     },
     {}},
    // The core's built-in services, loaded after the add-ins of ServiceCore.ini.
    {L"ServiceCoreSys.dll",
     {
         {kServCompareVersion, kServCompareVersion, Casts<IWSIn_compareVersion, IWSOut_compareVersion>},
         {kServDownLoad, kServDownLoad, Casts<IWSInDownLoadNotify, IOutput>},
         {kServGetServUrl, kServGetServUrl, Casts<IWSInGetServUrl, IWSOutGetServUrl>},
         {kServGetErrInfo, kServGetErrInfo, Casts<IWSInGetErrInfo, IWSOutGetErrInfo>},
         {kServStartPlanTaskTimeSyn, kServStartPlanTaskTimeSyn,
          Casts<IWSInStartPlanTaskTimeSyn, IWSOutStartPlanTaskTimeSyn>},
         {kServGetConsumItemCount, kServGetConsumItemCount, Casts<IWSInConsum, IWSOutConsumCount>},
         {kServGetAttachItemCount, kServGetAttachItemCount, Casts<IWSInAttach, IWSOutAttachCount>},
         {kServGetConsumProfList, kServGetConsumProfList, Casts<IWSInConsum, IWSOutConsumProf>},
         {kServGetAttachProfList, kServGetAttachProfList, Casts<IWSInAttach, IWSOutAttachProf>},
         {kServGetConsumSubItem, kServGetConsumSubItem, Casts<IWSInConsumSub, IWSOutConsumSub>},
         {kServGetAttachSubItem, kServGetAttachSubItem, Casts<IWSInAttachSub, IWSOutAttachSub>},
     },
     {}},
};

TEST(EveryAddin, EachKeyOfOneCoreLeadsToItsOwnAddinsObject)
{
    IServiceCore* core = GetServiceCore();
    ASSERT_NE(core, nullptr);
    const std::vector<CString> libraries =
        os::GetPrivateProfileKeys(L"addins", os::GetProgramFolder() + L"ServiceCore.ini");
    ASSERT_FALSE(libraries.empty());
    for (const CString& library : libraries) {
        SCOPED_TRACE(os::text::ToUtf8(library));
        IWSAddin* addin = AddinTestKit::LoadAddin(library);
        ASSERT_NE(addin, nullptr);
        EXPECT_EQ(addin, AddinTestKit::LoadAddin(library));  // one add-in object per library
        const int count = addin->GetServCount();
        ASSERT_GT(count, 0);
        for (int i = 0; i < count; ++i) {
            IWebServ* serv = addin->GetServ(i);
            EXPECT_EQ(core->GetWebServ(serv->GetName()), serv) << os::text::ToUtf8(serv->GetName());
        }
        // A bad index throws with the text the callers of the core were built against.
        try {
            addin->GetServ(count);
            ADD_FAILURE() << "no throw past the last service";
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), "invalid vector<T> subscript");
        }
        const int groups = addin->GetServGrpCount();
        for (int i = 0; i < groups; ++i)
            EXPECT_EQ(core->GetWebServGrp(addin->GetServGrp(i)->GetName()), addin->GetServGrp(i));
        // Past the last group an add-in throws, or answers null where its design says so.
        try {
            EXPECT_EQ(addin->GetServGrp(groups), nullptr);
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), "invalid vector<T> subscript");
        }
    }
}

TEST(EveryAddin, ServicesComeInTheirOrderWithTheInterfacesCallersCastTo)
{
    for (const Addin& a : kAddins) {
        SCOPED_TRACE(os::text::ToUtf8(a.library));
        IWSAddin* addin = AddinTestKit::LoadAddin(a.library);
        ASSERT_NE(addin, nullptr);
        ASSERT_EQ(addin->GetServCount(), static_cast<int>(a.services.size()));
        for (unsigned i = 0; i < a.services.size(); ++i) {
            const Service& s = a.services[i];
            SCOPED_TRACE(os::text::ToUtf8(s.key));
            IWebServ* serv = addin->GetServ(i);
            EXPECT_EQ(serv->GetName(), CString(s.key));
            EXPECT_TRUE(s.casts(serv));
            EXPECT_EQ(serv->GetInput()->GetName(), CString(s.ioName));
            EXPECT_EQ(serv->GetOutput()->GetName(), CString(s.ioName));
            EXPECT_EQ(serv->GetInput(), serv->GetInput());
        }
        ASSERT_EQ(addin->GetServGrpCount(), static_cast<int>(a.groups.size()));
        for (unsigned i = 0; i < a.groups.size(); ++i) EXPECT_EQ(addin->GetServGrp(i)->GetName(), CString(a.groups[i]));
    }
    // The group's objects answer the interfaces of one entry.
    IWebServGrp* group = GetServiceCore()->GetWebServGrp(kServGrpAddOperLog);
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE((Casts<IWSInAddOperLog, IWSOutAddOperLog>(group->GetServ(L"资源分析"))));
}

}  // namespace
