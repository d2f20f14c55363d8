// The project authorisation and the department users against the demo data through the rights and
// project add-ins, with a recording relay in front of the server.
#include <regex>
#include <string>
#include <vector>

#include "Reservoir/IProjAuthMng.h"
#include "Reservoir/IProjMng.h"
#include "SignInFixture.h"
#include "TestKit/OwnProcess.h"

namespace {

using KVX_PROJAUTH::AuthUser;

// Helpers for comparing the same user ids in three places: the request the relay recorded, the
// list a call returns and the rows in the store.
class ProjAuthFixture : public RelayedSignInFixture {
protected:
    // One of two exports of this interface. GetIProjAuthMng returns another object with a cache of
    // its own, so a test has to stay with one of them to see the cache work.
    static KVX_PROJAUTH::IProjAuthMng* Auth() { return GetProjAuthMng(); }
    // A series of the user's first department.
    static int SeriesOf(const std::string& user)
    {
        // The lowest series id of the user's lowest department id: the same series on each call as
        // long as the store's rows stay.
        return IdOf(
            "SELECT MIN(s.id) FROM project_serial s WHERE s.department_id = (SELECT MIN(department_id) FROM "
            "user_department WHERE user_id = (SELECT id FROM users WHERE name = '" +
            user + "'))");
    }
    // The user ids of the last setVProjAuthUsr request, in order.
    std::vector<int> SentIds()
    {
        std::vector<int> ids;
        const std::string body = LastRequestWith("setVProjAuthUsr");
        // Each id stands in an element of its own, and the matches come in the order of the body.
        // The order matters, because the signed-in user is expected at the end when he is added.
        const std::regex id("<userIdList>([0-9]+)</userIdList>");
        for (auto it = std::sregex_iterator(body.begin(), body.end(), id); it != std::sregex_iterator(); ++it)
            ids.push_back(std::stoi((*it)[1]));
        return ids;
    }
    static std::vector<int> IdsOf(const std::vector<AuthUser>& users)
    {
        // Takes the ids alone, so lists with differently written names still compare equal.
        std::vector<int> ids;
        for (const AuthUser& u : users) ids.push_back(u.UserId);
        return ids;
    }
};

// The signed-in user is appended when the list lacks him; the list sent is what the cache keeps.
TEST_F(ProjAuthFixture, SetSendsTheListWithTheSignedInUserAndCachesIt)
{
    ASSERT_NO_FATAL_FAILURE(SignInAs(L"manager", L"manager123"));
    const int self = UserId("manager"), zhang = UserId("张工"), admin = UserId("admin");
    const int series = SeriesOf("manager");
    ASSERT_GT(series, 0);
    // With admin alone in the list the ids sent are admin, self; with zhang and self they stay as
    // they are, without a second self.
    const struct {
        const char* what;
        std::vector<AuthUser> users;
        std::vector<int> sent;
    } cases[] = {
        {"empty list: the signed-in user alone", {}, {self}},
        {"holding him: unchanged", {{zhang, L"张工"}, {self, L"manager"}}, {zhang, self}},
        {"without him: appended", {{admin, L"admin"}}, {admin, self}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Auth()->SetVProjAuthUsrList(series, c.users)) << c.what;
        EXPECT_EQ(SentIds(), c.sent) << c.what;
        std::vector<AuthUser> read;
        ASSERT_TRUE(Auth()->GetVProjAuthUsr(series, read)) << c.what;
        EXPECT_EQ(IdsOf(read), c.sent) << c.what;
        // In all three cases the signed-in user is the last entry, and the cache holds his name as
        // well as his id.
        EXPECT_EQ(read.back().UserName, L"manager") << c.what;
    }
    // The three reads above were answered from what the sets left in the cache, without asking the
    // server.
    EXPECT_EQ(Count("getVProjAuthUsr"), 0);
    // The store holds only the last list, admin and the signed-in user. Each set replaces the
    // users of the series; 张工 from the second case is gone.
    EXPECT_EQ(One("SELECT COUNT(*) FROM proxy_auth WHERE serial_id = " + std::to_string(series)), "2");
}

// Read once, the series' users come from the cache: another client's change is not seen, neither is
// it by the registry's object through the other export, which asks for itself.
TEST_F(ProjAuthFixture, ASeriesIsReadOnceAndTheSecondObjectKeepsItsOwnCache)
{
    // The series' users are read once for the process.
    TestKit::ExpectPassesInAProcessOfItsOwn([&] {
        ASSERT_NO_FATAL_FAILURE(SignInAs(L"manager", L"manager123"));
        const int series = SeriesOf("manager");
        std::vector<AuthUser> first;
        ASSERT_TRUE(Auth()->GetVProjAuthUsr(series, first));
        EXPECT_EQ(Count("getVProjAuthUsr"), 1);
        // Written straight into the store, so the client can't know of it. The size check further
        // down expects one user more, which needs admin not to be among the series' users yet.
        ASSERT_TRUE(ServerTestKit::ExecStore(Db(), "INSERT INTO proxy_auth (serial_id, user_id) VALUES (" +
                                                       std::to_string(series) + ", " + std::to_string(UserId("admin")) +
                                                       ") ON CONFLICT DO NOTHING"));
        std::vector<AuthUser> second;
        ASSERT_TRUE(Auth()->GetVProjAuthUsr(series, second));
        // The answer is the one from before the insert, and the request count stays at 1.
        EXPECT_EQ(IdsOf(second), IdsOf(first));
        EXPECT_EQ(Count("getVProjAuthUsr"), 1);

        ASSERT_NE(GetIProjAuthMng(), Auth());
        std::vector<AuthUser> other;
        ASSERT_TRUE(GetIProjAuthMng()->GetVProjAuthUsr(series, other));
        EXPECT_EQ(Count("getVProjAuthUsr"), 2);
        // The second object had nothing cached for the series and asked the server, so it sees the
        // added user.
        EXPECT_EQ(other.size(), first.size() + 1);

        // By project id: the series of a cached version; an unknown id is false without a call.
        TavrelQX_RESERVOIR::GetRefreshObserver()->RefreshAll();
        // The project cache has to be loaded before a project id can be led back to its series;
        // RefreshAll does that.
        const ProjectRecord* version = GetProjMngObj()->FindProjBySerial(series);
        ASSERT_NE(version, nullptr);
        std::vector<AuthUser> byId;
        ASSERT_TRUE(Auth()->GetProjAuthUsersById(version->ProjId, byId));
        // Still the list without admin: reloading the projects does not drop the users this object
        // has cached.
        EXPECT_EQ(IdsOf(byId), IdsOf(first));
        EXPECT_FALSE(Auth()->GetProjAuthUsersById(987654321, byId));
        EXPECT_FALSE(Auth()->SetVProjAuthUsr(987654321, {}));
        EXPECT_EQ(Count("getVProjAuthUsr"), 2);
        EXPECT_EQ(Count("setVProjAuthUsr"), 0);
    });
}

// Without the right to authorise the set is refused and the cache stays as read.
TEST_F(ProjAuthFixture, EstimatorsSetIsRefusedAndTheCacheStays)
{
    ASSERT_NO_FATAL_FAILURE(SignInAs(L"estimator", L"estimator123"));
    const int series = SeriesOf("estimator");
    std::vector<AuthUser> before;
    ASSERT_TRUE(Auth()->GetVProjAuthUsr(series, before));
    EXPECT_FALSE(Auth()->SetVProjAuthUsrList(series, {{UserId("admin"), L"admin"}}));
    // The request did go out, so the refusal is the server's and not a check made before the call.
    EXPECT_EQ(Count("setVProjAuthUsr"), 1);
    std::vector<AuthUser> after;
    ASSERT_TRUE(Auth()->GetVProjAuthUsr(series, after));
    // Neither the refused list nor the signed-in user added to it gets into the cache; the count
    // below shows that the read came from there.
    EXPECT_EQ(IdsOf(after), IdsOf(before));
    EXPECT_EQ(Count("getVProjAuthUsr"), 1);
}

TEST_F(ProjAuthFixture, UploadersLatestProjectAndTheOtherLists)
{
    ASSERT_NO_FATAL_FAILURE(SignInAs(L"manager", L"manager123"));
    const int series = SeriesOf("manager");
    // A stale entry shows that the call replaces the list and does not add to it.
    std::vector<NORQ_WSNS::IdNameItem> uploaders{{1, L"stale"}};
    EXPECT_TRUE(Auth()->GetVProjUploader(series, uploaders));
    for (const auto& u : uploaders) EXPECT_NE(u.strName, L"stale");
    uploaders = {{1, L"stale"}};
    m_relay->PushFor("getVProjUploader", SoapFailure());
    EXPECT_FALSE(Auth()->GetVProjUploader(series, uploaders));
    // Here a failed call empties the list, while GetDeptUsrInfo leaves the caller's list untouched
    // on failure.
    EXPECT_TRUE(uploaders.empty());

    const struct {
        const char* what;
        int series;
        bool scriptedEmpty;
        bool answer;
    } latest[] = {
        {"a series of the enterprise", series, false, true},
        {"an unknown series", 987654, false, false},
        {"an empty answer", series, true, false},
    };
    for (const auto& c : latest) {
        // Only the third case is scripted. It asks for the series that gave true in the first
        // case, so the false comes from the answer without a record.
        if (c.scriptedEmpty)
            m_relay->PushFor("getLastestProjInfo", SoapAnswer("projectService", "<ns1:getLastestProjInfoResponse/>"));
        EXPECT_EQ(Auth()->GetLastestProjInfo(c.series, L"CB"), c.answer) << c.what;
    }

    std::vector<int> visible;
    EXPECT_TRUE(Auth()->GetVProjInfo(visible));
    // The numbers returned are series ids, not version ids.
    EXPECT_NE(std::find(visible.begin(), visible.end(), series), visible.end());
    std::set<int> users;
    EXPECT_TRUE(Auth()->GetAllProjUsrs(users));
}

// The signed-in user's first record leaves the department's users; a second one stays.
TEST_F(ProjAuthFixture, DepartmentUsersLoseTheSignedInUsersFirstRecord)
{
    ASSERT_NO_FATAL_FAILURE(SignInAs(L"manager", L"manager123"));
    const int self = UserId("manager");
    // The user's lowest department id, so he is certainly one of the users the server counts for
    // it.
    const int dept = IdOf("SELECT MIN(department_id) FROM user_department WHERE user_id = " + std::to_string(self));
    std::vector<NORQ_WSNS::IdNameItem> users;
    ASSERT_TRUE(Auth()->GetDeptUsrInfo(dept, users));
    ASSERT_FALSE(users.empty());
    for (const auto& u : users) EXPECT_NE(u.nId, self);
    // The store counts the signed-in user too, so the list is one shorter than the table.
    EXPECT_EQ(static_cast<int>(users.size()) + 1,
              IdOf("SELECT COUNT(*) FROM user_department WHERE department_id = " + std::to_string(dept)));

    // The scripted answer is self, 99, self. Only the first self is dropped, which leaves 99,
    // self; dropping each match would leave one entry.
    const std::string me = "<return><userId>" + std::to_string(self) + "</userId><userName>manager</userName></return>";
    m_relay->PushFor("getDeptUsrInfo",
                     SoapAnswer("authService", "<ns1:getDeptUsrInfoResponse>" + me +
                                                   "<return><userId>99</userId><userName>other</userName>"
                                                   "</return>" +
                                                   me + "</ns1:getDeptUsrInfoResponse>"));
    users.clear();
    ASSERT_TRUE(Auth()->GetDeptUsrInfo(dept, users));
    ASSERT_EQ(users.size(), 2u);
    EXPECT_EQ(users[0].nId, 99);
    EXPECT_EQ(users[1].nId, self);

    m_relay->PushFor("getDeptUsrInfo", SoapFailure());
    // On failure the list keeps its entry, so a caller has to look at the return value to know
    // whether it is current.
    users = {{5, L"kept"}};
    EXPECT_FALSE(Auth()->GetDeptUsrInfo(dept, users));
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users[0].strName, L"kept");
}

}  // namespace
