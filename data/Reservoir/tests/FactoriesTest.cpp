#include <gtest/gtest.h>

#include "Reservoir/IDAData.h"
#include "Reservoir/IDisplayBridgeData.h"
#include "Reservoir/IIntake.h"
#include "Reservoir/IPlanTaskReservoir.h"
#include "Reservoir/IPriceMng.h"
#include "Reservoir/IProjAuthMng.h"
#include "Reservoir/IProjMng.h"
#include "Reservoir/IProjTreeData.h"
#include "Reservoir/ISLBDDXMng.h"
#include "Reservoir/IScrutinyData.h"
#include "Reservoir/IUploadOperator.h"
#include "Reservoir/IVedivovData.h"
#include "Reservoir/Reservoir.h"
#include "Waypoints/Waypoints.h"
#include "os/Files.h"
#include "os/Profile.h"

TEST(FactoriesTest, EveryFactoryHandsOutTheSameObjectEachTime)
{
    ILoginDataOper* oper = GetLoginOperatorObj();
    ICurUserInfoMng* user = GetCurUserInfoMngInterface();
    TavrelKVX_DATA::IDownloadInfo* download = GetDownloadInfoObj();
    ASSERT_NE(oper, nullptr);
    ASSERT_NE(user, nullptr);
    ASSERT_NE(download, nullptr);
    EXPECT_EQ(GetLoginOperatorObj(), oper);
    EXPECT_EQ(GetCurUserInfoMngInterface(), user);
    EXPECT_EQ(GetDownloadInfoObj(), download);
    EXPECT_NE(GetProjectFileLockInterface(), nullptr);
    EXPECT_EQ(GetProjectFileLockInterface(), GetProjectFileLockInterface());
    EXPECT_EQ(GetServUrlInterface(), GetServUrlInterface());
    EXPECT_EQ(GetSysErrInterface(), GetSysErrInterface());
    EXPECT_EQ(TavrelQX_RESERVOIR::GetRefreshObserver(), TavrelQX_RESERVOIR::GetRefreshObserver());
    EXPECT_NE(GetProjTreeDataObj(), nullptr);
    EXPECT_EQ(GetProjTreeDataObj(), GetProjTreeDataObj());
    EXPECT_NE(GetSLBDDXInterface(), nullptr);
    EXPECT_EQ(GetSLBDDXInterface(), GetSLBDDXInterface());
    // The exported error singleton keeps a table of its own.
    EXPECT_NE(GetIDataProcessSupport(), nullptr);
    EXPECT_NE(GetIDataProcessSupport(), GetSysErrInterface());
}

TEST(FactoriesTest, UploadAuthorisationPriceDisplayAndImportObjectsAreTheSameEachTime)
{
    const std::vector<std::pair<const char*, const void*>> first = {
        {"GetUploadOperObj", GetUploadOperObj()},
        {"GetDisplayBridgeDataObj", GetDisplayBridgeDataObj()},
        {"GetPriceUpdateInterface", GetPriceUpdateInterface()},
        {"GetProjAuthMng", GetProjAuthMng()},
        {"GetIntakeInterface", GetIntakeInterface()},
        {"GetIProjAuthMng", GetIProjAuthMng()},
        {"GetIUploaderSupport", GetIUploaderSupport()},
    };
    const std::vector<const void*> second = {GetUploadOperObj(),   GetDisplayBridgeDataObj(), GetPriceUpdateInterface(),
                                             GetProjAuthMng(),     GetIntakeInterface(),      GetIProjAuthMng(),
                                             GetIUploaderSupport()};
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_NE(first[i].second, nullptr) << first[i].first;
        EXPECT_EQ(first[i].second, second[i]) << first[i].first;
    }
    // The exported authorisation singleton is an object of its own.
    EXPECT_NE(static_cast<const void*>(GetIProjAuthMng()), static_cast<const void*>(GetProjAuthMng()));
}

TEST(FactoriesTest, ProjectFileLocksKeepTheLastValueUntilUnlocked)
{
    TavrelKVX_DATA::IProjectFileLock* locks = GetProjectFileLockInterface();
    int value = -7;
    EXPECT_FALSE(locks->GetLock(4101, value));
    EXPECT_EQ(value, -7);
    EXPECT_TRUE(locks->SetLock(4101, 1));
    EXPECT_TRUE(locks->SetLock(4101, 2));
    EXPECT_TRUE(locks->GetLock(4101, value));
    EXPECT_EQ(value, 2);
    EXPECT_TRUE(locks->Unlock(4101));
    EXPECT_TRUE(locks->Unlock(4101));  // unlocking what is not locked is no failure
    value = -7;
    EXPECT_FALSE(locks->GetLock(4101, value));
    EXPECT_EQ(value, -7);
    EXPECT_FALSE(GetServUrlInterface()->RefreshUrls());
}

