// Batches of activity records from the wire: every record stored with its departments, projects and details
// under its own row, in the order sent, and a batch the store refuses part-way leaves nothing.
#include <gtest/gtest.h>

#include <string>

#include "PlatformServer/PasswordHash.h"
#include "ServerTestKit/ServerProcess.h"
#include "ServerTestKit/SignIn.h"
#include "ServerTestKit/StoreQuery.h"
#include "SoapWire.h"
#include "TestHttpClient.h"

namespace {

using platform_server::PasswordHash::WireDigest;
constexpr const char* kActivityLogPath = "/qx/webservice/qvws/kvxlog";

// What record `i` of a test batch holds: i % 3 departments, i % 2 projects, i % 4 details, each its own.
std::string Record(int i)
{
    std::string xml = "<infos>";
    for (int k = 0; k < i % 4; ++k)
        xml += "<extendInfos><key>键" + std::to_string(k) + "</key><value>值" + std::to_string(i) + "." +
               std::to_string(k) + "</value></extendInfos>";
    xml += "<function>功能" + std::to_string(i) + "</function><functionGroup>组" + std::to_string(i % 5) +
           "</functionGroup>";
    for (int k = 0; k < i % 3; ++k) xml += "<operdeptIds>" + std::to_string(1000 * i + k) + "</operdeptIds>";
    if (i % 2) xml += "<ppids>" + std::to_string(7000 + i) + "</ppids>";
    return xml + "</infos>";
}

// The rows QueryStore gives for records 0..count-1 of `Record`, by the queries below.
struct Expected {
    std::string logs, depts, projects, infos;
};
Expected ExpectedRows(int count)
{
    Expected e;
    for (int i = 0; i < count; ++i) {
        const std::string function = "功能" + std::to_string(i);
        e.logs += "admin|组" + std::to_string(i % 5) + "|" + function + ";";
        for (int k = 0; k < i % 3; ++k)
            e.depts += function + "|" + std::to_string(k) + "|" + std::to_string(1000 * i + k) + ";";
        if (i % 2) e.projects += function + "|0|" + std::to_string(7000 + i) + ";";
        for (int k = 0; k < i % 4; ++k)
            e.infos += function + "|" + std::to_string(k) + "|键" + std::to_string(k) + "|值" + std::to_string(i) +
                       "." + std::to_string(k) + ";";
    }
    return e;
}

constexpr const char* kLogs = "SELECT user_name, function_group, function FROM activity_log ORDER BY id";
// Each child row by the function of the record it hangs on.
std::string ChildRows(const std::string& table, const std::string& columns)
{
    return "SELECT l.function, c.seq, " + columns + " FROM " + table +
           " c JOIN activity_log l ON l.id = c.log_id ORDER BY l.id, c.seq";
}

// The fault's text of a batch of records 0..count-1, empty when stored.
std::string SendBatch(const ServerTestKit::ServerProcess& server, const std::string& cookie, int count)
{
    std::string records;
    for (int i = 0; i < count; ++i) records += Record(i);
    const std::string body = test_http::SoapEnvelope("http://kvxlog.webservice.platform/",
                                                     "<ns1:addKVXOperLogs>" + records + "</ns1:addKVXOperLogs>");
    const auto answer = test_http::Connection(server.Port())
                            .Request("POST", kActivityLogPath,
                                     {{"Content-Type", "text/xml; charset=utf-8"}, {"Cookie", cookie}}, body, false);
    if (answer.status == 200) return std::string();
    const std::string fault = test_http::TextOf(answer.body, "faultstring");
    return fault.empty() ? "status " + std::to_string(answer.status) : fault;
}

TEST(ActivityBatchWire, EveryRecordIsStoredWithItsOwnRowsInTheOrderSent)
{
    const ServerTestKit::ServerProcess server;
    ASSERT_TRUE(server.Ok()) << server.Error();
    const std::string admin = ServerTestKit::SignInCookie(server.Port(), "admin", WireDigest("admin123"), "1001");
    ASSERT_FALSE(admin.empty());
    const std::string db = server.DbPath();
    // None, one record, a batch of several statements of rows, and one of more rows than a statement holds.
    for (const int count : {0, 1, 13, 300}) {
        SCOPED_TRACE(count);
        ASSERT_TRUE(ServerTestKit::ExecStore(db,
                                             "DELETE FROM activity_log_dept; DELETE FROM activity_log_project; "
                                             "DELETE FROM activity_log_info; DELETE FROM activity_log"));
        ASSERT_EQ(SendBatch(server, admin, count), "");
        const Expected e = ExpectedRows(count);
        EXPECT_EQ(ServerTestKit::QueryStore(db, kLogs), e.logs);
        EXPECT_EQ(ServerTestKit::QueryStore(db, ChildRows("activity_log_dept", "c.dept_id")), e.depts);
        EXPECT_EQ(ServerTestKit::QueryStore(db, ChildRows("activity_log_project", "c.ppid")), e.projects);
        EXPECT_EQ(ServerTestKit::QueryStore(db, ChildRows("activity_log_info", "c.key, c.value")), e.infos);
    }
    // One time and the caller's enterprise for the whole batch.
    EXPECT_EQ(
        ServerTestKit::QueryStore(db, "SELECT COUNT(DISTINCT at), COUNT(DISTINCT enterprise_id) FROM activity_log"),
        "1|1;");
}

TEST(ActivityBatchWire, ABatchRefusedPartWayStoresNone)
{
    const ServerTestKit::ServerProcess server;
    ASSERT_TRUE(server.Ok()) << server.Error();
    const std::string admin = ServerTestKit::SignInCookie(server.Port(), "admin", WireDigest("admin123"), "1001");
    ASSERT_FALSE(admin.empty());
    ASSERT_EQ(SendBatch(server, admin, 3), "");
    const std::string before = ServerTestKit::QueryStore(
        server.DbPath(), "SELECT (SELECT COUNT(*) FROM activity_log), (SELECT COUNT(*) FROM activity_log_dept)");
    // The details' table gone, the records and their departments of a batch are written before its details fail.
    ASSERT_TRUE(ServerTestKit::ExecStore(server.DbPath(), "DROP TABLE activity_log_info"));
    EXPECT_EQ(SendBatch(server, admin, 300), "日志未能保存");
    EXPECT_EQ(ServerTestKit::QueryStore(server.DbPath(),
                                        "SELECT (SELECT COUNT(*) FROM activity_log), "
                                        "(SELECT COUNT(*) FROM activity_log_dept)"),
              before);
}

}  // namespace
