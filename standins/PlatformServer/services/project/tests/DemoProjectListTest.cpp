// The demo project list the fixture generator reads equals what the seed writes, and the series it gives
// each department.
#include <gtest/gtest.h>

#include "PlatformServer/ProjectModule.h"
#include "PlatformServer/ProjectSeed.h"
#include "PlatformServer/ServiceModule.h"
#include "PlatformServer/Store.h"
#include "PlatformServer/UserModule.h"
#include "ServerTestKit/TestStore.h"
#include "TestKit/TempFolder.h"

using namespace platform_server;

namespace {

// The store of the user and project halves with their demo seed.
class DemoProjectList : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(OpenStore(store, ServerTestKit::NewTestStore(dir.Path() + "/store.db"), modules, error)) << error;
        ASSERT_TRUE(SeedDemo(store, modules, error)) << error;
    }
    void TearDown() override { store.Close(); }

    TestKit::TempFolder dir{"DemoProjectList"};
    const ServiceModules modules = {&UserModule(), &ProjectModule()};
    Store store;
};

}  // namespace

TEST_F(DemoProjectList, EqualsTheSeededVersionsInOrder)
{
    const std::vector<DemoProjectVersion> list = DemoProjectsOf1001(12);
    ASSERT_EQ(list.size(), 16u);  // series 0 and 10 have three versions
    {
        auto use = store.Read();
        Statement s(store,
                    "SELECT p.name, s.kind, p.guid, p.md5 FROM project p JOIN project_serial s ON s.id = p.serial_id "
                    "JOIN enterprise e ON e.id = s.enterprise_id WHERE e.code = '1001' ORDER BY p.id LIMIT 16");
        for (const DemoProjectVersion& v : list) {
            ASSERT_TRUE(s.Step());
            EXPECT_EQ(s.Text(0), v.name);
            EXPECT_EQ(s.Text(1), v.kind);
            EXPECT_EQ(s.Text(2), v.guid);
            EXPECT_EQ(s.Text(3), v.md5);
        }
    }
}

// The desk admin opens lists 工程部's series sorted by kind (civil works, rebar, installation): ten of each
// there put every discipline on its first screen; the other departments share the rest.
TEST_F(DemoProjectList, TheFirstDepartmentHoldsTenSeriesOfEachKind)
{
    {
        auto use = store.Read();
        Statement kinds(store,
                        "SELECT s.kind, COUNT(*) FROM project_serial s JOIN department d ON d.id = s.department_id "
                        "JOIN enterprise e ON e.id = s.enterprise_id WHERE e.code = '1001' AND d.name = '工程部' "
                        "GROUP BY s.kind ORDER BY s.kind");
        int rows = 0;
        while (kinds.Step()) {
            ++rows;
            EXPECT_EQ(kinds.Int(1), 10) << kinds.Text(0);
        }
        EXPECT_EQ(rows, 5);
        Statement others(store,
                         "SELECT d.name, COUNT(*) FROM project_serial s JOIN department d ON d.id = s.department_id "
                         "JOIN enterprise e ON e.id = s.enterprise_id WHERE e.code = '1001' AND d.name <> '工程部' "
                         "GROUP BY d.id ORDER BY d.id");
        rows = 0;
        while (others.Step()) {
            ++rows;
            EXPECT_EQ(others.Int(1), 100) << others.Text(0);
        }
        EXPECT_EQ(rows, 4);
    }
}