TEST(FactoriesTest, EnterpriseSetOnTheRecordLeavesThePathManagersAlone)
{
    GetWaypointsInit()->SetEnterpriseId(L"1001");
    GetCurUserInfoMngInterface()->SetEnterpriseId(L"2002");
    EXPECT_EQ(GetCurUserInfoMngInterface()->GetEnterpriseId(), L"2002");
    EXPECT_EQ(GetLoginOperatorObj()->GetEnterpriseId(), L"2002");
    EXPECT_EQ(GetDownloadInfoObj()->GetEnterpriseId(), L"1001");
    GetWaypointsInit()->SetEnterpriseId(L"");
}

TEST(FactoriesTest, EndpointIsEmptyWithoutItsKey)
{
    GetWaypointsInit()->SetServerName(L"reservoir-endpoint-test");
    const CString file = GetWaypoints()->GetUrlSettingFile();
    os::DeletePrivateProfileKey(L"wsurl", L"endpoint", file);
    EXPECT_TRUE(GetCurUserInfoMngInterface()->GetServiceEndpoint().IsEmpty());
    os::WritePrivateProfileString(L"wsurl", L"endpoint", L"http://127.0.0.1:1/", file);
    EXPECT_EQ(GetCurUserInfoMngInterface()->GetServiceEndpoint(), L"http://127.0.0.1:1/");
    os::DeleteTree(GetWaypoints()->GetServerDataDir());
    GetWaypointsInit()->SetServerName(L"");
}

TEST(FactoriesTest, AnalysisAuditPlanAndCockpitDataAreOneObjectEach)
{
    ASSERT_NE(GetDADataObj(), nullptr);
    EXPECT_EQ(GetDADataObj(), GetDADataObj());
    ASSERT_NE(GetScrutinyDataInterface(), nullptr);
    EXPECT_EQ(GetScrutinyDataInterface(), GetScrutinyDataInterface());
    ASSERT_NE(GetPlanTaskDataInterface(), nullptr);
    EXPECT_EQ(GetPlanTaskDataInterface(), GetPlanTaskDataInterface());
    ASSERT_NE(GetVedivovData(), nullptr);
    EXPECT_EQ(GetVedivovData(), GetVedivovData());
}

// The registry builds its objects in this order (the registry releases them in the reverse order,
// the function-use log first).
TEST(FactoriesTest, TheRegistryBuildsItsObjectsInTheirOrder)
{
    const std::vector<std::string> expected = {"CProjTreeInfoMng",
                                               "CProjInfoMng",
                                               "CCurUserInfoMng",
                                               "CWebServFunc",
                                               "CLoginData",
                                               "CProjFileData",
                                               "CLensData",
                                               "CDAData",
                                               "CProjMng",
                                               "CProjUpload",
                                               "CDownloadInfoMng",
                                               "CLocalStoreData",
                                               "CDisplayBridgeData",
                                               "CScrutinyData",
                                               "CActionLog",
                                               "CPropertyModule",
                                               "CPriceMng",
                                               "CVedivovData",
                                               "CProjAuthMng",
                                               "CDeptData",
                                               "CProjFileLockImpl",
                                               "CServUrlData",
                                               "CCompanyOrgData",
                                               "CSLBDDXMng",
                                               "CIntake",
                                               "CDPRefreshObserver",
                                               "CSysErr",
                                               "CPlanTaskDataImpl",
                                               "CQXFunctionLogMgr"};
    std::vector<std::string> names = TavrelQX_RESERVOIR::GetDataObjectOrder();
    for (std::string& name : names) name = name.substr(name.rfind(':') == std::string::npos ? 0 : name.rfind(':') + 1);
    EXPECT_EQ(names, expected);
    // The two project interfaces are one object; the two authorisation exports are two.
    EXPECT_EQ(dynamic_cast<void*>(GetProjMngObj()), dynamic_cast<void*>(GetProjMngExtInterface()));
    EXPECT_NE(GetProjAuthMng(), GetIProjAuthMng());
}
