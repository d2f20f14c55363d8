// Who sees what of the cockpit data, over the demo store in process: the price right, the
// departments of a non-administrator, and what the seed marks.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <set>

#include "GivenValue.h"
#include "ModelStory/StoryScene.h"
#include "PlatformServer/AZModule.h"
#include "PlatformServer/GjModule.h"
#include "PlatformServer/OrganModule.h"
#include "PlatformServer/ProjectModule.h"
#include "PlatformServer/ProjectService.h"
#include "PlatformServer/SessionTable.h"
#include "PlatformServer/Store.h"
#include "PlatformServer/TJModule.h"
#include "PlatformServer/UserModule.h"
#include "PlatformServer/VedivovModule.h"
#include "PlatformServer/VedivovService.h"
#include "ServerTestKit/TestStore.h"

namespace fs = std::filesystem;
using namespace platform_server;
using server_testing::Given;

namespace {

constexpr int kCivilSeries = 1;

class VedivovRightsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/VedivovRightsTest-XXXXXX";
        dir_ = mkdtemp(pattern);
        std::string error;
        // Each series' tasks are its discipline half's items: those halves seed them first.
        const ServiceModules modules = {&UserModule(), &ProjectModule(), &OrganModule(),  &GjModule(),
                                        &AZModule(),   &TJModule(),      &VedivovModule()};
        ASSERT_TRUE(OpenStore(store_, ServerTestKit::NewTestStore((dir_ / "store.db").string()), modules, error))
            << error;
        ASSERT_TRUE(SeedDemo(store_, modules, error)) << error;
    }
    void TearDown() override
    {
        store_.Close();
        fs::remove_all(dir_);
    }

    // A session of a new user of 1001 in `department` whose role holds `rights`.
    std::string SessionOf(const std::string& name, const std::string& rights, const std::string& department)
    {
        auto lock = store_.Write();
        Statement role(store_,
                       "INSERT INTO role (enterprise_id, name, rights) SELECT id, ?, ? FROM enterprise WHERE code = "
                       "'1001' RETURNING id");
        EXPECT_TRUE(role.Bind(1, "role-" + name).Bind(2, rights).Run());
        const std::int64_t roleId = role.Int(0);
        Statement user(store_, "INSERT INTO users (name, password_hash) VALUES (?, '') RETURNING id");
        EXPECT_TRUE(user.Bind(1, name).Run());
        const std::int64_t userId = user.Int(0);
        Statement member(store_,
                         "INSERT INTO membership (user_id, enterprise_id, role_id) SELECT ?, id, ? FROM enterprise "
                         "WHERE code = '1001'");
        EXPECT_TRUE(member.Bind(1, userId).Bind(2, roleId).Run());
        Statement dept(store_,
                       "INSERT INTO user_department (user_id, department_id) SELECT ?, id FROM department "
                       "WHERE name = ?");
        EXPECT_TRUE(dept.Bind(1, userId).Bind(2, department).Run());
        Statement e(store_, "SELECT id FROM enterprise WHERE code = '1001'");
        EXPECT_TRUE(e.Step());
        return sessions_.Open(userId, e.Int(0), "127.0.0.1");
    }
    std::int64_t Count(const char* sql)
    {
        auto lock = store_.Read();
        Statement s(store_, sql);
        return s.Step() ? s.Int(0) : -1;
    }

    fs::path dir_;
    Store store_;
    SessionTable sessions_{store_, std::chrono::minutes(30)};
    VedivovService service_{store_, sessions_};
};

TEST_F(VedivovRightsTest, WithoutThePriceRightDetailPricesAreZeroAndCostsAreRefused)
{
    const std::string sid = SessionOf("viewer", "01005001", "工程部");
    const auto details =
        Given(service_.Details(sid, VedivovService::Kind::QD, kCivilSeries, {{"projqdlabel", "", {"010501001"}}}));
    ASSERT_EQ(details.size(), 2u);
    EXPECT_DOUBLE_EQ(details[0].quantity, 63.55);  // 垫层 under CB: 35.8 and 27.75
    EXPECT_DOUBLE_EQ(details[0].unitPrice, 0);
    const auto costs = service_.Costs(sid, VedivovService::Kind::QD, kCivilSeries, "");
    ASSERT_FALSE(costs.ok());
    EXPECT_EQ(costs.fault()->text, kFaultPermissionDenied);

    const std::string priced = SessionOf("pricer", "01005001,01000100", "工程部");
    const auto pricedDetails =
        Given(service_.Details(priced, VedivovService::Kind::QD, kCivilSeries, {{"projqdlabel", "", {"010501001"}}}));
    ASSERT_FALSE(pricedDetails.empty());
    EXPECT_DOUBLE_EQ(pricedDetails[0].unitPrice, 399);  // 垫层's price under CB
    EXPECT_FALSE(Given(service_.Costs(priced, VedivovService::Kind::QD, kCivilSeries, "")).empty());
}

// A non-administrator sees the series of its own departments only; another series answers as
// one without data.
TEST_F(VedivovRightsTest, AnotherDepartmentsSeriesAnswersLikeOneWithoutData)
{
    const std::string sid = SessionOf("outsider", "01005001,01000100", "预算部");
    EXPECT_TRUE(Given(service_.Summaries(sid, VedivovService::Kind::QD, kCivilSeries, {})).empty());
    EXPECT_FALSE(Given(service_.HasItems(sid, VedivovService::Kind::DE, kCivilSeries)));
    EXPECT_FALSE(Given(service_.EntirePeriod(sid, kCivilSeries)));
    EXPECT_TRUE(Given(service_.With3DFiles(sid, {1, 2})).empty());
    const std::string insider = SessionOf("insider", "01005001", "工程部");
    EXPECT_EQ(Given(service_.Summaries(insider, VedivovService::Kind::QD, kCivilSeries, {})).size(), 10u);
}

