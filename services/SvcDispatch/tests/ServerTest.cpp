// The add-in against PlatformServer with the demo data: the dispatch lock between two users, teams,
// bills and their sums, adjustments, and what a refused change leaves in the server's tables.
#include <chrono>
#include <map>
#include <memory>
#include <thread>

#include "AddinTestKit/AddinFixture.h"
#include "CommonKit/SoapFault.h"
#include "CommonKit/WebCookies.h"
#include "ServerTestKit/ServerProcess.h"
#include "ServerTestKit/StoreQuery.h"
#include "SvcDispatch/DispatchServices.h"
#include "Waypoints/Waypoints.h"
#include "os/Files.h"
#include "os/TextCodec.h"

using namespace NORQ_WSNS;

namespace {

constexpr int kSeries = 1;  // the demo series with a dispatch project

// The dispatch tables, rows joined by ";", for comparing before and after.
std::string DispatchTables(const std::string& dbPath)
{
    return ServerTestKit::QueryStore(dbPath, "SELECT * FROM disp_node ORDER BY id") +
           ServerTestKit::QueryStore(dbPath, "SELECT * FROM disp_item ORDER BY bill_id, item_key");
}

struct LockAnswer {
    int run = 0;
    bool success = false;
    CString user, time;
};

// Two users signed in to one server, taking turns. `Server` is the suite's server, started with `Args`.
class DispatchFixture : public AddinTestKit::AddinFixture {
public:
    DispatchFixture() : AddinFixture(L"svcdispatch-server") {}

protected:
    virtual ServerTestKit::ServerProcess* Server() = 0;

    // A server with the demo data (its 施工员 builder is the tests' second user).
    static std::unique_ptr<ServerTestKit::ServerProcess> StartServer(const ServerTestKit::ServerProcessOptions& options)
    {
        return std::make_unique<ServerTestKit::ServerProcess>(options);
    }

    void SetUp() override
    {
        AddinFixture::SetUp();
        ServerTestKit::ServerProcess* server = Server();
        ASSERT_TRUE(server && server->Ok()) << (server ? server->Error() : std::string("no server"));
        PointAt(server->BaseUrl() + "/");
        os::ReadFile(LogFile(), m_logBefore);
        // Both users sign in once per test and take turns with their session cookies.
        ASSERT_TRUE(SignInAdmin());
        m_cookies[L"admin"] = TKVX_TOOLBOX::GetWebCookies();
        ASSERT_TRUE(SignIn(L"builder", L"builder123", L"1001"));
        m_cookies[L"builder"] = TKVX_TOOLBOX::GetWebCookies();
    }
    void TearDown() override
    {
        for (const auto& user : m_cookies) {
            As(user.first.c_str());
            Run(kServUnlockDispatch);
        }
        AddinFixture::TearDown();
    }

    void As(const wchar_t* user) { TKVX_TOOLBOX::SetWebCookies(m_cookies[user]); }

    static CString LogFile() { return GetWaypoints()->GetLogDir() + TKVX_TOOLBOX::kSoapLogFile; }
    std::string NewLog()
    {
        std::string log;
        os::ReadFile(LogFile(), log);
        return log.substr(std::min(log.size(), m_logBefore.size()));
    }

    static LockAnswer Lock(int series = kSeries)
    {
        In<IWSIn_LockDispatch>(kServLockDispatch)->SetProxyId(series);
        LockAnswer a;
        a.run = Run(kServLockDispatch);
        if (a.run == 1) {
            EXPECT_EQ(Out<IWSOut_LockDispatch>(kServLockDispatch)->GetResult(a.success, a.user, a.time), 1);
        }
        return a;
    }
    // Run's result, then the yes-or-no answer (-1 when Run failed).
    static int YesNo(const wchar_t* key)
    {
        if (Run(key) != 1) return -1;
        bool result = false;
        EXPECT_EQ(dynamic_cast<IWSOut_YesNo*>(Serv(key)->GetOutput())->GetResult(result), 1);
        return result ? 1 : 0;
    }
    static int Unlock() { return YesNo(kServUnlockDispatch); }
    static int Live() { return YesNo(kServSendLiveMsg); }

