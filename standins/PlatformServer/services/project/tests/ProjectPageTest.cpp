// The project lists' pages over a store of some thousand series, in process: every page is the
// slice of the whole list a plain ordered query gives, before and after series change, however far
// down the list it lies.
#include <utility>

#include "DemoStoreTest.h"
#include "PlatformServer/ProjectSchema.h"
#include "ServerTestKit/TestStore.h"

using namespace platform_server;
using server_testing::Given;

namespace {

using Listed = std::vector<std::pair<std::int64_t, std::int64_t>>;  // (series, version) in list order

class ProjectPageTest : public DemoStoreTest {
protected:
    void SetUp() override
    {
        DemoStoreTest::SetUp();
        if (HasFatalFailure()) return;
        // Five copies of 1001's series, each with one version.
        auto lock = store_.Write();
        ASSERT_TRUE(
            store_.Exec("WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < 5) "
                        "INSERT INTO project_serial (enterprise_id, department_id, name, kind) "
                        "SELECT s.enterprise_id, s.department_id, s.name || n.k, s.kind FROM n, project_serial s "
                        "JOIN enterprise e ON e.id = s.enterprise_id WHERE e.code = '1001'"));
        ASSERT_TRUE(
            store_.Exec("INSERT INTO project (serial_id, name, create_date, upload_date) "
                        "SELECT id, name, 0, 0 FROM project_serial WHERE latest_id IS NULL"));
    }
    // The whole list as one query over the versions finds it (of the departments of the user `departmentsOf`,
    // 0: every department of the enterprise).
    Listed Expected(const char* kind, std::int64_t departmentsOf = 0)
    {
        auto lock = store_.Read();
        Statement s(store_,
                    "SELECT s.id, p.id FROM project p JOIN project_serial s ON s.id = p.serial_id "
                    "JOIN enterprise e ON e.id = s.enterprise_id WHERE e.code = '1001' AND p.removed = 0 "
                    "AND p.id = (SELECT MAX(x.id) FROM project x WHERE x.serial_id = s.id AND x.removed = 0) "
                    "AND (?1 = '' OR s.kind = ?1) AND (?2 = 0 OR s.department_id IN "
                    "(SELECT department_id FROM user_department WHERE user_id = ?2)) ORDER BY s.id");
        s.Bind(1, std::string(kind)).Bind(2, departmentsOf);
        Listed listed;
        while (s.Step()) listed.emplace_back(s.Int(0), s.Int(1));
        return listed;
    }

    // Every page of the list, and one past its end, against the expected list; of the caller `sid` (admin by
    // default) asking for the list of `userId` ("": its own), which holds the departments of `departmentsOf`.
    void ExpectPages(const char* kind, int pageSize, const std::string& sid = {}, const std::string& userId = {},
                     std::int64_t departmentsOf = 0)
    {
        SCOPED_TRACE(std::string("kind '") + kind + "', " + std::to_string(pageSize) + " a page, the list of '" +
                     userId + "'");
        const Listed expected = Expected(kind, departmentsOf);
        if (!departmentsOf) {
            ASSERT_GT(expected.size(), 2u * 200);  // past the first kept seek
        }
        const std::string caller = sid.empty() ? sid_ : sid;
        const int pages = static_cast<int>((expected.size() + pageSize - 1) / pageSize);
        for (int page = 1; page <= pages + 1; ++page) {
            const auto got = Given(*kind ? projects_.GetZjInfo(caller, page, pageSize, userId)
                                         : projects_.GetProInfoOfUserDept(caller, page, pageSize, userId));
            ASSERT_EQ(got.pageCount, pages);
            Listed slice;
            for (const auto& row : got.projects) slice.emplace_back(row.serialId, row.id);
            const auto from = std::min(expected.size(), static_cast<std::size_t>(page - 1) * pageSize);
            const auto to = std::min(expected.size(), from + pageSize);
            ASSERT_EQ(slice, Listed(expected.begin() + from, expected.begin() + to)) << "page " << page;
        }
    }

