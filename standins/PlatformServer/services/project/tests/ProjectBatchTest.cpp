// The project service's batch calls over the demo store, in process.
#include <set>

#include "DemoStoreTest.h"

using namespace platform_server;
using server_testing::Given;

namespace {

class ProjectBatchTest : public DemoStoreTest {
protected:
    // Two versions of one series of the admin's enterprise.
    bool TwoVersionsOfOneSeries(std::int64_t& serial, std::int64_t& first, std::int64_t& second)
    {
        auto lock = store_.Write();
        Statement s(
            store_,
            "SELECT p.serial_id, MIN(p.id), MAX(p.id) FROM project p JOIN project_serial s ON s.id = p.serial_id "
            "JOIN enterprise e ON e.id = s.enterprise_id WHERE e.code = '1001' AND p.removed = 0 "
            "GROUP BY p.serial_id HAVING COUNT(*) >= 2 ORDER BY p.serial_id LIMIT 1");
        if (!s.Step()) return false;
        serial = s.Int(0);
        first = s.Int(1);
        second = s.Int(2);
        return true;
    }

    std::int64_t VersionsLeft(std::int64_t serial, bool removedToo)
    {
        auto lock = store_.Write();
        Statement s(store_, removedToo ? "SELECT COUNT(*) FROM project WHERE serial_id = ?"
                                       : "SELECT COUNT(*) FROM project WHERE serial_id = ? AND removed = 0");
        s.Bind(1, serial);
        return s.Step() ? s.Int(0) : -1;
    }
};

// Asking for the whole series of two of its versions (or for one id twice) does it once and
// reports every id as done: the second id is not lost because the first already took it along.
// Moving names both versions, as moving never takes a whole series.
TEST_F(ProjectBatchTest, WholeSeriesOfTwoVersionsAndRepeatedIdsAreAllDone)
{
    std::int64_t serial = 0, first = 0, second = 0;
    ASSERT_TRUE(TwoVersionsOfOneSeries(serial, first, second));
    const std::string both = std::to_string(first) + "#" + std::to_string(second) + "#";

    const std::int64_t live = VersionsLeft(serial, false);
    auto removed = Given(projects_.BatMovePro(sid_, both, ProjectService::kVerMarkAllVersions, std::string()));
    EXPECT_TRUE(removed.operateStatus);
    EXPECT_EQ(removed.ids, both);
    EXPECT_EQ(VersionsLeft(serial, false), live - 2);

    auto restored = Given(projects_.BatReturnPro(sid_, std::to_string(first) + "#" + std::to_string(first) + "#"));
    EXPECT_TRUE(restored.operateStatus);
    EXPECT_EQ(restored.ids, std::to_string(first) + "#");

    auto deleted = Given(projects_.BatDelPro(sid_, both, ProjectService::kVerMarkAllVersions));
    EXPECT_TRUE(deleted.operateStatus);
    EXPECT_EQ(deleted.ids, both);
    EXPECT_EQ(VersionsLeft(serial, true), 0);

    // Ids that are gone now are reported as not done.
    auto again = Given(projects_.BatDelPro(sid_, both, ProjectService::kVerMarkAllVersions));
    EXPECT_FALSE(again.operateStatus);
    EXPECT_EQ(again.ids, "");
}

// Lists show each series' newest version outside the recycle bin; the store keeps which one that is
// through every move, return and delete.
TEST_F(ProjectBatchTest, TheNewestVersionShownFollowsMovesReturnsAndDeletes)
{
    std::int64_t serial = 0, oldest = 0, newest = 0;
    ASSERT_TRUE(TwoVersionsOfOneSeries(serial, oldest, newest));
    const std::string oldestId = std::to_string(oldest) + "#", newestId = std::to_string(newest) + "#";
    std::set<std::int64_t> live;  // what the list should draw from
    {
        auto use = store_.Read();
        Statement s(store_, "SELECT id FROM project WHERE serial_id = ? AND removed = 0");
        s.Bind(1, serial);
        while (s.Step()) live.insert(s.Int(0));
    }
    const std::set<std::int64_t> all = live;
    enum class Act { Move, Return, Delete };
    const struct {
        Act act;
        std::string ids;
        std::string verMark;
    } steps[] = {
        {Act::Move, newestId, "0"},   {Act::Return, newestId, ""}, {Act::Move, newestId, "1"},
        {Act::Return, oldestId, ""},  {Act::Return, newestId, ""}, {Act::Delete, newestId, "0"},
        {Act::Delete, oldestId, "1"},
    };
    for (const auto& step : steps) {
        std::set<std::int64_t> touched;
        if (step.verMark == "1" && step.act == Act::Delete) touched = all;
        else touched.insert(std::stoll(step.ids));
        if (step.act == Act::Move) {
            Given(projects_.BatMovePro(sid_, step.ids, step.verMark, std::string()));
            for (auto id : touched) live.erase(id);
        } else if (step.act == Act::Return) {
            Given(projects_.BatReturnPro(sid_, step.ids));
            live.insert(touched.begin(), touched.end());
        } else {
            Given(projects_.BatDelPro(sid_, step.ids, step.verMark));
            for (auto id : touched) live.erase(id);
        }
        auto rows = Given(projects_.GetLastestProjInfo(sid_, {serial}));
        const std::string label = std::to_string(static_cast<int>(step.act)) + " " + step.ids + " " + step.verMark;
        if (live.empty()) {
            EXPECT_TRUE(rows.empty()) << label;
        } else {
            ASSERT_EQ(rows.size(), 1u) << label;
            EXPECT_EQ(rows[0].id, *live.rbegin()) << label;
        }
    }
}

// batMovePro moves the named versions alone, whatever the mark, and proType "1" matches every kind;
// the client sends "1" for both.
TEST_F(ProjectBatchTest, MovingTakesOnlyTheNamedVersionsAndTypeOneMatchesEveryKind)
{
    std::int64_t serial = 0, oldest = 0, newest = 0;
    ASSERT_TRUE(TwoVersionsOfOneSeries(serial, oldest, newest));
    const int before = VersionsLeft(serial, false);
    auto moved = Given(projects_.BatMovePro(sid_, std::to_string(newest) + "#", "1", ProjectService::kProTypeAnyKind));
    EXPECT_TRUE(moved.operateStatus);
    EXPECT_EQ(moved.ids, std::to_string(newest) + "#");
    EXPECT_EQ(VersionsLeft(serial, false), before - 1);
    auto rows = Given(projects_.GetLastestProjInfo(sid_, {serial}));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_NE(rows[0].id, newest);

    // Another kind text than the series' still refuses.
    auto other = Given(projects_.BatMovePro(sid_, std::to_string(oldest) + "#", "1", "no such kind"));
    EXPECT_FALSE(other.operateStatus);
    EXPECT_EQ(VersionsLeft(serial, false), before - 1);
}

// A processed version carries status flag 8 and loses it when its state changes; other flags stay.
TEST_F(ProjectBatchTest, ProcessedVersionsCarryStatusFlag8)
{
    std::int64_t serial = 0, oldest = 0, newest = 0;
    ASSERT_TRUE(TwoVersionsOfOneSeries(serial, oldest, newest));
    auto status = [&](std::int64_t id) {
        auto lock = store_.Write();
        Statement s(store_, "SELECT status FROM project WHERE id = ?");
        s.Bind(1, id);
        return s.Step() ? s.Int(0) : -1;
    };
    auto set = [&](const char* sql, std::int64_t id) {
        auto lock = store_.Write();
        Statement s(store_, sql);
        s.Bind(1, id);
        return s.Run();
    };
    {
        auto lock = store_.Write();
        Statement s(store_, "SELECT COUNT(*) FROM project WHERE (process_status = ?) <> (status & 8 = 8)");
        s.Bind(1, std::string(ProjectService::kProcessDone));
        ASSERT_TRUE(s.Step());
        EXPECT_EQ(s.Int(0), 0);  // the seeded versions
    }
    ASSERT_TRUE(set("UPDATE project SET process_status = '处理中', status = 1 WHERE id = ?", newest));
    EXPECT_EQ(status(newest), 1);
    ASSERT_TRUE(set("UPDATE project SET process_status = '处理成功' WHERE id = ?", newest));
    EXPECT_EQ(status(newest), 9);
    ASSERT_TRUE(set("UPDATE project SET status = 2 WHERE id = ?", newest));  // an edit keeps the flag
    EXPECT_EQ(status(newest), 10);
    ASSERT_TRUE(set("UPDATE project SET process_status = '处理失败' WHERE id = ?", newest));
    EXPECT_EQ(status(newest), 2);
}

}  // namespace