    // The new team's id; 0 when refused, -1 when the call failed.
    static int AddTeam(const wchar_t* name)
    {
        In<IWSIn_AddTeam>(kServAddDispbTeam)->SetTeamInfo(name, kSeries);
        if (Run(kServAddDispbTeam) != 1) return -1;
        bool ok = false;
        int id = 0;
        EXPECT_EQ(Out<IWSOut_AddTeam>(kServAddDispbTeam)->GetResult(ok, id), 1);
        return ok ? id : 0;
    }
    static std::pair<int, CString> AddBill(int team, const std::vector<StDispItem>& items)
    {
        auto* in = In<IWSIn_AddWorkOrders>(kServAddWorkOrders);
        in->SetDispBillInfo(team, kSeries, L"出单人：admin");
        in->SetDispItemInfoList(items);
        if (Run(kServAddWorkOrders) != 1) return {-1, L""};
        bool ok = false;
        int id = 0;
        CString name;
        EXPECT_EQ(Out<IWSOut_AddWorkOrders>(kServAddWorkOrders)->GetResult(ok, id, name), 1);
        return {ok ? id : 0, name};
    }
    static int Adjust(int bill, const std::vector<StDispAdjustItem>& items)
    {
        auto* in = In<IWSIn_AdjustDispBill>(kServAdjustDispBill);
        in->SetDispBillId(bill);
        in->SetDispItemInfoList(items);
        return YesNo(kServAdjustDispBill);
    }
    template <class In>
    static std::vector<StDispItem> Items(const wchar_t* key, void (In::*set)(int), int id)
    {
        (dynamic_cast<In*>(Serv(key)->GetInput())->*set)(id);
        std::vector<StDispItem> items;
        EXPECT_EQ(Run(key), 1);
        dynamic_cast<IWSOut_DispItems*>(Serv(key)->GetOutput())->GetResult(items);
        return items;
    }
    static std::vector<StDispItem> BillItems(int bill)
    {
        return Items(kServGetWorkOrdersItems, &IWSIn_GetWorkOrdersItems::SetDispBillId, bill);
    }
    static std::vector<StDispItem> TeamItems(int team)
    {
        return Items(kServGetTeamDispItems, &IWSIn_GetTeamDispItems::SetDispTeamId, team);
    }
    static std::vector<StDispItem> ProjectItems()
    {
        return Items(kServGetProjDispItems, &IWSIn_GetProjDispItems::SetProxyId, kSeries);
    }

    struct Tree {
        StDispNode project;
        std::vector<StDispNode> teams;
        std::vector<StDispBillNode> bills;
    };
    static Tree ReadTree()
    {
        In<IWSIn_GetDispatchTreeInfo>(kServGetDispatchTreeInfo)->SetProxyId(kSeries);
        Tree tree;
        EXPECT_EQ(Run(kServGetDispatchTreeInfo), 1);
        auto* out = Out<IWSOut_GetDispatchTreeInfo>(kServGetDispatchTreeInfo);
        EXPECT_EQ(out->GetProjectInfo(tree.project), 1);
        EXPECT_EQ(out->GetTeamList(tree.teams), 1);
        EXPECT_EQ(out->GetDispBillList(tree.bills), 1);
        return tree;
    }
    static const StDispItem* Find(const std::vector<StDispItem>& items, const wchar_t* key)
    {
        for (const StDispItem& item : items)
            if (item.qdDimKey == key) return &item;
        return nullptr;
    }

