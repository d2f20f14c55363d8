// The organisation tables and demo data: the schema step opens over the earlier ones and the seed
// builds the organisations, department details, items and unit models the demo road reads.
#include <gtest/gtest.h>

#include "PlatformServer/OrganModule.h"
#include "PlatformServer/ProjectModule.h"
#include "PlatformServer/ServiceModule.h"
#include "PlatformServer/Store.h"
#include "PlatformServer/UserModule.h"
#include "ServerTestKit/TestStore.h"
#include "TestKit/TempFolder.h"

using namespace platform_server;

namespace {

std::string One(Store& store, const char* sql)
{
    Statement s(store, sql);
    return s.Step() ? s.Text(0) : std::string("<none>");
}

TEST(OrganSeed, BuildsTheDemoStructureOnceAndUnitsPointAtTheirSeries)
{
    TestKit::TempFolder dir("OrganSeed");
    const ServiceModules modules = {&UserModule(), &ProjectModule(), &OrganModule()};
    Store store;
    std::string error;
    ASSERT_TRUE(OpenStore(store, ServerTestKit::NewTestStore(dir.Path() + "/store.db"), modules, error)) << error;
    ASSERT_TRUE(SeedDemo(store, modules, error)) << error;
    ASSERT_TRUE(SeedDemo(store, modules, error)) << error;  // a second seed adds nothing
    {
        auto use = store.Read();
        EXPECT_EQ(One(store,
                      "SELECT o.name || '/' || p.name FROM department d JOIN organisation o ON o.id = "
                      "d.organisation_id JOIN organisation p ON p.id = o.parent_id WHERE d.name = '工程部'"),
                  "华东分公司/演示建设集团有限公司");
        EXPECT_EQ(One(store,
                      "SELECT o.parent_id FROM department d JOIN organisation o ON o.id = d.organisation_id "
                      "WHERE d.name = '设计部'"),
                  "0");
        EXPECT_EQ(One(store, "SELECT COUNT(*) FROM organisation"), "4");
        EXPECT_EQ(One(store, "SELECT COUNT(*) FROM department WHERE manager = '' OR organisation_id = 0"), "0");
        EXPECT_EQ(One(store,
                      "SELECT COUNT(*) FROM department d WHERE (SELECT COUNT(*) FROM sl_item i WHERE "
                      "i.department_id = d.id AND i.type = 1 AND i.parent_id = -1) <> 2"),
                  "0");
        // Every 土建预算 unit has its 土建 series as SLYS and its 造价 series as ZJMX, in its department.
        EXPECT_EQ(
            One(store,
                "SELECT COUNT(*) FROM sl_item i JOIN unit_model m ON m.unit_id = i.id JOIN project_serial s "
                "ON s.id = m.proxy_id WHERE i.name = '土建预算' AND NOT ((m.code = 'SLYS' AND s.kind = '土建预算') "
                "OR (m.code = 'ZJMX' AND s.kind = '造价工程')) OR s.department_id <> m.department_id"),
            "0");
        EXPECT_NE(One(store, "SELECT COUNT(*) FROM unit_model WHERE code = 'ZJMX'"), "0");
        // Every model is a series with a processed version, and every unit has one; every department
        // of 1001 has items of the three types.
        EXPECT_EQ(One(store,
                      "SELECT COUNT(*) FROM unit_model m WHERE NOT EXISTS (SELECT 1 FROM project p WHERE "
                      "p.serial_id = m.proxy_id AND p.removed = 0 AND p.process_status = '处理成功')"),
                  "0");
        EXPECT_EQ(One(store,
                      "SELECT COUNT(*) FROM sl_item i WHERE i.type = 3 AND NOT EXISTS (SELECT 1 FROM unit_model m "
                      "WHERE m.unit_id = i.id)"),
                  "0");
        EXPECT_EQ(
            One(store,
                "SELECT COUNT(*) FROM department d JOIN enterprise e ON e.id = d.enterprise_id WHERE "
                "e.code = '1001' AND (SELECT COUNT(DISTINCT type) FROM sl_item i WHERE i.department_id = d.id) <> 3"),
            "0");
    }
    store.Close();
}

}  // namespace