// The client asks with the project ids of its list, which are versions: a version with a model of
// its own answers, its series' id does not, nor does a series the caller cannot see.
TEST_F(VedivovRightsTest, ThreeDFileRecordsAreAskedAndAnsweredByVersion)
{
    const int version =
        static_cast<int>(Count("SELECT f.project_id FROM model_3d_file f JOIN project p ON p.id = f.project_id "
                               "WHERE p.serial_id = 1 AND f.unit_id IS NULL"));
    ASSERT_GT(version, 0);
    ASSERT_EQ(Count(("SELECT COUNT(*) FROM model_3d_file WHERE project_id = " + std::to_string(kCivilSeries)).c_str()),
              0)
        << "the series' id must not be a version with a model, or the case shows nothing";
    const std::string insider = SessionOf("insider", "01005001", "工程部");
    EXPECT_EQ(Given(service_.With3DFiles(insider, {kCivilSeries, version, 999999})), std::vector<int>{version});
    const std::string outsider = SessionOf("outsider", "01005001", "预算部");
    EXPECT_TRUE(Given(service_.With3DFiles(outsider, {version})).empty());
}

TEST_F(VedivovRightsTest, TheSeedMarksItsSeriesUnitModelsAndTheirFiles)
{
    EXPECT_EQ(Count("SELECT COUNT(*) FROM unit_model WHERE has_vedivov = 1 AND proxy_id NOT IN (1, 2, 3)"), 0);
    EXPECT_EQ(Count("SELECT COUNT(DISTINCT proxy_id) FROM unit_model WHERE has_vedivov = 1"), 3);
    // The civil, the installation and the rebar demo models' components.
    const auto civil = ModelFixtureGen::DemoModelEntities(platform_server::ProjectService::kKindCivil);
    const auto install = ModelFixtureGen::DemoModelEntities(platform_server::ProjectService::kKindInstall);
    const auto rebar = ModelFixtureGen::DemoModelEntities(platform_server::ProjectService::kKindRebar);
    ASSERT_FALSE(civil.empty());
    ASSERT_FALSE(install.empty());
    ASSERT_FALSE(rebar.empty());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM vedivov_entity"), int(civil.size() + install.size() + rebar.size()));
    EXPECT_EQ(Count(("SELECT COUNT(*) FROM vedivov_entity WHERE serial_id = 3 AND group_key = '" + rebar.back().first +
                     "' AND component = '" + rebar.back().second + "'")
                        .c_str()),
              1);
    EXPECT_EQ(Count(("SELECT COUNT(*) FROM vedivov_entity WHERE serial_id = 1 AND group_key = '" + civil.front().first +
                     "' AND component = '" + civil.front().second + "'")
                        .c_str()),
              1);
    // Every series with cockpit data has the 3-D file of its newest version.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM model_3d_file"), 3);
    // Seeding again adds nothing.
    std::string error;
    ASSERT_TRUE(SeedDemo(store_, {&VedivovModule()}, error)) << error;
    // The civil and installation data's 10 bills and 8 norms each, the rebar data's 15 bills (one a
    // specification) and 5 norms (one a diameter).
    EXPECT_EQ(Count("SELECT COUNT(*) FROM vedivov_task"), 56);
}

// A new version's tasks are told again on the floors of the series' entities, which stay with the series:
// a floor its entities no longer have gets no task, one they have now does. A series without entities
// takes its demo model's floors.
TEST_F(VedivovRightsTest, ANewVersionsTasksLieOnTheFloorsOfTheSeriesEntities)
{
    const auto civil = ModelFixtureGen::DemoModelEntities(platform_server::ProjectService::kKindCivil);
    ASSERT_FALSE(civil.empty());
    const std::string first = civil.front().first;
    const auto floors = [this](std::int64_t series) {
        auto lock = store_.Read();
        std::set<std::string> out;
        Statement s(store_, "SELECT DISTINCT floor FROM vedivov_task WHERE serial_id = ?");
        s.Bind(1, series);
        while (s.Step()) out.insert(s.Text(0));
        return out;
    };
    const std::set<std::string> seeded = floors(kCivilSeries);
    ASSERT_TRUE(seeded.count(first));
    const auto tellAgain = [this](const char* change) {
        auto lock = store_.Write();
        std::string error;
        return store_.InTransaction([&] {
            Statement s(store_, change);
            return s.Run() && FollowNewVersion(store_, {&VedivovModule()}, kCivilSeries, error);
        }) && error.empty();
    };
    ASSERT_TRUE(tellAgain(
        ("UPDATE vedivov_entity SET group_key = 'moved' WHERE serial_id = 1 AND group_key = '" + first + "'").c_str()));
    std::set<std::string> moved = seeded;
    moved.erase(first);
    moved.insert("moved");
    EXPECT_EQ(floors(kCivilSeries), moved);
    ASSERT_TRUE(tellAgain("DELETE FROM vedivov_entity WHERE serial_id = 1"));
    EXPECT_EQ(floors(kCivilSeries), seeded);
}

}  // namespace