    std::map<std::wstring, std::vector<TKVX_TOOLBOX::StWebCookie>> m_cookies;
    std::string m_logBefore;
};

class DispatchServerTest : public DispatchFixture {
public:
    static void SetUpTestSuite() { s_server = StartServer({}); }
    static void TearDownTestSuite() { s_server.reset(); }

protected:
    ServerTestKit::ServerProcess* Server() override { return s_server.get(); }
    static std::unique_ptr<ServerTestKit::ServerProcess> s_server;
};

std::unique_ptr<ServerTestKit::ServerProcess> DispatchServerTest::s_server;

TEST_F(DispatchServerTest, TheLockIsRefusedToAnotherUserAndFreedByUnlock)
{
    As(L"admin");
    const LockAnswer mine = Lock();
    ASSERT_EQ(mine.run, 1);
    EXPECT_TRUE(mine.success);
    EXPECT_EQ(mine.user, L"admin");
    EXPECT_EQ(mine.time.size(), 19u) << os::text::ToUtf8(mine.time);
    EXPECT_EQ(Lock().time, mine.time);  // locking again keeps the time

    As(L"builder");
    const LockAnswer refused = Lock();
    ASSERT_EQ(refused.run, 1);
    EXPECT_FALSE(refused.success);
    EXPECT_EQ(refused.user, L"admin");
    EXPECT_EQ(refused.time, mine.time);
    EXPECT_EQ(Unlock(), 0);  // held nothing
    EXPECT_EQ(Live(), 0);

    As(L"admin");
    EXPECT_EQ(Live(), 1);
    EXPECT_EQ(Unlock(), 1);
    As(L"builder");
    EXPECT_TRUE(Lock().success);
    // A series of another enterprise is no project of the caller's.
    EXPECT_EQ(Lock(999999).run, 0);

    // A lock ends with its session: builder signs in again, and admin gets the project.
    ASSERT_TRUE(SignIn(L"builder", L"builder123", L"1001"));
    m_cookies[L"builder"] = TKVX_TOOLBOX::GetWebCookies();
    As(L"admin");
    EXPECT_TRUE(Lock().success);
}

// A bill with three items shows in the tree and the item lists; teams and the project sum per key;
// an adjustment changes only the adjusted quantity of the bill's own items.
TEST_F(DispatchServerTest, TeamsBillsSumsAndAdjustments)
{
    As(L"admin");
    ASSERT_TRUE(Lock().success);
    EXPECT_EQ(AddTeam(L"钢筋班组"), 0);  // a name of the demo project
    const int team = AddTeam(L"砌筑班组");
    ASSERT_GT(team, 0);
    const std::vector<StDispItem> items = {
        {L"1-010401001001", 20, 20}, {L"010502001", 2.5, 2.5}, {L"1-010401003001", 7, 6}};
    const auto [bill, name] = AddBill(team, items);
    ASSERT_GT(bill, 0);
    EXPECT_EQ(name.substr(0, 3), L"派工单");
    EXPECT_EQ(name.size(), 6u);
    const auto [second, secondName] = AddBill(team, {{L"1-010401001001", 5, 5}});
    ASSERT_GT(second, 0);
    EXPECT_NE(secondName, name);

    const Tree tree = ReadTree();
    EXPECT_EQ(tree.project.name.empty(), false);
    bool teamSeen = false;
    for (const StDispNode& t : tree.teams) teamSeen = teamSeen || (t.id == team && t.name == L"砌筑班组");
    EXPECT_TRUE(teamSeen);
    const StDispBillNode* node = nullptr;
    for (const StDispBillNode& b : tree.bills)
        if (b.id == bill) node = &b;
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->name, name);
    EXPECT_EQ(node->teamId, team);
    EXPECT_EQ(node->userName, L"admin");
    EXPECT_EQ(node->dispatchTime.size(), 19u);

    const std::vector<StDispItem> billItems = BillItems(bill);
    ASSERT_EQ(billItems.size(), 3u);
    EXPECT_EQ(billItems[2].qdDimKey, L"1-010401003001");
    EXPECT_EQ(billItems[2].planQty, 7);
    EXPECT_EQ(billItems[2].adjustQty, 6);
    const std::vector<StDispItem> teamItems = TeamItems(team);
    ASSERT_EQ(teamItems.size(), 3u);
    ASSERT_NE(Find(teamItems, L"1-010401001001"), nullptr);
    EXPECT_EQ(Find(teamItems, L"1-010401001001")->planQty, 25);
    // The demo bills 派工单001 and 派工单002 hold 1.5 and 1.25 of this item.
    const std::vector<StDispItem> projectItems = ProjectItems();
    ASSERT_NE(Find(projectItems, L"010502001"), nullptr);
    EXPECT_EQ(Find(projectItems, L"010502001")->planQty, 5.25);

    In<IWSIn_GetDispatchedQDInfo>(kServGetDispatchedQDInfo)->SetProjqddimkey(L"1-010401001001");
    ASSERT_EQ(Run(kServGetDispatchedQDInfo), 1);
    std::vector<StDispQDInfo> shares;
    Out<IWSOut_GetDispatchedQDInfo>(kServGetDispatchedQDInfo)->GetResult(shares);
    ASSERT_EQ(shares.size(), 2u);
    EXPECT_EQ(shares[0].dispBillId, bill);
    EXPECT_EQ(shares[0].dispTeamId, team);
    EXPECT_EQ(shares[1].dispBillId, second);
    EXPECT_EQ(shares[1].planQty, 5);

