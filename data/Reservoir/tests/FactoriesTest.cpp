#include <gtest/gtest.h>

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
