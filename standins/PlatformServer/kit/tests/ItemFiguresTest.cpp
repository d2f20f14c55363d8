#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "PlatformServer/ItemFigures.h"
#include "PlatformServer/Store.h"
#include "ServerTestKit/TestStore.h"

namespace fs = std::filesystem;
using namespace platform_server;

namespace {

class ItemFiguresTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/ItemFiguresTest-XXXXXX";
        dir_ = mkdtemp(pattern);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path dir_;
};

// One item a scope, its plan the row's; no attribute carried, so each asked attribute gives the plan.
const std::vector<Migration> kFigures = {
    {1, "CREATE TABLE fig (scope INTEGER NOT NULL, k TEXT NOT NULL, plan REAL NOT NULL)"},
};
const char* const kItems =
    "SELECT 'QD', k, k, '', '', k, '', '', 1.0, plan, '2024-01', '2024-01' FROM fig WHERE "
    "scope = ? ORDER BY k";
const char* const kAttribute = "SELECT NULL, NULL";
const char* const kAny = "SELECT 1 FROM fig WHERE 1 = 0 AND k = ?1 AND scope = ?2";

double PlanOf(Store& store, std::int64_t scope, const std::vector<std::string>& attrs)
{
    const std::vector<ItemFigures> items = ReadItemFigures(store, scope, kItems, kAttribute, attrs, kAny);
    return items.size() == 1 ? items[0].quantity.at(attrs[0]) : -1;
}

TEST_F(ItemFiguresTest, AKeptRunAnswersOnlyTheSameAskFromItsFirstRead)
{
    // The first ask reads scope 1 (plan 1) under ZB and CB; then both scopes' plans change (1 to 2, 5 to 6) and
    // the second ask is made: inside the run the same ask keeps the first read, every other ask reads the store.
    struct Case {
        const char* what;
        bool run, endsBeforeSecond;
        std::int64_t scope;
        std::vector<std::string> attrs;
        double plan;
    } cases[] = {
        {"the same ask, its attributes in another order", true, false, 1, {"CB", "ZB"}, 1},
        {"the same ask once the run has ended", true, true, 1, {"ZB", "CB"}, 2},
        {"another scope in the run", true, false, 2, {"ZB", "CB"}, 6},
        {"more attributes in the run", true, false, 1, {"ZB", "CB", "JS"}, 2},
        {"no run", false, false, 1, {"ZB", "CB"}, 2},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        const std::string path =
            ServerTestKit::NewTestStore((dir_ / ("store" + std::to_string(++n) + ".db")).string(), &error);
        ASSERT_FALSE(path.empty()) << error;
        Store store;
        ASSERT_TRUE(store.Open(path, kFigures, error)) << error;
        ASSERT_TRUE(store.InTransaction([&] {
            Statement s(store, "INSERT INTO fig (scope, k, plan) VALUES (1, 'a', 1), (2, 'b', 5)");
            return s.Run();
        }));
        std::optional<ItemFiguresKept> run;
        if (c.run) run.emplace();
        EXPECT_EQ(PlanOf(store, 1, {"ZB", "CB"}), 1);
        ASSERT_TRUE(store.InTransaction([&] {
            Statement s(store, "UPDATE fig SET plan = plan + 1");
            return s.Run();
        }));
        if (c.endsBeforeSecond) run.reset();
        EXPECT_EQ(PlanOf(store, c.scope, c.attrs), c.plan);
        run.reset();
        store.Close();
    }
}

}  // namespace