    EXPECT_EQ(Adjust(bill, {{L"1-010401001001", 18.5}}), 1);
    const std::vector<StDispItem> adjusted = BillItems(bill);
    EXPECT_EQ(adjusted[0].planQty, 20);
    EXPECT_EQ(adjusted[0].adjustQty, 18.5);
    // A key that is no item of the bill changes nothing, not even the bill's own items.
    EXPECT_EQ(Adjust(bill, {{L"1-010401003001", 1}, {L"1-010515001002", 1}}), 0);
    EXPECT_EQ(BillItems(bill)[2].adjustQty, 6);

    // builder (施工员) may run the dispatch, and lock, but not adjust bills.
    EXPECT_EQ(Unlock(), 1);
    As(L"builder");
    ASSERT_TRUE(Lock().success);
    m_boxes.clear();
    EXPECT_EQ(Adjust(bill, {{L"1-010401001001", 1}}), -1);
    EXPECT_NE(NewLog().find("Function:updateWorkOrders\r\nFaultCode:soap-env:server\r\nFaultStr:Permission denied"),
              std::string::npos);
    EXPECT_TRUE(m_boxes.empty());  // the toolbox leaves a refused right to its caller to tell
    EXPECT_EQ(BillItems(bill)[0].adjustQty, 18.5);
}

TEST_F(DispatchServerTest, ReportTextsAndDeletions)
{
    As(L"admin");
    ASSERT_TRUE(Lock().success);
    const int team = AddTeam(L"防水班组");
    ASSERT_GT(team, 0);
    const int bill = AddBill(team, {{L"1-010902001001", 3, 3}}).first;
    ASSERT_GT(bill, 0);
    const int project = ReadTree().project.id;

    auto* projectIn = In<IWSIn_SetProjRptInfo>(kServSetDispProjRptInfo);
    projectIn->SetDispProjId(project);
    projectIn->SetReportInfo(L"1号楼派工汇总", L"说明甲");
    EXPECT_EQ(YesNo(kServSetDispProjRptInfo), 1);
    auto* teamIn = In<IWSIn_SetTeamRptInfo>(kServSetDispTeamRptInfo);
    teamIn->SetDispTeamId(team);
    teamIn->SetReportInfo(L"防水", L"说明乙");
    EXPECT_EQ(YesNo(kServSetDispTeamRptInfo), 1);
    auto* billIn = In<IWSIn_SetBillRptInfo>(kServSetDispBillRptInfo);
    billIn->SetDispBillId(bill);
    billIn->SetReportInfo(L"防水派工", L"");
    EXPECT_EQ(YesNo(kServSetDispBillRptInfo), 1);
    // A node id of another kind is not there.
    billIn->SetDispBillId(team);
    EXPECT_EQ(YesNo(kServSetDispBillRptInfo), 0);

    Tree tree = ReadTree();
    EXPECT_EQ(tree.project.reportHead, L"1号楼派工汇总");
    EXPECT_EQ(tree.project.reportDesc, L"说明甲");
    for (const StDispNode& t : tree.teams)
        if (t.id == team) {
            EXPECT_EQ(t.reportDesc, L"说明乙");
        }
    for (const StDispBillNode& b : tree.bills)
        if (b.id == bill) {
            EXPECT_EQ(b.reportHead, L"防水派工");
        }

    // Deleting a team removes its bills and their items.
    In<IWSIn_DelTeam>(kServDelDispTeam)->SetDispTeamId(team);
    EXPECT_EQ(YesNo(kServDelDispTeam), 1);
    tree = ReadTree();
    for (const StDispBillNode& b : tree.bills) EXPECT_NE(b.id, bill);
    EXPECT_TRUE(BillItems(bill).empty());
    EXPECT_EQ(YesNo(kServDelDispTeam), 0);  // gone

    const int other = AddTeam(L"油漆班组");
    const int doomed = AddBill(other, {{L"1-011406001001", 1, 1}}).first;
    In<IWSIn_DelDispBill>(kServDelDispBill)->SetDispBillId(doomed);
    EXPECT_EQ(YesNo(kServDelDispBill), 1);
    EXPECT_TRUE(BillItems(doomed).empty());

    // Unlocking frees the project for the next user.
    EXPECT_EQ(Unlock(), 1);
    As(L"builder");
    EXPECT_TRUE(Lock().success);
}

