// The activity-log add-in against a PlatformServer: the records land in the server's tables.
#include "AddinTestKit/ServerFixture.h"
#include "ServerTestKit/ServerProcess.h"
#include "SvcActivityLog/ActivityLogServices.h"

using namespace NORQ_WSNS;

namespace {

class ActivityLogServerTest : public AddinTestKit::ServerFixture<ActivityLogServerTest> {
protected:
    ActivityLogServerTest() : ServerFixture(L"svcactivitylog-server-test", false) {}
};

TEST_F(ActivityLogServerTest, ABatchLandsWholeWithTheCaller)
{
    auto* in = In<IWSIn_addKVXOperLogs>(kServAddKVXOperLogs);
    const std::list<StFunctionLog> logs = {
        {L"施工管理", L"资源分析", {1, 2}, {17}, {{L"工程", L"一号楼"}}},
        {L"数据管理", L"数据导入", {}, {}, {}},
        {L"施工管理", L"施工管理(查看)", {3}, {}, {{L"楼层", L"三层"}, {L"构件", L"梁"}}},
    };
    // Without a session nothing is stored.
    in->SetLogs(logs);
    EXPECT_EQ(Run(kServAddKVXOperLogs), 0);
    EXPECT_EQ(Query("SELECT COUNT(*) FROM activity_log"), "0;");

    ASSERT_TRUE(SignInAdmin());
    in->SetLogs(logs);
    ASSERT_EQ(Run(kServAddKVXOperLogs), 1);
    EXPECT_EQ(Query("SELECT user_name, function_group, function FROM activity_log ORDER BY id"),
              "admin|施工管理|资源分析;admin|数据管理|数据导入;admin|施工管理|施工管理(查看);");
    EXPECT_EQ(Query("SELECT dept_id FROM activity_log_dept ORDER BY log_id, seq"), "1;2;3;");
    EXPECT_EQ(Query("SELECT ppid FROM activity_log_project"), "17;");
    EXPECT_EQ(Query("SELECT key, value FROM activity_log_info ORDER BY log_id, seq"), "工程|一号楼;楼层|三层;构件|梁;");
}

}  // namespace
