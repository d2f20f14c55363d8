// The activity-log add-in against a PlatformServer: the records land in the server's tables.
#include <sqlite3.h>

#include "AddinTestKit/AddinFixture.h"
#include "ServerTestKit/ServerProcess.h"
#include "SvcActivityLog/ActivityLogServices.h"

using namespace NORQ_WSNS;

namespace {

// Rows of a query on the server's database, columns joined by "|", rows by ";".
std::string Query(const std::string& dbPath, const char* sql)
{
    sqlite3* db = nullptr;
    std::string text;
    if (sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW) {
                for (int c = 0; c < sqlite3_column_count(st); ++c) {
                    const unsigned char* v = sqlite3_column_text(st, c);
                    text += (c ? "|" : "") + std::string(v ? reinterpret_cast<const char*>(v) : "");
                }
                text += ";";
            }
        } else {
            text = sqlite3_errmsg(db);
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return text;
}

class ActivityLogServerTest : public AddinTestKit::AddinFixture {
protected:
    ActivityLogServerTest() : AddinFixture(L"svcactivitylog-server-test") {}
    static void SetUpTestSuite() { s_server = new ServerTestKit::ServerProcess(); }
    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
    }
    void SetUp() override
    {
        AddinFixture::SetUp();
        ASSERT_TRUE(s_server->Ok()) << s_server->Error();
        PointAt("http://127.0.0.1:" + std::to_string(s_server->Port()) + "/");
    }
    static ServerTestKit::ServerProcess* s_server;
};
ServerTestKit::ServerProcess* ActivityLogServerTest::s_server = nullptr;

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
    EXPECT_EQ(Query(s_server->DbPath(), "SELECT COUNT(*) FROM activity_log"), "0;");

    ASSERT_TRUE(SignInAdmin());
    in->SetLogs(logs);
    ASSERT_EQ(Run(kServAddKVXOperLogs), 1);
    EXPECT_EQ(Query(s_server->DbPath(), "SELECT user_name, function_group, function FROM activity_log ORDER BY id"),
              "admin|施工管理|资源分析;admin|数据管理|数据导入;admin|施工管理|施工管理(查看);");
    EXPECT_EQ(Query(s_server->DbPath(), "SELECT dept_id FROM activity_log_dept ORDER BY log_id, seq"), "1;2;3;");
    EXPECT_EQ(Query(s_server->DbPath(), "SELECT ppid FROM activity_log_project"), "17;");
    EXPECT_EQ(Query(s_server->DbPath(), "SELECT key, value FROM activity_log_info ORDER BY log_id, seq"),
              "工程|一号楼;楼层|三层;构件|梁;");
}

}  // namespace
