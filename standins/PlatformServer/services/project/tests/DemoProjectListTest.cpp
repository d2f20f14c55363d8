// The demo project list the fixture generator reads equals what the seed writes.
#include <gtest/gtest.h>

#include "PlatformServer/ProjectModule.h"
#include "PlatformServer/ProjectSeed.h"
#include "PlatformServer/ServiceModule.h"
#include "PlatformServer/Store.h"
#include "PlatformServer/UserModule.h"
#include "TestKit/TempFolder.h"

using namespace platform_server;

TEST(DemoProjectList, EqualsTheSeededVersionsInOrder)
{
    TestKit::TempFolder dir("DemoProjectList");
    const ServiceModules modules = {&UserModule(), &ProjectModule()};
    Store store;
    std::string error;
    ASSERT_TRUE(OpenStore(store, dir.Path() + "/store.db", modules, error)) << error;
    ASSERT_TRUE(SeedDemo(store, modules, error)) << error;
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
    store.Close();
}
