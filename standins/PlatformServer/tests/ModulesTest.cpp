// The list of service halves: its schema steps, and a store written before the services had
// folders of their own.
#include <gtest/gtest.h>

#include <set>

#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "Modules.h"
#include "PlatformServer/PasswordHash.h"
#include "PlatformServer/ServerApp.h"
#include "PlatformServer/Store.h"
#include "ServerTestKit/StoreQuery.h"
#include "ServerTestKit/TestStore.h"
#include "TestKit/TempFolder.h"
#include "UserSoapTestKit/SignInCycle.h"

namespace fs = std::filesystem;
using namespace platform_server;

namespace {

TEST(Modules, SchemaStepsAreUniqueInVersionOrderAndTheFirstTwoKeepTheirNumbers)
{
    std::vector<Migration> steps;
    std::string error;
    ASSERT_TRUE(SchemaOf(ServerModules(), steps, error)) << error;
    ASSERT_GE(ServerModules().size(), 2u);
    EXPECT_STREQ(ServerModules()[0]->name, "user");
    EXPECT_STREQ(ServerModules()[1]->name, "project");
    ASSERT_GE(steps.size(), 2u);
    EXPECT_EQ(steps[0].version, 1);
    EXPECT_EQ(steps[1].version, 2);
    // A half that keeps nothing in the store (the client updates and the launcher's upgrades live in
    // their folder, the login form's sign-ons in memory, the web pages are fixed) has no step.
    const std::set<std::string> stepless = {"clientupdate", "cas", "upgrade", "webpages"};
    for (const auto* m : ServerModules()) {
        if (!stepless.count(m->name)) {
            EXPECT_FALSE(m->schema.empty()) << m->name;
        }
        EXPECT_NE(m->start, nullptr) << m->name;
    }

    // A module list in which two steps share a version is refused before any file is opened.
    ServiceModule again = *ServerModules()[0];
    ServiceModules doubled = ServerModules();
    doubled.push_back(&again);
    EXPECT_FALSE(SchemaOf(doubled, steps, error));
}

class OldStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/OldStoreTest-XXXXXX";
        dir_ = mkdtemp(pattern);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Runs SQL on a file with its own connection; the rows of a one-column query joined by '\n'.
    static std::string Query(const fs::path& db, const std::string& sql)
    {
        sqlite3* h = nullptr;
        std::string out;
        if (sqlite3_open(db.c_str(), &h) == SQLITE_OK) {
            sqlite3_exec(
                h, sql.c_str(),
                [](void* text, int n, char** values, char**) {
                    auto& s = *static_cast<std::string*>(text);
                    for (int i = 0; i < n; ++i)
                        s += std::string(values[i] ? values[i] : "NULL") + (i + 1 < n ? "|" : "\n");
                    return 0;
                },
                &out, nullptr);
        }
        sqlite3_close(h);
        return out;
    }

    // Starts the server on `db` with the demo seed, signs `admin` in and out, stops it.
    static void Serve(const fs::path& db, const fs::path& store)
    {
        ServerOptions options;
        options.db = db.string();
        options.store = store.string();
        options.seed = "demo";
        ServerApp app(options);
        std::string error;
        ASSERT_TRUE(app.Start(error)) << error;
        UserSoapTestKit::Proxy proxy(SOAP_C_UTFSTRING);
        const std::string url =
            "http://" + app.Address() + ":" + std::to_string(app.Port()) + "/qx/webservice/sys/userService";
        auto cycle = UserSoapTestKit::SignInCycle(proxy, url, "admin", PasswordHash::WireDigest("admin123"), "1001");
        EXPECT_TRUE(cycle.signedIn && cycle.sessionKept);
        app.Stop();
    }

    fs::path dir_;
};