// Without the lock every change is refused and the tables stay as they were.
TEST_F(DispatchServerTest, EveryChangeWithoutTheLockIsRefusedAndChangesNothing)
{
    As(L"admin");
    ASSERT_TRUE(Lock().success);
    const int team = AddTeam(L"抹灰班组");
    const int bill = AddBill(team, {{L"1-011201001001", 9, 9}}).first;
    const int project = ReadTree().project.id;
    ASSERT_GT(bill, 0);
    EXPECT_EQ(Unlock(), 1);
    const std::string before = DispatchTables(s_server->DbPath());
    ASSERT_NE(before.find("抹灰班组"), std::string::npos);

    // admin without the lock, then builder while admin holds it.
    for (bool adminHolds : {false, true}) {
        SCOPED_TRACE(adminHolds);
        if (adminHolds) {
            ASSERT_TRUE(Lock().success);
            As(L"builder");
        }
        EXPECT_EQ(AddTeam(L"新班组"), -1);
        EXPECT_EQ(AddBill(team, {{L"1-011201001001", 1, 1}}).first, -1);
        In<IWSIn_SetProjRptInfo>(kServSetDispProjRptInfo)->SetDispProjId(project);
        In<IWSIn_SetTeamRptInfo>(kServSetDispTeamRptInfo)->SetDispTeamId(team);
        In<IWSIn_SetBillRptInfo>(kServSetDispBillRptInfo)->SetDispBillId(bill);
        In<IWSIn_DelDispBill>(kServDelDispBill)->SetDispBillId(bill);
        In<IWSIn_DelTeam>(kServDelDispTeam)->SetDispTeamId(team);
        for (const wchar_t* key : {kServSetDispProjRptInfo, kServSetDispTeamRptInfo, kServSetDispBillRptInfo,
                                   kServDelDispBill, kServDelDispTeam})
            EXPECT_EQ(YesNo(key), -1) << os::text::ToUtf8(key);
        if (!adminHolds) {
            EXPECT_EQ(Adjust(bill, {{L"1-011201001001", 1}}), -1);
        }
    }
    EXPECT_EQ(DispatchTables(s_server->DbPath()), before);
}

// A server whose locks lapse after a second without a lock or live call of their holder.
class DispatchLockTimeTest : public DispatchFixture {
public:
    static void SetUpTestSuite()
    {
        ServerTestKit::ServerProcessOptions options;
        options.extraArgs = {"--dispatch-lock-seconds", "1"};
        s_server = StartServer(options);
    }
    static void TearDownTestSuite() { s_server.reset(); }

protected:
    ServerTestKit::ServerProcess* Server() override { return s_server.get(); }
    static std::unique_ptr<ServerTestKit::ServerProcess> s_server;
};

std::unique_ptr<ServerTestKit::ServerProcess> DispatchLockTimeTest::s_server;

TEST_F(DispatchLockTimeTest, ALockLapsesWithoutLiveCallsAndLiveCallsKeepIt)
{
    using Clock = std::chrono::steady_clock;
    As(L"admin");
    ASSERT_TRUE(Lock().success);
    // builder asks until the lock has lapsed; admin sends nothing meanwhile.
    As(L"builder");
    bool granted = false;
    for (int i = 0; i < 300 && !granted; ++i) {
        granted = Lock().success;
        if (!granted) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(granted);
    As(L"admin");
    EXPECT_EQ(Live(), 0);  // admin's lock has gone

    // While builder keeps sending live calls, admin is refused well past the lock time.
    const auto kept = Clock::now();
    int refusals = 0;
    while (Clock::now() - kept < std::chrono::seconds(3)) {
        As(L"builder");
        ASSERT_EQ(Live(), 1);
        As(L"admin");
        const LockAnswer a = Lock();
        ASSERT_EQ(a.run, 1);
        EXPECT_FALSE(a.success);
        EXPECT_EQ(a.user, L"builder");
        ++refusals;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_GT(refusals, 0);
}

}  // namespace
