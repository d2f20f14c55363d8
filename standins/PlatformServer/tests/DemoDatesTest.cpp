// The demo data as a whole, seeded by every half in process: what it tells holds together.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "Modules.h"
#include "PlatformServer/Store.h"
#include "TestKit/TempFolder.h"

using namespace platform_server;

namespace {

class DemoStory : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.Ok());
        std::string error;
        ASSERT_TRUE(OpenStore(store_, dir_.Path() + "store.db", ServerModules(), error)) << error;
        ASSERT_TRUE(SeedDemo(store_, ServerModules(), error)) << error;
        seededAt_ = std::time(nullptr);
    }
    void TearDown() override { store_.Close(); }

    // The tables and their columns that hold a moment: seconds since 1970 in an INTEGER column, a local
    // "YYYY-MM-DD ..." text in a TEXT one, by the column's name (dates, times, starts, ends, begins, "..._at").
    struct Column {
        std::string table, name, type;
    };
    std::vector<Column> DateColumns()
    {
        std::vector<Column> columns;
        std::vector<std::string> tables;
        {
            Statement s(store_, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'");
            while (s.Step()) tables.push_back(s.Text(0));
        }
        for (const std::string& table : tables) {
            Statement s(store_, "SELECT name, upper(type) FROM pragma_table_info(?)");
            s.Bind(1, table);
            while (s.Step()) {
                const std::string name = s.Text(0);
                const auto ends = [&](const char* tail) {
                    const std::string t = tail;
                    return name.size() >= t.size() && name.compare(name.size() - t.size(), t.size(), t) == 0;
                };
                if (name.find("date") != std::string::npos || name.find("time") != std::string::npos ||
                    ends("_start") || ends("_end") || ends("_begin") || ends("_at"))
                    columns.push_back({table, name, s.Text(1)});
            }
        }
        return columns;
    }

    TestKit::TempFolder dir_{"demo-story"};
    Store store_;
    std::time_t seededAt_ = 0;
};

// Every moment the demo holds lies before the seed's day (the files it stores, at the seed's own time): no
// project uploaded, task begun or bill dispatched later than the day a user first sees them (1002's
// projects were dated into 2032).
TEST_F(DemoStory, EveryDateLiesBeforeTheSeedsDay)
{
    char today[16];
    std::tm local{};
    localtime_r(&seededAt_, &local);
    std::strftime(today, sizeof today, "%Y-%m-%d", &local);
    const std::vector<Column> columns = DateColumns();
    ASSERT_GT(columns.size(), 10u);
    int checked = 0;
    for (const Column& c : columns) {
        const bool seconds = c.type.find("INT") != std::string::npos;
        // The latest value of the column: seconds, or a text that begins as a date does.
        const std::string sql = seconds ? "SELECT MAX(\"" + c.name + "\"), COUNT(\"" + c.name + "\") FROM \"" +
                                              c.table + "\" WHERE typeof(\"" + c.name + "\") = 'integer'"
                                        : "SELECT MAX(\"" + c.name + "\"), COUNT(\"" + c.name + "\") FROM \"" +
                                              c.table + "\" WHERE \"" + c.name +
                                              "\" GLOB '[12][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9]*'";
        Statement s(store_, sql.c_str());
        ASSERT_TRUE(s.Step()) << sql;
        if (s.Int(1) == 0) continue;
        ++checked;
        if (seconds) {
            EXPECT_LE(s.Int(0), static_cast<std::int64_t>(seededAt_)) << c.table << "." << c.name;
        } else {
            EXPECT_LE(s.Text(0).substr(0, 10), std::string(today)) << c.table << "." << c.name;
        }
    }
    EXPECT_GT(checked, 5);
}

}  // namespace