// tests/data/schema2.sql is the dump of a store the server wrote before the services had folders
// of their own: schema version 2, the demo data of its two enterprises and eight project series.
TEST_F(OldStoreTest, AStoreOfTheOldLayoutOpensMigratesAndKeepsItsRows)
{
    const fs::path old = dir_ / "old.db";
    {
        std::ifstream in(std::string(KVX_TEST_DATA_DIR) + "/schema2.sql");
        ASSERT_TRUE(in);
        std::stringstream dump;
        dump << in.rdbuf();
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open(old.c_str(), &h), SQLITE_OK);
        char* message = nullptr;
        EXPECT_EQ(sqlite3_exec(h, dump.str().c_str(), nullptr, nullptr, &message), SQLITE_OK)
            << (message ? message : "");
        sqlite3_free(message);
        sqlite3_close(h);
    }
    // Users of the user service's own roles: later halves add demo users of roles of their own. The
    // old layout kept one role per user, the new one a role per membership.
    const std::string kOwnRoles = "(SELECT id FROM role WHERE name IN ('系统管理员', '预算员', '访客', '项目经理'))";
    const std::string kOtherRows =
        " || ',' || (SELECT COUNT(*) FROM project_serial) || ',' || (SELECT COUNT(*) FROM project) || "
        "',' || (SELECT COUNT(*) FROM unit_project) || ',' || (SELECT COUNT(*) FROM project_attr)";
    const std::string kRows =
        "SELECT (SELECT COUNT(*) FROM enterprise) || ',' || (SELECT COUNT(*) FROM users WHERE role_id IN " + kOwnRoles +
        ")" + kOtherRows;
    const std::string kRowsNow =
        "SELECT (SELECT COUNT(*) FROM enterprise) || ',' || (SELECT COUNT(DISTINCT user_id) FROM "
        "membership WHERE role_id IN " +
        kOwnRoles + ")" + kOtherRows;
    const char* kContent =
        "SELECT group_concat(name || '/' || kind, ';') FROM (SELECT name, kind FROM project_serial ORDER BY id)";
    const char* kTables = "SELECT name || ':' || sql FROM sqlite_master WHERE name <> 'schema_version' ORDER BY name";
    const std::string rowsBefore = Query(old, kRows);
    const std::string contentBefore = Query(old, kContent);
    const std::string tablesBefore = Query(old, kTables);
    ASSERT_EQ(Query(old, "SELECT version FROM schema_version"), "2\n");
    ASSERT_EQ(rowsBefore, "2,6,8,12,2,8\n");

    Serve(old, dir_ / "store");
    std::vector<Migration> steps;
    std::string error;
    ASSERT_TRUE(SchemaOf(ServerModules(), steps, error)) << error;
    EXPECT_EQ(Query(old, "SELECT version FROM schema_version"), std::to_string(steps.back().version) + "\n");
    // The demo seed adds only what is missing: the users of the role 项目经理 (manager, editor), the
    // enterprise without departments with its user (newcomer, 预算员), and the audit half's three
    // attributes of 1001 (ZB, CB, JS), which its reports are asked for. loner, of no enterprise,
    // holds no role any more.
    EXPECT_EQ(Query(old, kRowsNow), "3,8,8,12,2,11\n");
    // Every enterprise has its own copy of each role the server had (1001 also the plan half's
    // 施工员, 1003 the demo roles), and each member the copy of the enterprise: estimator is 预算员 in both of its enterprises, guest 访客 in 1002.
    EXPECT_EQ(Query(old, "SELECT COUNT(*) FROM role GROUP BY enterprise_id ORDER BY enterprise_id"), "5\n4\n4\n");
    EXPECT_EQ(
        Query(old,
              "SELECT u.name || ':' || e.code || ':' || r.name FROM membership m JOIN users u ON u.id = m.user_id "
              "JOIN enterprise e ON e.id = m.enterprise_id JOIN role r ON r.id = m.role_id "
              "WHERE r.enterprise_id = m.enterprise_id AND u.name IN ('estimator', 'guest') ORDER BY u.name, e.code"),
        "estimator:1001:预算员\nestimator:1002:预算员\nguest:1002:访客\n");
    EXPECT_EQ(Query(old, "SELECT COUNT(*) FROM membership WHERE role_id IS NULL"), "0\n");
    EXPECT_EQ(
        Query(old, "SELECT group_concat(attr, ',') FROM (SELECT attr FROM project_attr WHERE id > 8 ORDER BY id)"),
        "ZB,CB,JS\n");
    // Step 131 gives the stored kinds the texts the clients compare; the names stay.
    std::string contentAfter = contentBefore;
    for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{{"/土建;", "/土建预算;"},
                                                                                   {"/安装;", "/安装预算;"},
                                                                                   {"/钢筋;", "/钢筋预算;"},
                                                                                   {"/造价;", "/造价工程;"},
                                                                                   {"/土建\n", "/土建预算\n"},
                                                                                   {"/安装\n", "/安装预算\n"},
                                                                                   {"/钢筋\n", "/钢筋预算\n"},
                                                                                   {"/造价\n", "/造价工程\n"}})
        for (std::size_t at = contentAfter.find(from); at != std::string::npos;
             at = contentAfter.find(from, at + to.size()))
            contentAfter.replace(at, from.size(), to);
    EXPECT_NE(contentAfter, contentBefore);
    EXPECT_EQ(Query(old, kContent), contentAfter);
    // Processed versions carry status flag 8 from step 130 on.
    EXPECT_EQ(Query(old, "SELECT COUNT(*) FROM project WHERE (process_status = '处理成功') <> (status & 8 = 8)"),
              "0\n");
    // The roles' rights texts take the configuration text's form: the codes joined by ";".
    EXPECT_EQ(Query(old, "SELECT COUNT(*) FROM role WHERE rights LIKE '%,%'"), "0\n");
    EXPECT_EQ(Query(old, "SELECT COUNT(*) FROM role WHERE rights LIKE '%01001001;01001002;%' GROUP BY enterprise_id"),
              "3\n3\n3\n");
    // Each series knows its newest version outside the recycle bin from the migration on.
    EXPECT_EQ(Query(old,
                    "SELECT COUNT(*) FROM project_serial s WHERE latest_id IS NOT "
                    "(SELECT MAX(id) FROM project WHERE serial_id = s.id AND removed = 0)"),
              "0\n");
    EXPECT_EQ(Query(old, "SELECT COUNT(*) FROM project_serial WHERE latest_id IS NOT NULL"), "8\n");

    // A new store gets the old tables exactly as the old layout made them, but for the role table,
    // which a later step made anew when roles came to belong to an enterprise.
    const fs::path fresh = dir_ / "fresh.db";
    Serve(fresh, dir_ / "store");
    const std::string tablesNow = Query(fresh, kTables);
    std::istringstream lines(tablesBefore);
    bool remade = false;
    for (std::string table; std::getline(lines, table);) {
        if (table.find(":CREATE ") != std::string::npos) remade = table.rfind("role:", 0) == 0;
        if (!remade) {
            EXPECT_NE(tablesNow.find(table), std::string::npos) << table;
        }
    }
}