// "true" means the file may go up: no version of the guid with that creation date. An empty date
// matches every version of the guid.
TEST_F(ProjectBatchTest, GuidExistAnswersTrueOnlyWhenNoVersionHasTheGuidAndDate)
{
    std::string guid;
    std::time_t created = 0;
    {
        auto lock = store_.Write();
        Statement s(store_,
                    "SELECT p.guid, p.create_date FROM project p JOIN project_serial s ON s.id = p.serial_id "
                    "JOIN enterprise e ON e.id = s.enterprise_id WHERE e.code = '1001' AND p.removed = 0 "
                    "AND p.guid <> '' ORDER BY p.id LIMIT 1");
        ASSERT_TRUE(s.Step());
        guid = s.Text(0);
        created = static_cast<std::time_t>(s.Int(1));
    }
    const std::string stored = ProjectService::DateText(created);
    struct Case {
        std::string guid, date, answer;
    };
    for (const Case& c : {Case{guid, stored, "false"}, Case{guid, "", "false"},
                          Case{guid, "1999-01-01 00:00:00", "true"}, Case{"NO-SUCH-GUID", stored, "true"}}) {
        EXPECT_EQ(Given(projects_.IsGuidExist(sid_, c.guid, c.date)), c.answer) << c.guid << " " << c.date;
    }
}