    // A sign-in of 1001's user.
    static UserService::LoginRequest SignInOf(const char* name, const char* password)
    {
        UserService::LoginRequest request;
        request.userName = name;
        request.password = PasswordHash::WireDigest(password);
        request.enterpriseId = "1001";
        return request;
    }
    std::int64_t UserId(const char* name)
    {
        auto lock = store_.Read();
        Statement s(store_, "SELECT id FROM users WHERE name = ?");
        s.BindAll(name);
        return s.Step() ? s.Int(0) : 0;
    }

    bool Change(const char* sql)
    {
        auto lock = store_.Write();
        return store_.Exec(sql);
    }
};

TEST_F(ProjectPageTest, EveryPageIsItsSliceOfTheListBeforeAndAfterSeriesChange)
{
    struct Step {
        const char* what;
        const char* sql;
    } steps[] = {
        {"as seeded", nullptr},
        {"every version of some series in the recycle bin",
         "UPDATE project SET removed = 1 WHERE serial_id IN (SELECT id FROM project_serial WHERE id % 7 = 3)"},
        {"a newer version of other series",
         "INSERT INTO project (serial_id, name, create_date, upload_date) "
         "SELECT id, name, 0, 0 FROM project_serial WHERE id % 5 = 1"},
        {"some back from the recycle bin", "UPDATE project SET removed = 0 WHERE serial_id % 14 = 3"},
        {"some series deleted", "DELETE FROM project_serial WHERE id % 11 = 2"},
        {"some series of another kind", "UPDATE project_serial SET kind = '造价工程' WHERE id % 13 = 4"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.sql) {
            ASSERT_TRUE(Change(step.sql));
        }
        ExpectPages("", 20);
        ExpectPages("", 7);
        ExpectPages("造价工程", 3);
    }
}

// Whose list a page is: an administrator's holds every department of the enterprise, anyone else's the departments
// the user belongs to; an administrator may ask for another user's list of the enterprise, no one else may.
TEST_F(ProjectPageTest, EachListHoldsTheDepartmentsOfItsUser)
{
    std::string zhang;
    std::int64_t zhangId = 0, adminId = 0, guestId = 0;
    {
        UserService::LoginRequest request;
        request.userName = "张工";
        request.password = PasswordHash::WireDigest("zhang123");
        request.enterpriseId = "1001";
        zhang = users_.Login(request).sessionId;
        ASSERT_FALSE(zhang.empty());
        auto lock = store_.Read();
        Statement s(store_, "SELECT name, id FROM users WHERE name IN ('张工', 'admin', 'guest')");
        while (s.Step()) (s.Text(0) == "admin" ? adminId : s.Text(0) == "guest" ? guestId : zhangId) = s.Int(1);
    }
    ASSERT_GT(Expected("", zhangId).size(), 0u);
    ASSERT_LT(Expected("", zhangId).size(), Expected("").size());
    ExpectPages("", 20, sid_, "", 0);
    ExpectPages("", 20, sid_, std::to_string(adminId), 0);
    ExpectPages("", 20, zhang, "", zhangId);
    ExpectPages("", 20, zhang, std::to_string(zhangId), zhangId);
    ExpectPages("", 20, sid_, std::to_string(zhangId), zhangId);
    ExpectPages("造价工程", 3, sid_, std::to_string(zhangId), zhangId);
    const struct {
        std::string sid, userId;
        const char* fault;
    } refused[] = {
        {zhang, std::to_string(adminId), kFaultPermissionDenied},
        {sid_, "x1", ProjectService::kFaultNoSuchUser},
        {sid_, std::to_string(guestId), ProjectService::kFaultNoSuchUser},  // not of the enterprise
    };
    for (const auto& r : refused) {
        const auto got = projects_.GetProInfoOfUserDept(r.sid, 1, 20, r.userId);
        ASSERT_FALSE(got.ok()) << r.userId;
        EXPECT_EQ(got.fault()->text, r.fault) << r.userId;
    }
}

// A list paged through keeps to the departments of its user as they change between its pages: a page reads them
// again with its count and rows (the departments its user's last page held, in the same round trip), and reads the
// page again when they are no longer those.
TEST_F(ProjectPageTest, AListFollowsTheDepartmentsOfItsUserAsTheyChangeBetweenPages)
{
    const std::string zhang = users_.Login(SignInOf("张工", "zhang123")).sessionId;
    ASSERT_FALSE(zhang.empty());
    const std::int64_t zhangId = UserId("张工");
    ASSERT_NE(zhangId, 0);
    const std::string id = std::to_string(zhangId);
    const struct {
        std::string change;
        bool administrator;  // whose list: admin's (every department of the enterprise) or 张工's
    } cases[] = {
        {"", true},
        // A new department of the enterprise holds some of its series.
        {"INSERT INTO department (enterprise_id, name) SELECT id, '新部门' FROM enterprise WHERE code = '1001'", true},
        {"UPDATE project_serial SET department_id = (SELECT id FROM department WHERE name = '新部门') "
         "WHERE id % 7 = 0 AND enterprise_id = (SELECT id FROM enterprise WHERE code = '1001')",
         true},
        {"", false},
        {("INSERT INTO user_department (user_id, department_id) SELECT " + id +
          ", id FROM department WHERE name = '预算部'"),
         false},
        {("DELETE FROM user_department WHERE user_id = " + id +
          " AND department_id = (SELECT id FROM department "
          "WHERE name = '工程部')"),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        if (!c.change.empty()) {
            ASSERT_TRUE(Change(c.change.c_str()));
        }
        if (c.administrator) ExpectPages("", 20);
        else ExpectPages("", 20, zhang, "", zhangId);
    }
}

// The next page of a list is refused, as any call is, once its session has ended, been replaced by a sign-in elsewhere
// or its account lost the sign-in or the right to open projects; an administrator no longer one gets the list of the
// user's own departments. (On PostgreSQL a page after the first reads its session with its rows, in one round trip.)
TEST_F(ProjectPageTest, ThePageAfterItsSessionEndsOrItsRightsChangeIsRefused)
{
    const std::int64_t adminId = UserId("admin");
    ASSERT_NE(adminId, 0);
    const std::string role = "id = (SELECT m.role_id FROM membership m WHERE m.user_id = " + std::to_string(adminId) +
                             " AND m.enterprise_id = (SELECT id FROM enterprise WHERE code = '1001'))";
    const struct {
        const char* what;
        std::string change;  // SQL, or "sign out", "sign in again"
        std::string undo;
        const char* fault;  // null: the page is of admin's own departments
    } cases[] = {
        {"signed out", "sign out", "", kFaultSignInAgain},
        {"signed in again elsewhere", "sign in again", "", kFaultSignedInElsewhere},
        {"the account disabled", "UPDATE users SET may_sign_in = 0 WHERE name = 'admin'",
         "UPDATE users SET may_sign_in = 1 WHERE name = 'admin'", kFaultSignInAgain},
        {"the right taken away", "UPDATE role SET rights = REPLACE(rights, '01001002', '0100100X') WHERE " + role,
         "UPDATE role SET rights = REPLACE(rights, '0100100X', '01001002') WHERE " + role, kFaultPermissionDenied},
        {"no longer an administrator", "UPDATE role SET may_admin_users = 0 WHERE " + role,
         "UPDATE role SET may_admin_users = 1 WHERE " + role, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const UserService::LoginRequest request = SignInOf("admin", "admin123");
        const std::string sid = users_.Login(request).sessionId;
        ASSERT_FALSE(sid.empty());
        for (int page = 1; page <= 2; ++page)
            ASSERT_EQ(Given(projects_.GetProInfoOfUserDept(sid, page, 20, "")).projects.size(), 20u);
        if (c.change == "sign out") sessions_.Close(sid);
        else if (c.change == "sign in again") ASSERT_FALSE(users_.Login(request).sessionId.empty());
        else ASSERT_TRUE(Change(c.change.c_str()));
        if (c.fault) {
            const auto refused = projects_.GetProInfoOfUserDept(sid, 3, 20, "");
            EXPECT_EQ(refused.ok() ? "a page of " + std::to_string(refused->projects.size()) : refused.fault()->text,
                      c.fault);
        } else {
            ExpectPages("", 20, sid, "", adminId);
        }
        if (!c.undo.empty()) {
            ASSERT_TRUE(Change(c.undo.c_str()));
        }
    }
}

// Paging through a list is a use of its session: it stays signed in past the time-out from its sign-in while
// its pages come, each within the time-out of the one before.
TEST_F(ProjectPageTest, PagingThroughAListKeepsItsSessionAlive)
{
    auto now = SessionTable::Clock::now();
    SessionTable sessions(store_, std::chrono::minutes(10), [&] { return now; });
    ProjectService projects(store_, sessions);
    for (int page = 1; page <= 12; ++page, now += std::chrono::minutes(2)) {
        SCOPED_TRACE("page " + std::to_string(page));
        ASSERT_EQ(Given(projects.GetProInfoOfUserDept(sid_, page, 20, "")).projects.size(), 20u);
    }
}

// A store of the schema before the kept counts gets them, from the series it holds, when it is
// opened: the pages then count and list as before.
// A page whose reads the store does not answer (here a table it reads is not there) is the fault that the store is
// unavailable, never an empty or a countless page, which a client shows as the user's list; once the store reads
// again the page is whole. Before, a failed read of the departments gave an empty page (seen while PostgreSQL
// restarted under the several-host test's clients), and a failed count a page of rows and no pages.
TEST_F(ProjectPageTest, APageTheStoreCannotReadIsAFaultNotAShortList)
{
    const struct {
        const char* table;  // what the page reads
        bool ofKind;        // the list of one kind (GetZjInfo), else every series
    } cases[] = {{"department", false}, {"project_listed_count", false}, {"project_listed_count", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        const auto page = [&] {
            return c.ofKind ? projects_.GetZjInfo(sid_, 1, 20, "") : projects_.GetProInfoOfUserDept(sid_, 1, 20, "");
        };
        ASSERT_TRUE(Change(("ALTER TABLE " + std::string(c.table) + " RENAME TO away").c_str()));
        const auto refused = page();
        EXPECT_EQ(refused.ok() ? "a page of " + std::to_string(refused->projects.size()) : refused.fault()->text,
                  kFaultStoreUnavailable);
        ASSERT_TRUE(Change(("ALTER TABLE away RENAME TO " + std::string(c.table)).c_str()));
        EXPECT_EQ(Given(page()).projects.size(), 20u);
    }
}

TEST_F(ProjectPageTest, AStoreOfTheFormerSchemaGetsTheCountsOfItsSeriesWhenOpened)
{
    ASSERT_TRUE(Change("UPDATE project SET removed = 1 WHERE serial_id % 9 = 2"));
    {
        auto lock = store_.Write();
        ASSERT_TRUE(store_.Exec(store_.IsPostgresql()
                                    ? "DROP TRIGGER project_listed ON project_serial; DROP FUNCTION project_listed(); "
                                      "DROP TABLE project_listed_count; DROP INDEX project_serial_listed; "
                                      "UPDATE schema_version SET version = 160"
                                    : "DROP TRIGGER project_listed_on_insert; DROP TRIGGER project_listed_on_delete; "
                                      "DROP TRIGGER project_listed_on_update; DROP TABLE project_listed_count; "
                                      "DROP INDEX project_serial_listed; UPDATE schema_version SET version = 160"));
    }
    store_.Close();
    std::string error;
    const ServiceModules modules = {&UserModule(), &ProjectModule()};
    ASSERT_TRUE(OpenStore(store_, address_, modules, error)) << error;
    std::vector<Migration> steps;
    ASSERT_TRUE(SchemaOf(modules, steps, error)) << error;
    EXPECT_EQ(store_.SchemaVersion(), steps.back().version);
    ExpectPages("", 20);
    ExpectPages("造价工程", 3);
}

}  // namespace