// The civil rows' quantities and the items' prices of a store written before their tables were kept by their keys
// alone are all there, unchanged, once the step that copies them into that form has run; and the rows of a version
// still go with the version.
TEST(Modules, TheCivilQuantitiesAndPricesOfAnEarlierStoreComeThroughTheirTablesCopy)
{
    TestKit::TempFolder folder("CivilValuesStep");
    std::string error;
    const std::string address = ServerTestKit::NewTestStore(folder.Path() + "civil.db", &error);
    ASSERT_FALSE(address.empty()) << error;
    std::vector<Migration> steps, before;
    ASSERT_TRUE(SchemaOf(ServerModules(), steps, error)) << error;
    for (const Migration& m : steps)
        if (m.version < 22) before.push_back(m);
    {
        Store store;
        ASSERT_TRUE(store.Open(address, before, error)) << error;
    }
    ASSERT_TRUE(ServerTestKit::ExecStore(
        address,
        "INSERT INTO enterprise (id, code, name) VALUES (1, '1001', 'e');"
        "INSERT INTO department (id, enterprise_id, name) VALUES (1, 1, 'd');"
        "INSERT INTO project_serial (id, enterprise_id, department_id, name, kind) VALUES (1, 1, 1, 's', '土建预算');"
        "INSERT INTO project (id, serial_id, name, create_date, upload_date) VALUES (7, 1, 'v', 0, 0), (8, 1, 'w', 0, "
        "0);"
        "INSERT INTO tj_item (project_id, kind, lib_name, dim_key) VALUES (7, 'QD', 'l', 'a'), (7, 'QD', 'l', 'b'),"
        " (8, 'QD', 'l', 'a');"
        "INSERT INTO tj_item_price (project_id, dim_key, attr, price_e4) VALUES (7, 'b', 'ZB', 5), (7, 'a', 'CB', -2),"
        " (7, 'a', '目标', 30000), (8, 'a', 'CB', 4);"
        "INSERT INTO tj_row (id, project_id, row_set, item_key, floor, zone, comp_key, period, plan_e4, fact_e4) VALUES"
        " (7001, 7, 'QD', 'a', '1', 'A', 'k', '2024-01', 10, 11), (7002, 7, 'QD', 'b', '1', 'A', 'k', '2024-02', 20, "
        "21),"
        " (8001, 8, 'QD', 'a', '1', 'A', 'k', '2024-01', 30, 31);"
        "INSERT INTO tj_row_qty (row_id, attr, qty_e4) VALUES (7002, 'CB', 25), (7001, 'ZB', 9), (7001, 'CB', 12),"
        " (8001, 'CB', 33), (7001, '目标', -1);",
        &error))
        << error;
    const std::string kQuantities = "SELECT row_id, attr, qty_e4 FROM tj_row_qty ORDER BY row_id, attr";
    const std::string kPrices = "SELECT project_id, dim_key, attr, price_e4 FROM tj_item_price ORDER BY 1, 2, 3";
    const std::string quantities = ServerTestKit::QueryStore(address, kQuantities);
    const std::string prices = ServerTestKit::QueryStore(address, kPrices);
    ASSERT_EQ(quantities, "7001|CB|12;7001|ZB|9;7001|目标|-1;7002|CB|25;8001|CB|33;");
    ASSERT_EQ(prices, "7|a|CB|-2;7|a|目标|30000;7|b|ZB|5;8|a|CB|4;");
    {
        Store store;
        ASSERT_TRUE(store.Open(address, steps, error)) << error;
    }
    EXPECT_EQ(ServerTestKit::QueryStore(address, kQuantities), quantities);
    EXPECT_EQ(ServerTestKit::QueryStore(address, kPrices), prices);
    if (!ServerTestKit::TestOnPostgresql()) {
        EXPECT_EQ(ServerTestKit::QueryStore(address,
                                            "SELECT COUNT(*) FROM sqlite_master WHERE name IN ('tj_row_qty', "
                                            "'tj_item_price') AND sql LIKE '%WITHOUT ROWID'"),
                  "2;");
    }
    // A key is still a key, and a removed version takes its rows' quantities and its prices along.
    EXPECT_FALSE(ServerTestKit::ExecStore(
        address, "INSERT INTO tj_row_qty (row_id, attr, qty_e4) VALUES (7001, 'CB', 1)", &error));
    // (SQLite keeps the references only on a connection that asks for them, as the server's do.)
    const std::string references = ServerTestKit::TestOnPostgresql() ? "" : "PRAGMA foreign_keys = ON;";
    ASSERT_TRUE(ServerTestKit::ExecStore(address, references + "DELETE FROM project WHERE id = 7", &error)) << error;
    EXPECT_EQ(ServerTestKit::QueryStore(address, kQuantities), "8001|CB|33;");
    EXPECT_EQ(ServerTestKit::QueryStore(address, kPrices), "8|a|CB|4;");
}

}  // namespace
